// Process-level services of the platform: loading the native module, the program's
// command line and its window options, the registered entry point, the fatal error
// box and process exit.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/WindowAttributes.h"
#include "platform/native/LimeApi.h"

namespace platform {

// The native module could not be loaded or lacks an entry; what() is the error box text.
class NativeLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class System {
public:
    // The folder of the running executable (from /proc/self/exe), without a trailing '/'.
    static std::string executableFolder();

    // dlopens folder + "/liblime.so" and resolves every entry ("lime_init", ...) by
    // name. Throws NativeLoadError with "Could not load module lime@<entry>__prime",
    // naming the first entry that could not be had (lime_init when the module is missing).
    static LimeApi loadNative(const std::string& folder);

    // The command line (without the program name), kept for parseArguments.
    static void setArguments(int argc, char** argv);
    static const std::vector<std::string>& arguments();

    // Applies every option of the form "--window-NAME=VALUE" (or "--window-NAME" for a
    // true flag) to the attributes. An unknown name or a bad value is ignored, with a
    // diagnostic line that says why ("Ignored window option --window-width=0x100: not a
    // number of pixels"); other arguments are left to the program.
    static void parseArguments(WindowAttributes& attributes);
    static void parseArguments(WindowAttributes& attributes, const std::vector<std::string>& args);

    // The program's entry under its product name; runEntryPoint calls it.
    static void registerEntryPoint(const std::string& name, std::function<void()> entry);
    static const std::string& entryPointName();

    // Ends the process with the code: releases the native module's devices first.
    [[noreturn]] static void exit(int code);

    // Shows the fatal error box: through the module when it is installed, otherwise on
    // standard error (and in an xmessage box when a display is there). While it shows,
    // SIGTERM and SIGINT end the process at once with exit code -1.
    static void showErrorBox(const std::string& caption, const std::string& text);

    // Runs body; an exception that escapes it shows the box captioned "Error" with its
    // text ("null" when it has none) and gives -1; otherwise body's result.
    static int runGuarded(const std::function<int()>& body);
};

}  // namespace platform
