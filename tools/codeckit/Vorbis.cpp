// See Vorbis.h. The encoder is fed 4096 frames at a time and its pages collected in
// memory; the same samples and settings always give the same bytes.
#include "tools/codeckit/Vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/native/codecs/LimeCodecs.h"
#include "tools/codeckit/Files.h"

namespace codeckit {

namespace {

// Encodes interleaved float samples into an Ogg Vorbis stream held in memory, and decodes an Ogg
// file back through the native codec. Encoder owns the libvorbis and libogg state for a single
// encode. encodeVorbis writes the three header packets, feeds the samples in chunks, then signals
// end of stream and drains finished blocks into packets and packets into pages. This helper
// appends each page as its header bytes followed by its body bytes. readOgg releases the decoder's
// sample buffer through a unique_ptr.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, cleared in reverse order of its making.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;

    Encoder(int channels, int rate, const VorbisSettings& s) {
        vorbis_info_init(&info);
        // At this point only info has been initialised, so only info is cleared before the throw;
        // the destructor does not run for a constructor that throws. Checking channels < 1 first
        // also keeps encodeVorbis from dividing by zero.
        if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, s.quality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error("the Vorbis encoder refused its settings");
        }
        vorbis_comment_init(&comment);
        if (!s.encoder.empty()) vorbis_comment_add_tag(&comment, "ENCODER", s.encoder.c_str());
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // The serial comes from the settings and is never random, so the same input always
        // produces the same bytes.
        ogg_stream_init(&stream, s.serial);
    }
    ~Encoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                  const VorbisSettings& settings) {
    Encoder e(channels, rate, settings);
    std::vector<uint8_t> out;

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &headerComment);
    ogg_stream_packetin(&e.stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page)) append(out, page);

    // Samples that do not fill a whole frame are dropped: for example, 9 samples with 2 channels
    // give 4 frames.
    const size_t frames = interleaved.size() / size_t(channels);
    const size_t chunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // Once every frame has been fed, n becomes 0 and this pass signals end of stream instead;
        // empty input reaches that on the first pass and yields just the headers and the closing
        // pages.
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
        } else {
            // The analysis buffer holds one float array per channel. The loop de-interleaves,
            // taking channel c of frame done + i from index (done + i) * channels + c.
            float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&e.dsp, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                ogg_stream_packetin(&e.stream, &packet);
                // No pages are taken after the end-of-stream page has gone out; the same flag also
                // ends the outer loop.
                while (!ended && ogg_stream_pageout(&e.stream, &page)) {
                    append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // On the final pass, if no page carrying the end-of-stream mark came out, flushing writes
        // out whatever the stream still holds, so the loop still terminates.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&e.stream, &page)) append(out, page);
            ended = true;
        }
    }
    return out;
}

DecodedSound readOgg(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    DecodedSound sound;
    int32_t channels = 0, rate = 0;
    int64_t frames = 0;
    std::unique_ptr<float, decltype(&lime_codecs_free_buffer)> samples(
        lime_codecs_decode_ogg(bytes.data(), int64_t(bytes.size()), &channels, &rate, &frames), lime_codecs_free_buffer);
    if (!samples) throw std::runtime_error(path + ": not a readable Ogg Vorbis file: " + lime_codecs_error());
    sound.channels = channels;
    sound.rate = rate;
    // The copy takes frames * channels floats, the interleaved size reported by the decoder.
    sound.samples.assign(samples.get(), samples.get() + size_t(frames) * size_t(channels));
    return sound;
}

}  // namespace codeckit
