// The game's start-up; see ApplicationMain.h.
#include "code/ApplicationMain.h"

#include <memory>
#include <stdexcept>

#include "code/DocumentClass.h"
#include "code/ManifestResources.h"
#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/app/Application.h"
#include "platform/app/Preloader.h"
#include "platform/app/System.h"
#include "platform/display/Sprite.h"

namespace {
int g_result = 0;
}

// Stores the main loop's result in g_result both from the registered entry point and from the
// direct call below, and returns the value g_result holds after the direct call.
int ApplicationMain::main() {
    platform::System::registerEntryPoint("Quendrix", [] { g_result = create(); });
    g_result = create();
    return g_result;
}

// Each field is set explicitly rather than left at its default, so this function alone gives the
// start-up values before config and the command line are applied.
platform::WindowAttributes ApplicationMain::windowAttributes() {
    platform::WindowAttributes a;
    a.allowHighDPI = false;
    a.alwaysOnTop = false;
    a.borderless = false;
    a.element.reset();
    a.frameRate = 60;
    a.fullscreen = false;
    a.height = 320;
    a.hidden = false;
    a.maximized = false;
    a.minimized = false;
    a.parameters.clear();
    a.resizable = true;
    a.title = "Quendrix";
    a.width = 320;
    a.x.reset();
    a.y.reset();
    a.context.antialiasing = 0;
    a.context.background = 0;
    a.context.colorDepth = 32;
    a.context.depth = true;
    a.context.hardware = true;
    a.context.stencil = true;
    a.context.type.reset();
    a.context.vsync = false;
    return a;
}

// The ordering matters: ManifestResources::init runs before the preloader reads preloadLibraries
// and preloadLibraryNames, and the window exists before the preloader that draws into it.
int ApplicationMain::create(const std::optional<std::map<std::string, std::string>>& config) {
    platform::Application app;
    ManifestResources::init(config);
    const std::pair<const char*, const char*> meta[] = {
        {"build", "1"},
        {"company", "Quendrix Games"},
        {"file", "Quendrix"},
        {"name", "Quendrix"},
        {"packageName", "org.quendrix.game"},
        {"version", "1.0.0"},
    };
    // insert_or_assign replaces any metadata value already stored under the same key.
    for (const auto& [key, value] : meta) app.meta.insert_or_assign(key, std::string(value));

    platform::WindowAttributes attributes = windowAttributes();
    // Config and command line are applied only when the application has no window yet; otherwise
    // the defaults above are used unchanged.
    if (!app.window()) {
        if (config) {
            for (const auto& [name, value] : *config) {
                // The rootPath entry is not copied into the window attributes.
                if (name == "rootPath") continue;
                attributes.set(name, value);  // the window's field, else the context's
            }
        }
        // This runs after the config loop, so a field set both by config and on the command line
        // takes the command line's value.
        platform::System::parseArguments(attributes);
    }
    platform::Window& window = app.createWindow(attributes);

    // The preloader lives on this stack frame and the callbacks below capture it by reference;
    // that holds because exec() runs the main loop inside this call.
    platform::Preloader preloader(std::make_unique<platform::DefaultPreloader>(&window));
    // The callbacks form a chain: the application's loading progress updates the preloader, and
    // when loading completes the preloader starts. When the preloader itself completes, start() is
    // called with the window's stage.
    app.preloader.onProgress.add([&preloader](int64_t loaded, int64_t total) { preloader.update(loaded, total); });
    app.preloader.onComplete.add([&preloader] { preloader.start(); });
    preloader.onComplete.add([&window] { start(*window.stage()); });

    for (const auto& library : ManifestResources::preloadLibraries) app.preloader.addLibrary(library);
    for (const auto& name : ManifestResources::preloadLibraryNames) app.preloader.addLibraryName(name);
    app.preloader.load();

    return app.exec();
}

void ApplicationMain::start(platform::Stage& stage) {
    try {
        std::shared_ptr<platform::DisplayObjectContainer> container;
        if (stage.numChildren() > 0) {
            // The cast gives null when the first child is not a container, and a new MovieClip is
            // then added in its place.
            container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage.getChildAt(0));
        }
        if (!container) {
            container = std::make_shared<platform::MovieClip>();
            stage.addChild(container);
        }
        DocumentClass::create(*container);
        // Sent after the root exists, so the root receives the stage's size.
        stage.dispatchEvent(platform::Event(platform::Event::RESIZE, false, false));
        if (auto* app = platform::Application::current(); app && app->window() && app->window()->fullscreen()) {
            stage.dispatchEvent(platform::FullScreenEvent(platform::Event::FULLSCREEN, false, false, true, true));
        }
    } catch (const std::exception& e) {
        // Nothing in the game handles an uncaught error: say so and let it end the program.
        QX_TRACE(std::string("Uncaught error: ") + e.what());
        // After the message is traced, the exception is rethrown unchanged.
        throw;
    }
}
