// Library loading and the progress display; see Preloader.h.
#include "platform/app/Preloader.h"

#include <algorithm>

#include "platform/app/Window.h"

namespace platform {

namespace {
// One std::function shared by every LibraryPreloader; it stays empty until setLibraryLoader is
// called.
LibraryPreloader::LibraryLoader& libraryLoader() {
    static LibraryPreloader::LibraryLoader loader;
    return loader;
}
}  // namespace

void LibraryPreloader::setLibraryLoader(LibraryLoader loader) { libraryLoader() = std::move(loader); }

void LibraryPreloader::addLibrary(std::shared_ptr<void> library) { _libraries.push_back(std::move(library)); }

void LibraryPreloader::addLibraryName(const std::string& name) { _names.push_back(name); }

// Only marks the request. The main loop sees pending() and calls run() in its next frame.
void LibraryPreloader::load() { _started = true; }

void LibraryPreloader::run() {
    if (_complete) return;
    _started = true;
    // Set before any loader runs, so a throwing library does not make pending() rerun the load
    // every frame.
    _complete = true;  // once, even when a library throws
    // Each library reports its own bytes; the bar shows libraries done plus the
    // fraction of the current one, scaled to 1000 per library.
    const int64_t per = 1000;
    // With three names the total is 3000. With none it is 1, so a consumer dividing loaded by
    // total never divides by zero.
    const int64_t total = std::max<int64_t>(1, int64_t(_names.size()) * per);
    int64_t done = 0;
    onProgress.dispatch(0, total);
    for (const auto& name : _names) {
        if (libraryLoader()) {
            libraryLoader()(name, [&](int64_t loaded, int64_t size) {
                // For example, in the second of three libraries (done 1000), 250 of 1000 bytes
                // gives part 250 and reports 1250 of 3000. An unknown size of 0 counts the library
                // as whole, and the clamp keeps an over-report within its 1000.
                int64_t part = size > 0 ? std::clamp<int64_t>(loaded * per / size, 0, per) : per;
                onProgress.dispatch(done + part, total);
            });
        }
        done += per;
        onProgress.dispatch(done, total);
    }
    // The loop reports nothing when there are no names, so this moves the bar from 0 of 1 to 1 of
    // 1.
    if (_names.empty()) onProgress.dispatch(total, total);
    onComplete.dispatch();
}

void DefaultPreloader::update(int64_t loaded, int64_t total) {
    if (!_window) return;
    BitmapData& frame = _window->frameBuffer();
    const int w = frame.width();
    const int h = frame.height();
    // On an 800 by 600 frame, the bar is 600 by 15 at x 100, y 292.
    const int barWidth = w * 3 / 4;
    const int barHeight = std::max(2, h / 40);
    const int x0 = (w - barWidth) / 2;
    const int y0 = (h - barHeight) / 2;
    double fraction = total > 0 ? std::clamp(double(loaded) / double(total), 0.0, 1.0) : 1.0;
    int filled = int(fraction * barWidth);
    // _shownPixels starts at -1, so the first call always draws, even at 0 filled.
    if (filled == _shownPixels) return;
    _shownPixels = filled;
    // Keeps the background's RGB and forces it fully opaque.
    uint32_t background = 0xFF000000u | (_window->attributes().context.background & 0xFFFFFFu);
    frame.fillRect(frame.rect(), background);
    frame.fillRect({double(x0 - 1), double(y0 - 1), double(barWidth + 2), double(barHeight + 2)}, 0xFF404040u);
    frame.fillRect({double(x0), double(y0), double(barWidth), double(barHeight)}, background);
    frame.fillRect({double(x0), double(y0), double(filled), double(barHeight)}, 0xFFE0E0E0u);
    _window->present();
}

void Preloader::start() {
    if (_started) return;
    _started = true;
    // Drops the display, so any later update() draws nothing.
    _display.reset();
    onComplete.dispatch();
}

}  // namespace platform
