// Reference pictures for the end-to-end flows: what the window must show for a
// picture or a sprite frame drawn alone over the black stage, at the window's scale.
// Each PNG becomes OUTDIR/NAME.png, each frame i of a sprite file OUTDIR/NAME-i.png
// (composed by the game's own sprite player), NAME being the file name without its
// extension.
// Usage: e2e_pictures SCALE OUTDIR FILE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumora/Lumora.h"
#include "platform/Native.h"
#include "platform/display/BitmapData.h"
#include "platform/native/codecs/LimeCodecs.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The picture over opaque black, each pixel scale x scale.
void writeOverBlack(const platform::BitmapData& picture, int scale, const std::string& path) {
    platform::BitmapData out(picture.width() * scale, picture.height() * scale, false, 0xFF000000);
    platform::Matrix m;
    m.scale(scale, scale);
    out.draw(picture, m);
    if (lime_codecs_encode_png(path.c_str(), out.data(), out.width(), out.height()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + lime_codecs_error());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_pictures SCALE OUTDIR FILE...\n");
        return 2;
    }
    LimeApi api{};
    lime_codecs_fill(&api);
    platform::installNative(api);
    const int scale = std::atoi(argv[1]);
    const std::filesystem::path outDir = argv[2];
    try {
        std::filesystem::create_directories(outDir);
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path file = argv[i];
            const std::string name = file.stem().string();
            std::vector<uint8_t> bytes = readFile(file.string());
            if (file.extension() == ".png") {
                int32_t w = 0, h = 0;
                uint32_t* pixels = lime_codecs_decode_png(bytes.data(), int64_t(bytes.size()), &w, &h);
                if (!pixels) throw std::runtime_error(file.string() + ": " + lime_codecs_error());
                platform::BitmapData picture(w, h, true, 0);
                std::copy(pixels, pixels + size_t(w) * size_t(h), picture.data());
                lime_codecs_free_buffer(pixels);
                writeOverBlack(picture, scale, (outDir / (name + ".png")).string());
            } else {
                auto sprite = lumora::Lumora::fromBytes(bytes, false);
                for (size_t f = 0; f < sprite->frames().size(); ++f)
                    writeOverBlack(*sprite->frames()[f].bitmapData, scale,
                                   (outDir / (name + "-" + std::to_string(f) + ".png")).string());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "e2e_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
