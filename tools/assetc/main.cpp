// assetc: compiles the text sources under assets-src/ into the game's run folder.
//   assetc --src DIR --out DIR [--report]
// Every source file SRC/<folder>/<name>.<kind> becomes OUT/assets/<folder>/<file>:
//   .pix -> <name>.png      .spr -> <name>.aseprite (or <name> when it names its own
//   extension, as "explosion.ase.spr" does)      .lvl -> <name>.json      .snd -> <name>.ogg
// and OUT/manifest/default.json lists every file made. The font is SRC/font.txt.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "tools/assetc/Aseprite.h"
#include "tools/assetc/LevelSource.h"
#include "tools/assetc/Manifest.h"
#include "tools/assetc/Ogg.h"
#include "tools/assetc/PixelSources.h"
#include "tools/assetc/Png.h"
#include "tools/assetc/Synth.h"

namespace fs = std::filesystem;
using namespace assetkit;

namespace {

struct Job {
    fs::path source;
    std::string assetPath;  // "assets/<folder>/<file>"
};

// Opens the file in binary mode and truncates it; a failed open leaves the stream failed as well,
// so the single check after the write reports both cases as "write failed".
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(path.string() + ": write failed");
}

void writeText(const fs::path& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Returns an empty name for any extension it does not know, which main uses to skip the file. For
// example, "hero.spr" gives "hero.aseprite", while "explosion.ase.spr" has stem "explosion.ase",
// which still has an extension, so the output is "explosion.ase".
std::string outputName(const fs::path& source) {
    std::string stem = source.stem().string(), ext = source.extension().string();
    if (ext == ".pix") return stem + ".png";
    if (ext == ".lvl") return stem + ".json";
    if (ext == ".snd") return stem + ".ogg";
    if (ext == ".spr") return fs::path(stem).has_extension() ? stem : stem + ".aseprite";
    return {};
}

// Compiles one source; returns a line for the report.
std::string compile(const Job& job, const fs::path& out, const PixelContext& pixels) {
    // Each job creates its own output folder, so the output tree needs no preparation beforehand.
    fs::path target = out / job.assetPath;
    fs::create_directories(target.parent_path());
    std::string ext = job.source.extension().string();
    SourceText source = SourceText::load(job.source.string());
    // snprintf truncates any report line longer than 255 characters rather than overflowing.
    char line[256];
    if (ext == ".pix") {
        Image image = compilePicture(source, pixels);
        writePng(target.string(), image);
        std::snprintf(line, sizeof line, "%-40s %dx%d", job.assetPath.c_str(), image.width, image.height);
    } else if (ext == ".spr") {
        AseDocument doc = compileSprite(source, pixels);
        AseWriteStats stats;
        writeFile(target, writeAseprite(doc, &stats));
        std::snprintf(line, sizeof line, "%-40s %dx%d, %zu frames, %zu layers, %zu tags, %zu slices, %d+%d linked cels",
                      job.assetPath.c_str(), doc.width, doc.height, doc.frames.size(), doc.layers.size(),
                      doc.tags.size(), doc.slices.size(), stats.compressedCels, stats.linkedCels);
    } else if (ext == ".lvl") {
        Level level = compileLevel(source);
        writeText(target, levelJson(level));
        std::snprintf(line, sizeof line, "%-40s %dx%d, %zu objects", job.assetPath.c_str(), level.width, level.height,
                      level.objects.size());
    } else {
        SoundRecipe recipe = parseRecipe(source);
        std::vector<float> samples = renderRecipe(recipe, job.source.string());
        writeOgg(target.string(), samples, recipe.rate, recipe.loop ? 0.8f : 0.5f);
        // Levels are measured on the samples that renderRecipe has already normalised, so the
        // report shows the levels that were written.
        SoundLevels levels = measureLevels(samples, recipe.rate);
        std::snprintf(line, sizeof line, "%-40s %5.2f s  peak %6.1f dBFS  rms %6.1f  loudest 300 ms %6.1f dBFS%s",
                      job.assetPath.c_str(), recipe.length, levels.peakDb, levels.rmsDb, levels.loudestRmsDb,
                      recipe.loop ? "  (loop)" : "");
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path src, out;
    bool report = false;
    // "--src" and "--out" each consume the next argument. A flag given last without a value, or
    // any unknown argument, prints the usage message and exits with 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--src" && i + 1 < argc) src = argv[++i];
        else if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (arg == "--report") report = true;
        else {
            std::fprintf(stderr, "usage: assetc --src DIR --out DIR [--report]\n");
            return 2;
        }
    }
    if (src.empty() || out.empty()) {
        std::fprintf(stderr, "usage: assetc --src DIR --out DIR [--report]\n");
        return 2;
    }
    try {
        // PixelContext keeps a pointer to this font. Both workers finish inside this try block, so
        // the font outlives every compile call.
        Font font = Font::load((src / "font.txt").string());
        PixelContext pixels{src.string(), &font};

        std::vector<Job> jobs;
        for (const auto& folder : fs::directory_iterator(src)) {
            // Only subfolders are scanned. Files directly under src, such as font.txt, are never
            // compiled.
            if (!folder.is_directory() || folder.path().filename() == "palettes") continue;
            for (const auto& file : fs::directory_iterator(folder.path())) {
                std::string name = outputName(file.path());
                if (name.empty()) continue;
                jobs.push_back({file.path(), "assets/" + folder.path().filename().string() + "/" + name});
            }
        }
        // Sorting makes the manifest and report order independent of directory order and puts
        // colliding outputs next to each other. For example, "boom.pix" and "boom.png.spr" both
        // produce "boom.png", so the check throws.
        std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.assetPath < b.assetPath; });
        for (size_t i = 1; i < jobs.size(); ++i)
            if (jobs[i].assetPath == jobs[i - 1].assetPath)
                throw std::runtime_error("two sources make " + jobs[i].assetPath);

        // Sounds take the time; two workers share them with the rest.
        std::vector<std::future<std::string>> results;
        // Each slot is written by exactly one worker, the one that claimed that index, so results
        // need no lock.
        std::vector<std::string> lines(jobs.size());
        size_t next = 0;
        std::mutex lock;
        // Only the claim of the next index is guarded. compile runs outside the lock, so two jobs
        // run at once. A worker returns when no jobs are left.
        auto worker = [&]() {
            for (;;) {
                size_t mine;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (next >= jobs.size()) return std::string();
                    mine = next++;
                }
                // If compile throws, that worker stops and its future stores the exception. The
                // other worker keeps taking jobs.
                lines[mine] = compile(jobs[mine], out, pixels);
            }
        };
        for (int w = 0; w < 2; ++w) results.push_back(std::async(std::launch::async, worker));
        // get waits for each worker and rethrows a stored exception into the catch below. Futures
        // from std::async block in their destructor, so the other worker also finishes before the
        // handler runs.
        for (auto& r : results) r.get();

        std::vector<std::string> assets;
        for (const Job& job : jobs) assets.push_back(job.assetPath);
        // The manifest is written only after every job has compiled without throwing.
        writeManifest(out, assets);
        if (report)
            for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        std::printf("assetc: %zu assets and manifest/default.json written to %s\n", jobs.size(), out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc: %s\n", e.what());
        return 1;
    }
    return 0;
}
