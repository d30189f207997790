// Building sprite players from the largest sample files, against the reader's own
// parsing time, and spawning copies of them. Prints one line of figures per file:
//   parse: Korvel::fromBytes alone; build: Lumora::fromBytes (parse + compose every frame);
//   spawn: one spawn without a slice (no pixels copied), averaged over 100 copies.
// Each figure is the best of 30 interleaved runs.
// Goals: build / parse < 1.5, spawn < 5 us.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"
#include "lumora/Lumora.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double micros(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(LUMORA_BENCH_SAMPLES);
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "no sample folder at %s\n", folder.c_str());
        return 1;
    }
    korvel::setTraceSink([](std::string_view, int, std::string_view) {});

    std::vector<std::pair<uintmax_t, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".aseprite" || ext == ".ase"))
            files.emplace_back(entry.file_size(), entry.path());
    }
    std::sort(files.rbegin(), files.rend());
    if (files.size() > 4) files.resize(4);

    std::printf("%-28s %8s %7s %10s %10s %7s %9s %s\n", "file", "bytes", "frames", "parse us", "build us", "ratio",
                "spawn us", "pixels copied");
    for (const auto& [size, path] : files) {
        const auto bytes = readFile(path);
        // Best of interleaved runs: the machine is shared, and the best run is the one
        // least disturbed by others.
        double parse = 1e300, build = 1e300, spawn = 1e300;
        std::shared_ptr<lumora::Lumora> sprite;
        std::vector<std::shared_ptr<lumora::Lumora>> copies;
        for (int run = 0; run < 30; ++run) {
            auto start = Clock::now();
            (void)korvel::Korvel::fromBytes(bytes);
            parse = std::min(parse, micros(start));

            start = Clock::now();
            sprite = lumora::Lumora::fromBytes(bytes, false);
            build = std::min(build, micros(start));

            copies.clear();
            copies.reserve(100);
            start = Clock::now();
            for (int i = 0; i < 100; ++i) copies.push_back(sprite->spawn());
            spawn = std::min(spawn, micros(start) / 100.0);
        }

        // A spawn without a slice shows the loaded sprite's own pictures.
        bool copied = false;
        for (const auto& copy : copies)
            for (size_t f = 0; f < copy->get_frames().size(); ++f)
                copied = copied || copy->get_frames()[f].bitmapData != sprite->get_frames()[f].bitmapData;

        std::printf("%-28s %8ju %7zu %10.1f %10.1f %7.2f %9.2f %s\n", path.filename().c_str(), size,
                    sprite->get_frames().size(), parse, build, build / parse, spawn, copied ? "yes" : "no");
    }
    return 0;
}
