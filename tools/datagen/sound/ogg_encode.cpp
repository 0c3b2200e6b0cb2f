/*
 * Turns interleaved float frames into one Ogg Vorbis stream in memory with libvorbis and libogg.
 * The three header packets are flushed onto their own pages first; audio then goes in blocks of up
 * to 1024 frames, each analysed, passed through the bitrate manager and packed into pages. An
 * empty write marks the end, so the encoder emits the end-of-stream page that stops the loop.
 */
#include "datagen/sound/ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace zv::datagen {
namespace {

void append_page(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes encode_ogg_vorbis(const std::vector<float>& frames, int channels, int rate, float quality,
                        uint32_t serial, const char* title) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only vi exists at this point, so it is the only state cleared before throwing.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_comment_add_tag(&vc, "ARTIST", "Zentravo");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    Bytes out;
    ogg_page page;
    ogg_packet ident, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &ident, &comments, &codebooks);
    ogg_stream_packetin(&os, &ident);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The headers end on a page of their own, as decoders expect.
    while (ogg_stream_flush(&os, &page) != 0) {
        append_page(out, page);
    }

    // Frames are whole sample groups: 88 200 stereo floats give 44 100 frames.
    const long total = static_cast<long>(frames.size()) / channels;
    constexpr long kBlock = 1024;
    long done = 0;
    bool end = false;
    while (!end) {
        // With 2500 frames the blocks are 1024, 1024 and 452, then a count of 0 takes the
        // end-of-stream branch.
        const long count = std::min(kBlock, total - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder's buffer holds one array per channel, so the interleaved input
                    // is split: frame f of channel c sits at f × channels + c.
                    buffer[c][i] = frames[static_cast<size_t>((done + i) * channels + c)];
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            done += count;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // Drains every block that is ready; end is set only once a page carrying the end-of-stream
        // flag has been appended.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append_page(out, page);
                    if (ogg_page_eos(&page) != 0) {
                        end = true;
                    }
                }
            }
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace zv::datagen
