// The module's codec entries: PNG and Ogg Vorbis from the lime_codecs library, with
// its failure texts forwarded to the module's error().
#include "LimeInternal.h"

#include <cstdlib>

#ifdef QX_HAVE_CODECS
#include "platform/native/codecs/LimeCodecs.h"

namespace {
void forwardCodecError(const char* text) { lime::setError(text ? text : ""); }
}  // namespace

void lime::codecsStart() { lime_codecs_set_error_sink(forwardCodecError); }

uint32_t* lime_decode_png(const uint8_t* bytes, int64_t size, int32_t* width, int32_t* height) {
    return lime_codecs_decode_png(bytes, size, width, height);
}
int32_t lime_encode_png(const char* path, const uint32_t* pixels, int32_t width, int32_t height) {
    return lime_codecs_encode_png(path, pixels, width, height);
}
float* lime_decode_ogg(const uint8_t* bytes, int64_t size, int32_t* channels, int32_t* rate, int64_t* frames) {
    return lime_codecs_decode_ogg(bytes, size, channels, rate, frames);
}
void lime_free_buffer(void* buffer) { lime_codecs_free_buffer(buffer); }

#else
// Built without the codec library: every decode fails with a clear text.

void lime::codecsStart() {}

uint32_t* lime_decode_png(const uint8_t*, int64_t, int32_t*, int32_t*) {
    lime::setError("PNG decoding is not built into this module");
    return nullptr;
}
int32_t lime_encode_png(const char*, const uint32_t*, int32_t, int32_t) {
    lime::setError("PNG encoding is not built into this module");
    return -1;
}
float* lime_decode_ogg(const uint8_t*, int64_t, int32_t*, int32_t*, int64_t*) {
    lime::setError("Ogg decoding is not built into this module");
    return nullptr;
}
void lime_free_buffer(void* buffer) { std::free(buffer); }
#endif
