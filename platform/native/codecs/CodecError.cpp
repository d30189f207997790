// Failure texts of the codecs and the table filler.
#include "CodecError.h"

#include <atomic>
#include <cstdlib>

#include "LimeCodecs.h"

namespace lime_codecs {

namespace {

// One text per thread: the pointer lime_codecs_error returns stays valid on that thread until its
// next fail.
thread_local std::string t_lastError;
// Atomic because fail may run on a decoding thread while another thread changes the sink.
std::atomic<void (*)(const char*)> g_sink{nullptr};

}  // namespace

void fail(const std::string& text) {
    t_lastError = text;
    if (auto sink = g_sink.load()) sink(t_lastError.c_str());
}

}  // namespace lime_codecs

extern "C" {

const char* lime_codecs_error(void) { return lime_codecs::t_lastError.c_str(); }

void lime_codecs_set_error_sink(void (*sink)(const char* text)) { lime_codecs::g_sink.store(sink); }

void lime_codecs_free_buffer(void* buffer) { std::free(buffer); }

// Only these five entries are written, so the caller may fill the rest before or after.
void lime_codecs_fill(LimeApi* api) {
    api->decode_png = lime_codecs_decode_png;
    api->encode_png = lime_codecs_encode_png;
    api->decode_ogg = lime_codecs_decode_ogg;
    api->free_buffer = lime_codecs_free_buffer;
    api->error = lime_codecs_error;
}

}  // extern "C"
