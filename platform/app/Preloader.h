// Loading the asset libraries before the game starts, and what the window shows
// meanwhile.
//
// LibraryPreloader is the application's loader: it is given libraries that exist
// already and names of libraries to load, and load() loads the named ones through
// the registered library loader (the asset layer registers itself), reporting
// (loaded, total) bytes as it goes and completing once. Preloader is the display
// side: update(loaded, total) shows a progress bar in the window, start() ends the
// display and sends its onComplete, upon which the application creates its root.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/ApplicationSignal.h"

namespace platform {

class Window;

class LibraryPreloader {
public:
    // Loads the library of that name, calling progress(loaded, total) as it goes.
    // Throws (with a text) when the library cannot be loaded.
    using Progress = std::function<void(int64_t loaded, int64_t total)>;
    using LibraryLoader = std::function<void(const std::string& name, const Progress& progress)>;
    // How named libraries are loaded: the asset layer (Assets) registers itself;
    // without a loader a name loads as nothing. Tests put their own in.
    static void setLibraryLoader(LibraryLoader loader);

    // A library that is loaded already: counts as done.
    void addLibrary(std::shared_ptr<void> library);
    void addLibraryName(const std::string& name);
    // Asks for loading; the application's main loop then runs it (run()) in its next
    // frame. Calling it again does nothing.
    void load();
    bool pending() const { return _started && !_complete; }
    // Loads every named library in turn; onProgress reports progress over all of
    // them, then onComplete fires once.
    void run();
    bool complete() const { return _complete; }

    Signal<int64_t, int64_t> onProgress;
    Signal<> onComplete;

private:
    std::vector<std::shared_ptr<void>> _libraries;
    std::vector<std::string> _names;
    bool _started = false;
    bool _complete = false;
};

// Draws the progress display into a window: a thin bar across the middle.
class DefaultPreloader {
public:
    explicit DefaultPreloader(Window* window) : _window(window) {}
    // Redraws and presents when the shown fraction changed visibly.
    void update(int64_t loaded, int64_t total);

private:
    Window* _window;
    int _shownPixels = -1;
};

class Preloader {
public:
    explicit Preloader(std::unique_ptr<DefaultPreloader> display) : _display(std::move(display)) {}
    void update(int64_t loaded, int64_t total) {
        if (_display) _display->update(loaded, total);
    }
    // Ends the display (once) and sends onComplete.
    void start();
    bool started() const { return _started; }

    Signal<> onComplete;

private:
    std::unique_ptr<DefaultPreloader> _display;
    bool _started = false;
};

}  // namespace platform
