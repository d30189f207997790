// In-memory Ogg Vorbis encoding for tests; see VorbisEncode.h.
#include "VorbisEncode.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>
#include <cstdlib>

namespace qxtest {

namespace {

// Appends the page as it appears in an Ogg file: its header bytes, then its body bytes.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 0.2 is low on libvorbis's VBR scale, so the output is small and quick to make. A
    // format the encoder refuses gives a non-zero result, and the function returns the empty
    // vector after clearing vi, which is the only state set up so far.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.2f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    ogg_packet header, comments, code;
    // The three header packets must open the stream. Flushing right after putting them in places
    // them on pages of their own, ahead of any audio page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append(out, page);

    // Whole frames only, since the division rounds down: 10 samples over 3 channels give 3 frames,
    // and the last sample is not encoded.
    const long frames = long(interleaved.size() / size_t(channels));
    const long chunk = 1024;
    bool eos = false;
    // The loop feeds 1024 frames per pass, then runs one last pass with n 0, which tells the
    // encoder the input has ended, and breaks after it. For 2500 frames, the passes start at 0,
    // 1024 and 2048 (that one 452 frames), and the pass at 3072 writes 0.
    for (long at = 0;; at += chunk) {
        long n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[size_t((at + i) * channels + c)];
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end
        // The loop takes every block the encoder has ready and analyses it, and bitrate management
        // then hands out finished packets. pageout only returns full pages, so the bytes written
        // lag behind the input until the end.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) break;
    }
    // Pages still held after the last packet are flushed here. The loop stops once the page marked
    // end-of-stream has been written, whether it came from pageout above or from this flush.
    while (!eos && ogg_stream_flush(&os, &page)) {
        append(out, page);
        if (ogg_page_eos(&page)) eos = true;
    }
    // The encoder state is released in the reverse order of its set-up.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Sample i is amplitude * sin(2π·hz·i/rate), so frame 0 is always 0. At 440 Hz and 44100 Hz, one
// period takes about 100 frames.
std::vector<float> sineTone(int channels, int rate, int frames, double hz, double amplitude) {
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        float v = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c) out[size_t(i) * size_t(channels) + size_t(c)] = v;
    }
    return out;
}

}  // namespace qxtest
