// See Png.h.
#include "tools/codeckit/Png.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/native/codecs/LimeCodecs.h"
#include "tools/codeckit/Files.h"

namespace codeckit {

// Decodes a PNG with the shared native codec, which returns width × height ARGB words in a buffer
// that lime_codecs_free_buffer must release; the unique_ptr frees it on every path, the throw
// included.
Picture readPng(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    int32_t width = 0, height = 0;
    std::unique_ptr<uint32_t, decltype(&lime_codecs_free_buffer)> words(
        lime_codecs_decode_png(bytes.data(), int64_t(bytes.size()), &width, &height), lime_codecs_free_buffer);
    if (!words) throw std::runtime_error(path + ": not a readable PNG: " + lime_codecs_error());
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The word count is multiplied in size_t, so a large width times height does not overflow int.
    picture.argb.assign(words.get(), words.get() + size_t(width) * size_t(height));
    return picture;
}

void writePng(const std::string& path, const uint32_t* argb, int width, int height) {
    // Any non-zero result is failure; the codec's own error text is appended to the message.
    if (lime_codecs_encode_png(path.c_str(), argb, width, height) != 0)
        throw std::runtime_error(path + ": cannot write PNG: " + lime_codecs_error());
}

}  // namespace codeckit
