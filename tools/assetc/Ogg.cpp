// Vorbis encoding of rendered sounds, and decoding for the checks.
#include "tools/assetc/Ogg.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace assetkit {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

void writePage(FILE* out, const ogg_page& page) {
    if (std::fwrite(page.header, 1, size_t(page.header_len), out) != size_t(page.header_len) ||
        std::fwrite(page.body, 1, size_t(page.body_len), out) != size_t(page.body_len))
        throw std::runtime_error("write failed");
}

}  // namespace

void writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    std::unique_ptr<FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) throw std::runtime_error(path + ": cannot open for writing");

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error(path + ": the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "assetc");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51584153);  // any serial number

    try {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) writePage(out.get(), page);

        const size_t chunk = 4096;
        size_t done = 0;
        bool ended = false;
        while (!ended) {
            size_t n = std::min(chunk, samples.size() - done);
            if (n == 0) {
                vorbis_analysis_wrote(&dsp, 0);  // end of stream
            } else {
                float** buffer = vorbis_analysis_buffer(&dsp, int(n));
                for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[done + i];
                vorbis_analysis_wrote(&dsp, int(n));
                done += n;
            }
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                    ogg_stream_packetin(&stream, &packet);
                    while (!ended && ogg_stream_pageout(&stream, &page)) {
                        writePage(out.get(), page);
                        if (ogg_page_eos(&page)) ended = true;
                    }
                }
            }
            if (n == 0 && !ended) {
                while (ogg_stream_flush(&stream, &page)) writePage(out.get(), page);
                ended = true;
            }
        }
    } catch (...) {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        throw std::runtime_error(path + ": write failed");
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

DecodedSound readOgg(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) throw std::runtime_error(path + ": not a readable Ogg Vorbis file");
    DecodedSound sound;
    vorbis_info* info = ov_info(&file, -1);
    sound.channels = info->channels;
    sound.rate = int(info->rate);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0) {
            ov_clear(&file);
            throw std::runtime_error(path + ": damaged Vorbis data");
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < sound.channels; ++c) sound.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return sound;
}

}  // namespace assetkit
