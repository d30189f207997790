/* The codec half of the native module: PNG reading and writing (libpng's simplified
 * API) and whole-file Ogg Vorbis decoding (libvorbisfile). Plain C entry points with
 * the signatures of the LimeApi table's decode_png, encode_png, decode_ogg and
 * free_buffer, so the module can put them into its table as they are, and tests can
 * install them without SDL (lime_codecs_fill).
 *
 * Failures return null (or -1) and leave one line of text, read with
 * lime_codecs_error(); a sink set with lime_codecs_set_error_sink also receives every
 * such text, so the module's own error() can report codec failures too. */
#ifndef QX_LIME_CODECS_H
#define QX_LIME_CODECS_H

#include <stdint.h>

#include "platform/native/LimeApi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Largest picture the decoder accepts, per side and in pixels (a guard against
 * headers that ask for gigabytes). */
#define LIME_PNG_MAX_SIDE 16384
#define LIME_PNG_MAX_PIXELS (64 * 1024 * 1024)
/* Largest decoded sound, in samples over all channels (about 12 minutes of
 * 44.1 kHz stereo). */
#define LIME_OGG_MAX_SAMPLES (64 * 1024 * 1024)

/* PNG bytes to width * height ARGB words (0xAARRGGBB, not premultiplied), row-major. */
uint32_t* lime_codecs_decode_png(const uint8_t* bytes, int64_t size, int32_t* width, int32_t* height);
/* Writes ARGB words as an 8-bit RGBA PNG file. 0 on success, -1 on failure. */
int32_t lime_codecs_encode_png(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
/* A whole Ogg Vorbis file to interleaved float samples in [-1, 1]. */
float* lime_codecs_decode_ogg(const uint8_t* bytes, int64_t size, int32_t* channels, int32_t* rate,
                              int64_t* frames);
/* Releases a buffer returned by the decoders; null is fine. */
void lime_codecs_free_buffer(void* buffer);

/* Text of the last codec failure on this thread ("" when none). */
const char* lime_codecs_error(void);
/* Receives the text of every codec failure (null to stop). */
void lime_codecs_set_error_sink(void (*sink)(const char* text));

/* Sets decode_png, encode_png, decode_ogg, free_buffer and error of *api; other
 * entries are left as they are. */
void lime_codecs_fill(LimeApi* api);

#ifdef __cplusplus
}
#endif

#endif
