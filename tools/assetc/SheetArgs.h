// The command line shared by the review tools that draw a picture of the built
// assets: --run DIR --font FILE --out PICTURE.png [--scale N].
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace assetkit {

struct SheetArgs {
    std::string run;   // the game's run folder (assets/, manifest/)
    std::string font;  // the pixel font's source text
    std::string out;   // the PNG to write
    int scale = 1;
};

// The arguments, or none (after printing the usage line for `tool`) when one of
// the three paths is missing.
inline std::optional<SheetArgs> parseSheetArgs(int argc, char** argv, const char* tool, int defaultScale) {
    SheetArgs args;
    args.scale = defaultScale;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--run") args.run = argv[i + 1];
        else if (arg == "--out") args.out = argv[i + 1];
        else if (arg == "--font") args.font = argv[i + 1];
        else if (arg == "--scale") args.scale = std::max(1, std::atoi(argv[i + 1]));
    }
    if (args.run.empty() || args.out.empty() || args.font.empty()) {
        std::fprintf(stderr, "usage: %s --run DIR --font FILE --out PICTURE.png [--scale N]\n", tool);
        return std::nullopt;
    }
    return args;
}

}  // namespace assetkit
