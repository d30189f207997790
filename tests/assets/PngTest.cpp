// PNG through the codec functions of the native module (installed in the table without
// SDL): byte order against hand-made files, round trips, and damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Native.h"
#include "platform/assets/Png.h"
#include "tests/support/Codecs.h"
#include "tests/support/TestFolder.h"

namespace {

// Appends v most significant byte first, the big-endian order PNG uses for every length, size and
// CRC; 0x00010000 becomes 00 01 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Writes one PNG chunk as length, type, data, CRC. The length counts the data only. The CRC-32
// covers the type and the data but not the length, which is why both are joined in typed before
// the checksum.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, uint32_t(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// An 8-bit RGBA PNG of the given rows (R, G, B, A bytes per pixel), filter 0, built by
// hand so the decoder is checked against the file format, not against our encoder.
std::vector<uint8_t> handMadePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    // The eight-byte signature that opens every PNG file.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk(png, "IHDR", ihdr);
    std::vector<uint8_t> raw;
    // Each scanline starts with its filter byte, and 0 stores the row's bytes unchanged, so a
    // 2-pixel row takes 1 + 8 bytes. rgba must hold width * height * 4 bytes.
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    // compressBound gives the worst-case output size for compress. compress then sets size to the
    // bytes it actually wrote, and the buffer is cut to that.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    chunk(png, "IDAT", packed);
    // IEND has no data: a zero length, its type and a CRC over the type alone.
    chunk(png, "IEND", {});
    return png;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PngTest : public ::testing::Test {
protected:
    // The codec functions go into the native table once, before any test of the suite calls
    // decodePng or savePng.
    static void SetUpTestSuite() {
        support::installCodecs();
    }
    void SetUp() override {
        // Each test gets its own folder, and TearDown deletes it with everything inside.
        _dir = support::testFolder("qx_png_");
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::filesystem::path _dir;
};

TEST_F(PngTest, DecodedWordsAreArgb) {
    // Two pixels: R 0x11 G 0x22 B 0x33 A 0x44, and opaque white.
    auto png = handMadePng(2, 1, {0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF, 0xFF, 0xFF});
    std::string error;
    auto bitmap = platform::decodePng(png, &error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(2, bitmap->width());
    EXPECT_EQ(1, bitmap->height());
    EXPECT_TRUE(bitmap->transparent());
    // The word is 0xAARRGGBB: A 0x44, then R 0x11, G 0x22, B 0x33. Premultiplying would have
    // scaled the colour bytes by 0x44 / 255.
    EXPECT_EQ(0x44112233u, bitmap->getPixel32(0, 0)) << "not premultiplied, alpha on top";
    EXPECT_EQ(0xFFFFFFFFu, bitmap->getPixel32(1, 0));
}

TEST_F(PngTest, EncodedFileHoldsRgbaBytes) {
    // This is the colour of the first pixel in the decode test, so the file must hold the bytes 11
    // 22 33 44 in that order.
    platform::BitmapData bitmap(1, 1, true, 0x44112233);
    const std::string path = (_dir / "one.png").string();
    std::string error;
    ASSERT_TRUE(platform::savePng(path, bitmap, &error)) << error;
    auto file = readAll(path);
    // Find IDAT and inflate it: one filter byte, then R, G, B, A.
    auto at = std::search(file.begin(), file.end(), std::begin("IDAT"), std::begin("IDAT") + 4);
    ASSERT_NE(file.end(), at);
    size_t offset = size_t(at - file.begin());
    // A chunk's big-endian length sits in the four bytes just before its type.
    uint32_t length = uint32_t(file[offset - 4]) << 24 | uint32_t(file[offset - 3]) << 16 |
                      uint32_t(file[offset - 2]) << 8 | file[offset - 1];
    // 16 bytes is enough room for the expected 5: one filter byte and the four channel bytes of a
    // single pixel. uncompress sets rawSize to the length it produced.
    std::vector<uint8_t> raw(16);
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(Z_OK, uncompress(raw.data(), &rawSize, &file[offset + 4], length));
    ASSERT_EQ(5u, rawSize);
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}), std::vector<uint8_t>(raw.begin() + 1, raw.begin() + 5));
}

TEST_F(PngTest, RoundTripKeepsEveryPixel) {
    platform::BitmapData bitmap(5, 3, true, 0);
    // The colours include alpha 0 with green set, alpha 1 and half alpha, all of which
    // premultiplying would alter. Index (x + 5y) % 7 spreads the seven colours over the 15 pixels,
    // so each one appears at least twice.
    const uint32_t colors[] = {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0x0000FF00, 0x010203FE, 0xFE0000FF, 0x7F7F7F7F};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) bitmap.setPixel32(x, y, colors[(x + 5 * y) % 7]);
    const std::string path = (_dir / "round.png").string();
    std::string error;
    ASSERT_TRUE(platform::savePng(path, bitmap, &error)) << error;
    auto back = platform::decodePng(readAll(path), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(5, back->width());
    ASSERT_EQ(3, back->height());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.getPixel32(x, y), back->getPixel32(x, y)) << "pixel " << x << "," << y;
}

TEST_F(PngTest, DamagedFilesGiveAClearError) {
    auto good = handMadePng(4, 4, std::vector<uint8_t>(64, 0x80));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* mentions;  // part of the error text, "" for any
    };
    std::vector<Case> cases = {
        {"empty", {}, "no data"},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ""},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), ""},
        {"cut in the pixel data", std::vector<uint8_t>(good.begin(), good.end() - 20), ""},
    };
    auto badCrc = good;
    // The offset is 8 for the signature, 4 for the length, 4 for the type and 13 for the IHDR
    // data, which is 29. Flipping that byte spoils the checksum.
    badCrc[8 + 4 + 4 + 13] ^= 0xFF;  // the IHDR's CRC
    cases.push_back({"IHDR CRC wrong", badCrc, ""});
    auto huge = handMadePng(1, 1, {1, 2, 3, 4});
    // The IHDR data begins at byte 16 (signature 8 + length 4 + type 4), so bytes 16–19 are the
    // width and 20–23 the height.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x00, huge[23] = 0x00;  // height 65536
    {
        // The CRC is computed again over the type and the new data (bytes 12–28) and stored
        // big-endian at 29–32. The file is then rejected for its size, not for its checksum.
        std::vector<uint8_t> typed(huge.begin() + 12, huge.begin() + 12 + 4 + 13);
        uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
        for (int i = 0; i < 4; ++i) huge[29 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    // 65536 × 65536 is 2^32 pixels, 16 GiB at four bytes each.
    cases.push_back({"65536 x 65536", huge, "too large"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::decodePng(c.bytes, &error)) << c.name;
        // rfind with position 0 returns 0 only when the text starts with "PNG: ".
        EXPECT_EQ(0u, error.rfind("PNG: ", 0)) << c.name << ": " << error;
        // find("") returns 0, which is how an empty mentions accepts any text.
        EXPECT_NE(std::string::npos, error.find(c.mentions)) << c.name << ": " << error;
    }
}

TEST_F(PngTest, UnwritablePathGivesAnError) {
    platform::BitmapData bitmap(2, 2);
    std::string error;
    // The folders "no/such" do not exist, so the file cannot be created.
    EXPECT_FALSE(platform::savePng((_dir / "no" / "such" / "dir.png").string(), bitmap, &error));
    EXPECT_EQ(0u, error.rfind("PNG: ", 0)) << error;
    platform::BitmapData empty(0, 0);
    // A zero-sized bitmap must be refused as well.
    EXPECT_FALSE(platform::savePng((_dir / "empty.png").string(), empty, &error));
}

}  // namespace
