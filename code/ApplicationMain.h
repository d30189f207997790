// The game's entry and start-up configuration: registers the entry point, builds the
// application with its metadata and window attributes (320 x 320, "Quendrix",
// resizable, 60 frames per second, no vsync, black; "--window-" options on the
// command line override them), wires the preloader, and runs the main loop. When the
// asset library has loaded, start() puts the root object on the stage.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/app/WindowAttributes.h"
#include "platform/display/Stage.h"

class ApplicationMain {
public:
    // The program's entry; returns the main loop's result (the process exit code).
    static int main();
    // Builds and runs the application; returns when the main loop ends, with its result.
    // config: fields by name copied into the window attributes (or their context).
    static int create(const std::optional<std::map<std::string, std::string>>& config = std::nullopt);
    // The window attributes before the command line is applied.
    static platform::WindowAttributes windowAttributes();
    // Creates the root object in the stage's first container (a new one when the
    // stage has none) and tells the stage its size and full-screen state.
    static void start(platform::Stage& stage);
};
