// The Quendrix executable: loads the native module before any game code runs, then
// hands over to the game's entry. An error that escapes everything ends in the
// "Error" box and exit code -1.
#include <clocale>
#include <cstdint>
#include <cstdio>

#include "code/ApplicationMain.h"
#include "code/FirstScreen.h"
#include "code/Main.h"
#include "platform/Native.h"
#include "platform/app/System.h"

// Read by hybrid-graphics drivers to pick the discrete GPU; the game never reads them.
extern "C" {
__attribute__((visibility("default"), used)) int32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    // Diagnostic lines and errors appear at once, in order, even through a pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::setlocale(LC_ALL, "C");
    platform::System::setArguments(argc, argv);
    Main::firstState = firstScreen;

    try {
        platform::installNative(platform::System::loadNative(platform::System::executableFolder()));
    } catch (const platform::NativeLoadError& e) {
        platform::System::showErrorBox("Error", e.what());
        return -1;
    }
    int code = platform::System::runGuarded([] { return ApplicationMain::main(); });
    platform::System::exit(code);
}
