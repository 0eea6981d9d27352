/*
 * Encodes interleaved PCM samples into a complete Ogg Vorbis stream in memory. The samples pass
 * through the analysis state, whose blocks become packets, and the packets are gathered into pages
 * whose bytes are appended to the output. The calls must come in order: headers first, then the
 * audio block by block, then one call with zero frames to end the stream.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "AudioFiles.h"

namespace DataGen {

namespace {

// The libvorbis encoder state, torn down in reverse order of setup.
class VorbisEncoder {
public:
    VorbisEncoder(const PcmBuffer& buffer, f32 quality) {
        vorbis_info_init(&m_Info);
        if (vorbis_encode_init_vbr(&m_Info, long(buffer.channels), long(buffer.sampleRate), quality) != 0) {
            // The destructor does not run when the constructor throws, so the one structure set up
            // so far is cleared here.
            vorbis_info_clear(&m_Info);
            throw std::runtime_error("the Vorbis encoder refuses this format");
        }
        vorbis_comment_init(&m_Comment);
        vorbis_comment_add_tag(&m_Comment, "ENCODER", "vantdatagen");
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        ogg_stream_init(&m_Stream, 0x56414E54);  // fixed serial: reproducible files
    }
    ~VorbisEncoder() {
        ogg_stream_clear(&m_Stream);
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void WriteHeaders(std::vector<u8>& out) {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_Stream, &header);
        ogg_stream_packetin(&m_Stream, &comments);
        ogg_stream_packetin(&m_Stream, &codebooks);
        ogg_page page;
        // Flushing forces the headers out even when a page is not full, so that audio starts on a
        // page of its own, as Ogg Vorbis requires.
        while (ogg_stream_flush(&m_Stream, &page) != 0) {
            Append(page, out);
        }
    }

    // Hands `frames` frames to the encoder (0 marks the end) and collects finished pages.
    void Encode(const PcmBuffer& buffer, size_t first, size_t frames, std::vector<u8>& out) {
        if (frames > 0) {
            // libvorbis wants one array per channel, so the interleaved samples are split up. The
            // buffer must be filled before the frame count is reported below.
            float** channels = vorbis_analysis_buffer(&m_Dsp, int(frames));
            for (size_t i = 0; i < frames; ++i) {
                for (u32 c = 0; c < buffer.channels; ++c) {
                    channels[c][i] = buffer.samples[(first + i) * buffer.channels + c];
                }
            }
        }
        vorbis_analysis_wrote(&m_Dsp, int(frames));
        Drain(out);
        // Packets may still be waiting for a page to fill, and no later call would bring them out.
        if (frames == 0) {
            ogg_page page;
            while (ogg_stream_flush(&m_Stream, &page) != 0) {
                Append(page, out);
            }
        }
    }

private:
    static void Append(const ogg_page& page, std::vector<u8>& out) {
        // A page only points into the stream's own memory, which later calls may reuse, so its
        // bytes are copied at once.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    void Drain(std::vector<u8>& out) {
        // A block comes out only once enough samples have gathered, so one call may yield none or
        // several.
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1) {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet) != 0) {
                ogg_stream_packetin(&m_Stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&m_Stream, &page) != 0) {
                    Append(page, out);
                }
            }
        }
    }

    vorbis_info m_Info{};
    vorbis_comment m_Comment{};
    vorbis_dsp_state m_Dsp{};
    vorbis_block m_Block{};
    ogg_stream_state m_Stream{};
};

}  // namespace

std::vector<u8> EncodeOggVorbis(const PcmBuffer& buffer, f32 quality) {
    std::vector<u8> out;
    VorbisEncoder encoder(buffer, quality);
    encoder.WriteHeaders(out);
    constexpr size_t kBlock = 4096;
    const size_t frames = buffer.Frames();
    // 10000 frames go in as 4096, 4096 and 1808. An empty buffer skips the loop and gets only the
    // headers and the end call.
    for (size_t first = 0; first < frames; first += kBlock) {
        encoder.Encode(buffer, first, std::min(kBlock, frames - first), out);
    }
    encoder.Encode(buffer, frames, 0, out);
    return out;
}

}  // namespace DataGen
