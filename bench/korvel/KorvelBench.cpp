// Reading speed of the sprite reader: the largest sample files and a generated
// 4096 x 4096 RGBA file with compressed cels. For each file it prints the reading
// time, MB/s of file bytes, and the ratio of the reading time to the time zlib alone
// takes to inflate the same cel streams into fresh buffers (the decompression that no
// reader can avoid). Goal: ratio at most 1.15. Figures are the fastest of several runs.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"
#include "korvel/chunks/CelChunk.h"
#include "tools/codeckit/AseWriter.h"

using namespace korvel;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Stream {
    const Bytes* compressed;
    std::size_t rawSize;
};

template <class F>
double seconds(F&& run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The fastest time of each of two runs, alternated so that both see the same load
// (at least 5 rounds, and at least 2 s in total).
template <class A, class B>
std::pair<double, double> fastestOfBoth(A&& a, B&& b) {
    double bestA = 1e30, bestB = 1e30, total = 0;
    for (int i = 0; i < 5 || (total < 2.0 && i < 400); ++i) {
        const double sa = seconds(a);
        const double sb = seconds(b);
        bestA = std::min(bestA, sa);
        bestB = std::min(bestB, sb);
        total += sa + sb;
    }
    return {bestA, bestB};
}

// A 4096 x 4096 RGBA sprite of `frames` frames, one compressed cel each: smooth
// gradients with a little noise, roughly the mix of flat and busy areas of painted art.
Bytes generatedFile(int frames) {
    namespace ase = codeckit::ase;
    const int w = 4096, h = 4096;
    std::mt19937 rng(7);
    std::vector<Bytes> built;
    for (int f = 0; f < frames; ++f) {
        Bytes pixels(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &pixels[(std::size_t(y) * w + x) * 4];
                const unsigned noise = (rng() & 0x3) * ((x / 64 + y / 64 + f) % 3 == 0);
                p[0] = std::uint8_t((x >> 4) + noise);
                p[1] = std::uint8_t((y >> 4) + f * 16);
                p[2] = std::uint8_t(((x ^ y) >> 6) * 8);
                p[3] = (x / 512 + y / 512) % 5 == 0 ? 0 : 255;
            }
        }
        const Bytes stream = ase::compress(pixels, Z_DEFAULT_COMPRESSION);
        built.push_back(ase::frame({ase::chunk(ase::CHUNK_CEL, ase::compressedCelBody({}, w, h, stream))}));
    }
    return ase::file({.frames = frames, .width = w, .height = h}, built);
}

void report(const std::string& name, const std::shared_ptr<const Bytes>& bytes) {
    const auto korvel = Korvel::fromBytes(bytes);
    std::vector<Stream> streams;
    std::size_t cels = 0, rawTotal = 0;
    for (const auto& frame : korvel->frames) {
        for (const auto& chunk : frame->chunks) {
            if (auto cel = std::dynamic_pointer_cast<chunks::CelChunk>(chunk)) {
                ++cels;
                if (cel->compressedData) {
                    streams.push_back({&*cel->compressedData, cel->rawData->size()});
                    rawTotal += cel->rawData->size();
                }
            }
        }
    }
    auto [read, inflateOnly] = fastestOfBoth([&] { (void)Korvel::fromBytes(bytes); },
                                             [&] {
                                                 for (const Stream& s : streams) {
                                                     std::unique_ptr<std::uint8_t[]> out(
                                                         new std::uint8_t[s.rawSize ? s.rawSize : 1]);
                                                     uLongf n = uLongf(s.rawSize);
                                                     uncompress(out.get(), &n, s.compressed->data(),
                                                                uLong(s.compressed->size()));
                                                 }
                                             });
    std::printf("%-36s %8.1f KB %4zu frames %5zu cels %7.1f MB inflated | read %9.3f ms %7.1f MB/s file, "
                "%7.1f MB/s pixels | zlib alone %9.3f ms | ratio %.3f\n",
                name.c_str(), bytes->size() / 1e3, korvel->frames.size(), cels, rawTotal / 1e6, read * 1e3,
                bytes->size() / 1e6 / read, rawTotal / 1e6 / read, inflateOnly * 1e3, read / inflateOnly);
}

std::shared_ptr<const Bytes> load(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::make_shared<const Bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    setTraceSink([](std::string_view, int, std::string_view) {});
    fs::path dir = KORVEL_BENCH_SAMPLES;
    bool generated = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--samples-only") generated = false;
        else dir = arg;
    }
    std::vector<fs::path> files;
    if (!dir.empty() && fs::is_directory(dir)) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const auto ext = e.path().extension();
            if (ext == ".aseprite" || ext == ".ase") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return fs::file_size(a) > fs::file_size(b);
        });
        // The largest files whose cels are compressed (some hold only tilemap cels).
        std::vector<fs::path> chosen;
        for (const auto& f : files) {
            if (chosen.size() == 3) break;
            const auto k = Korvel::fromBytes(load(f));
            bool compressed = false;
            for (const auto& frame : k->frames)
                for (const auto& c : frame->chunks)
                    if (auto cel = std::dynamic_pointer_cast<chunks::CelChunk>(c)) compressed |= bool(cel->compressedData);
            if (compressed) chosen.push_back(f);
        }
        files = chosen;
    } else {
        std::printf("no sample folder (%s); only the generated file is read\n", dir.string().c_str());
    }
    for (const auto& f : files) report(fs::relative(f, dir).string(), load(f));
    if (generated) report("generated 4096x4096 RGBA, 2 frames", std::make_shared<const Bytes>(generatedFile(2)));
    return 0;
}
