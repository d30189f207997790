// Loading figure: how long the default asset library takes to load (every file read:
// what the game waits for), when its sounds are all decoded (in the background), and
// how much memory the decoded sounds take.
//
//     build/release/bench/assets/assets_load_bench [manifest]   (default: the run folder's)
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/Native.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/native/codecs/LimeCodecs.h"

int main(int argc, char** argv) {
    LimeApi api{};
    lime_codecs_fill(&api);
    platform::installNative(api);
    const std::string manifest = argc > 1 ? argv[1] : QX_RUNTIME_MANIFEST;

    auto start = std::chrono::steady_clock::now();
    std::string error;
    auto library = platform::AssetLibrary::fromManifest(manifest, &error);
    if (!library) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    library->load();
    auto loaded = std::chrono::steady_clock::now();

    size_t soundBytes = 0;
    double soundMs = 0;
    int sounds = 0;
    for (const auto& e : library->entries()) {
        if (e.type != platform::AssetType::SOUND) continue;
        if (auto s = library->getSound(e.path)) {  // waits for the background decoding
            ++sounds;
            soundBytes += s->data()->samples.size() * sizeof(int16_t);
            soundMs += s->length();
        }
    }
    auto decoded = std::chrono::steady_clock::now();
    auto ms = [&](auto t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    std::printf("load: %zu assets, %lld bytes read in %.1f ms; %d sounds (%.1f s) decoded by %.1f ms into %.1f MB\n",
                library->entries().size(), static_cast<long long>(library->bytesTotal()), ms(loaded), sounds,
                soundMs / 1000.0, ms(decoded), double(soundBytes) / (1024.0 * 1024.0));
    return 0;
}
