/*
 * Decodes Ogg Vorbis data held in memory, with libvorbisfile reading through three callbacks over
 * a byte vector and a cursor. The factory at the end moves the bytes in and runs Open, which must
 * succeed before Read or SeekFrame may be used. Open fixes the channel count and rate for the
 * decoder's whole life, and Read ends the sound where a later link of the stream differs from
 * them. A successful seek lifts that end again.
 */
#include "audio/OggVorbisDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace Engine::Audio {

namespace {

constexpr long kMaxOggSampleRate = 384000;

class OggVorbisDecoder final : public IPcmDecoder {
public:
    explicit OggVorbisDecoder(std::vector<u8> bytes) : m_Bytes(std::move(bytes)) {}
    ~OggVorbisDecoder() override {
        if (m_bOpen) {
            ov_clear(&m_File);
        }
    }
    // Open gives vorbisfile the address of this object as its data source, so the decoder must
    // stay where it was built; a copy would also clear the same handle twice.
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    bool Open();
    PcmFormat GetFormat() const override { return m_Format; }
    s64 GetLengthFrames() const override { return m_nLength; }
    s32 Read(s16* out, s32 maxFrames) override;
    bool SeekFrame(s64 frame) override;

private:
    static size_t ReadBytes(void* dst, size_t size, size_t count, void* self);
    static int SeekBytes(void* self, ogg_int64_t offset, int whence);
    static long TellBytes(void* self);
    bool LinkMatchesFormat(int link);

    std::vector<u8> m_Bytes;
    size_t m_nCursor = 0;
    OggVorbis_File m_File{};
    bool m_bOpen = false;
    // Set when a chained stream switches to another channel count or rate: the sound ends there.
    bool m_bFormatEnded = false;
    PcmFormat m_Format;
    s64 m_nLength = -1;
};

size_t OggVorbisDecoder::ReadBytes(void* dst, size_t size, size_t count, void* self) {
    auto* d = static_cast<OggVorbisDecoder*>(self);
    if (size == 0) {
        return 0;
    }
    const size_t left = d->m_Bytes.size() - d->m_nCursor;
    // Whole items only: with 18 bytes left and a size of 4, a request for 10 items copies 4 of
    // them, 16 bytes, and the cursor stops 2 bytes before the end.
    const size_t items = std::min(count, left / size);
    if (items == 0) {
        return 0;
    }
    std::memcpy(dst, d->m_Bytes.data() + d->m_nCursor, items * size);
    d->m_nCursor += items * size;
    return items;
}

int OggVorbisDecoder::SeekBytes(void* self, ogg_int64_t offset, int whence) {
    auto* d = static_cast<OggVorbisDecoder*>(self);
    const ogg_int64_t size = ogg_int64_t(d->m_Bytes.size());
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = ogg_int64_t(d->m_nCursor); break;
        case SEEK_END: base = size; break;
        default: return -1;
    }
    // Compared without adding base and offset first, so a huge offset cannot overflow. With 100
    // bytes and the cursor at 40, SEEK_CUR accepts -40 to 60; landing exactly on the end is
    // allowed.
    if (offset < -base || offset > size - base) {
        return -1;
    }
    d->m_nCursor = size_t(base + offset);
    return 0;
}

long OggVorbisDecoder::TellBytes(void* self) { return long(static_cast<OggVorbisDecoder*>(self)->m_nCursor); }

bool OggVorbisDecoder::Open() {
    // No close callback, since the bytes belong to this object and go with it.
    const ov_callbacks callbacks{&ReadBytes, &SeekBytes, nullptr, &TellBytes};
    // On failure vorbisfile cleans the handle up itself.
    if (ov_open_callbacks(this, &m_File, nullptr, 0, callbacks) != 0) {
        return false;
    }
    // Set before the format checks, so that the destructor still clears the handle when one of
    // them makes Open fail.
    m_bOpen = true;
    const vorbis_info* info = ov_info(&m_File, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > kMaxOggSampleRate) {
        return false;
    }
    m_Format.channels = info->channels;
    m_Format.sampleRate = s32(info->rate);
    const ogg_int64_t total = ov_pcm_total(&m_File, -1);
    m_nLength = total >= 0 ? s64(total) : -1;
    return true;
}

bool OggVorbisDecoder::LinkMatchesFormat(int link) {
    const vorbis_info* info = ov_info(&m_File, link);
    return info && info->channels == m_Format.channels && info->rate == m_Format.sampleRate;
}

s32 OggVorbisDecoder::Read(s16* out, s32 maxFrames) {
    const s32 frameBytes = m_Format.channels * s32(sizeof(s16));
    s32 done = 0;
    // One ov_read call may give far fewer frames than asked, so it is repeated until the request
    // is filled or the sound ends.
    while (done < maxFrames && !m_bFormatEnded) {
        int link = 0;
        char* dst = reinterpret_cast<char*>(out + size_t(done) * size_t(m_Format.channels));
        // The constants ask for little-endian, 2-byte, signed samples. The result counts bytes:
        // 4096 bytes of stereo are 1024 frames.
        const long got = ov_read(&m_File, dst, (maxFrames - done) * frameBytes, 0, 2, 1, &link);
        if (got == OV_HOLE) {
            continue;  // a gap in the data: vorbisfile resumes after it
        }
        if (got <= 0) {
            break;  // the end, or damage it cannot read past
        }
        // The samples of the differing link are already in the buffer, but `done` has not moved,
        // so the caller is not told of them.
        if (!LinkMatchesFormat(link)) {
            m_bFormatEnded = true;
            break;
        }
        done += s32(got / frameBytes);
    }
    return done;
}

bool OggVorbisDecoder::SeekFrame(s64 frame) {
    // A position equal to the length is accepted and leaves nothing to read.
    if (frame < 0 || (m_nLength >= 0 && frame > m_nLength)) {
        return false;
    }
    if (ov_pcm_seek(&m_File, ogg_int64_t(frame)) != 0) {
        return false;
    }
    m_bFormatEnded = false;
    return true;
}

}  // namespace

std::unique_ptr<IPcmDecoder> OpenOggVorbisDecoder(std::vector<u8> bytes) {
    auto decoder = std::make_unique<OggVorbisDecoder>(std::move(bytes));
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

}  // namespace Engine::Audio
