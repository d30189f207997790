// Whole-file Ogg Vorbis decoding with libvorbisfile, reading from memory. Every
// logical stream of a chained file must have the channel count and rate of the first.
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CodecError.h"
#include "LimeCodecs.h"

namespace {

// A read cursor over the caller's bytes; at stays within 0 to size because seekMemory refuses
// targets outside that range and readMemory never copies past size.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Works like fread, counting whole items only: with size 4, count 10 and 9 bytes left, 2 items (8
// bytes) are copied and the last byte stays unread; at the end it returns 0.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    size_t left = f->size - f->at;
    size_t items = count < left / size ? count : left / size;
    std::memcpy(out, f->data + f->at, items * size);
    f->at += items * size;
    return items;
}

// Seeking to exactly size is allowed and leaves the cursor at the end; a negative or larger target
// returns -1 and leaves at where it was, so with size 100, at 40 and SEEK_CUR -50 the cursor stays
// at 40.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->at) : ogg_int64_t(f->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->at = size_t(to);
    return 0;
}

long tellMemory(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

// Any code not listed here, including ones from a later library, reads as "damaged stream".
const char* vorbisText(long code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "damaged Vorbis header";
        case OV_EFAULT: return "decoder fault";
        case OV_EBADLINK: return "damaged stream link";
        case OV_EINVAL: return "invalid stream";
        case OV_EIMPL: return "unsupported stream feature";
        default: return "damaged stream";
    }
}

}  // namespace

extern "C" float* lime_codecs_decode_ogg(const uint8_t* bytes, int64_t size, int32_t* channels, int32_t* rate,
                                         int64_t* frames) {
    using lime_codecs::fail;
    // Zeroed first, so the outputs read 0 on every failure path below.
    if (channels) *channels = 0;
    if (rate) *rate = 0;
    if (frames) *frames = 0;
    if (!bytes || size <= 0) {
        fail("Ogg: no data");
        return nullptr;
    }
    MemoryFile file{bytes, size_t(size), 0};
    // No close callback, since the bytes belong to the caller and ov_clear must not release them.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File vf;
    int opened = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks);
    if (opened < 0) {
        fail(std::string("Ogg: ") + vorbisText(opened));
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 255 || info->rate < 1000 || info->rate > 384000) {
        fail("Ogg: unsupported channel count or rate");
        ov_clear(&vf);
        return nullptr;
    }
    const int nch = info->channels;
    const long srate = info->rate;

    float* out = nullptr;
    size_t capacity = 0;  // in samples
    size_t used = 0;
    // -1 matches no link, so the first chunk always checks its link against the first one's
    // format.
    int section = -1;
    std::string error;
    for (;;) {
        float** pcm = nullptr;
        int current = 0;
        // got is frames per channel, up to 4096; pcm[c][i] is sample i of channel c, and current
        // names the link the frames came from.
        long got = ov_read_float(&vf, &pcm, 4096, &current);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: skip it, the rest still plays
        if (got < 0) {
            error = vorbisText(got);
            break;
        }
        if (current != section) {
            vorbis_info* link = ov_info(&vf, current);
            if (!link || link->channels != nch || link->rate != srate) {
                error = "chained streams with different formats";
                break;
            }
            section = current;
        }
        // need counts samples over all channels: 4096 stereo frames add 8192.
        size_t need = used + size_t(got) * size_t(nch);
        if (need > size_t(LIME_OGG_MAX_SAMPLES)) {
            error = "sound is too long";
            break;
        }
        if (need > capacity) {
            // Starts at 65536 samples and doubles until need fits, e.g. capacity 65536, used
            // 63488, got 4096 in stereo gives need 71680 and grown 131072; the cap cannot fall
            // below need, which was checked above.
            size_t grown = capacity ? capacity * 2 : size_t(1) << 16;
            while (grown < need) grown *= 2;
            if (grown > size_t(LIME_OGG_MAX_SAMPLES)) grown = size_t(LIME_OGG_MAX_SAMPLES);
            auto* bigger = static_cast<float*>(std::realloc(out, grown * sizeof(float)));
            if (!bigger) {
                error = "out of memory";
                break;
            }
            out = bigger;
            capacity = grown;
        }
        // Interleaved: the samples of one frame lie next to each other, in channel order.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < nch; ++c) out[used++] = pcm[c][i];
    }
    // The decoder is released on both paths before out is freed or returned.
    ov_clear(&vf);
    if (!error.empty()) {
        std::free(out);
        fail("Ogg: " + error);
        return nullptr;
    }
    // out is still null only when no frame was read.
    if (!out) {
        // A valid stream without samples: an empty buffer, so callers tell it from a failure.
        out = static_cast<float*>(std::malloc(sizeof(float)));
        if (!out) {
            fail("Ogg: out of memory");
            return nullptr;
        }
    }
    if (channels) *channels = nch;
    if (rate) *rate = int32_t(srate);
    // used is always a multiple of nch, since each frame adds exactly nch samples.
    if (frames) *frames = int64_t(used / size_t(nch));
    return out;
}
