/*
 * Runs a plug-in decoder over bytes held in memory and turns its output into signed 16-bit
 * samples. Create refuses a decoder whose header or format is outside what the conversion handles,
 * so Read can rely on a non-zero frame size. Reading goes through a scratch buffer in whole
 * frames, and m_Frame follows the decoder's position so that playback stops at the reported
 * length.
 */
#include "plugin/WavePcmDecoder.h"

#include <algorithm>

namespace Engine::Plugin {

namespace {

constexpr u32 kMinSampleRate = 1000;
constexpr u32 kMaxWaveSampleRate = 192000;
constexpr s32 kScratchBytes = 16 * 1024;

// 8-bit values 0, 128 and 255 become -32768, 0 and 32512; 16-bit ones are little-endian, so 34 12
// gives 0x1234.
s16 SampleFromBytes(const u8* bytes, s32 bytesPerSample) {
    if (bytesPerSample == 1) return s16((s32(bytes[0]) - 128) * 256);  // 8-bit samples are unsigned
    return s16(u16(bytes[0]) | u16(bytes[1]) << 8);
}

}  // namespace

WavePcmDecoder::WavePcmDecoder(SoundDecoderPtr decoder, std::vector<u8> bytes)
    : m_Stream(std::move(bytes)), m_Decoder(std::move(decoder)) {}

std::unique_ptr<Audio::IPcmDecoder> WavePcmDecoder::Create(SoundDecoderPtr decoder, std::vector<u8> bytes) {
    if (!decoder) return nullptr;
    std::unique_ptr<WavePcmDecoder> pcm(new WavePcmDecoder(std::move(decoder), std::move(bytes)));
    if (!pcm->Open()) return nullptr;
    return pcm;
}

bool WavePcmDecoder::Open() {
    m_Decoder->SetStream(&m_Stream);
    if (!m_Decoder->ParseHeader()) return false;
    const WAVEFORMATEX* format = m_Decoder->GetFormat();
    if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (format->nChannels < 1 || format->nChannels > 2) return false;
    if (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) return false;
    if (format->nSamplesPerSec < kMinSampleRate || format->nSamplesPerSec > kMaxWaveSampleRate) return false;
    m_BytesPerSample = format->wBitsPerSample / 8;
    m_FrameBytes = m_BytesPerSample * format->nChannels;
    // Frames must be packed without padding, because Read finds each sample by its byte size
    // alone.
    if (format->nBlockAlign != m_FrameBytes) return false;
    const s32 dataSize = m_Decoder->GetDataSize();
    if (dataSize < 0) return false;
    m_Format.channels = format->nChannels;
    m_Format.sampleRate = s32(format->nSamplesPerSec);
    m_LengthFrames = dataSize / m_FrameBytes;  // a trailing partial frame is not played
    m_Frame = 0;
    return m_Decoder->Seek(0);
}

s32 WavePcmDecoder::Read(s16* out, s32 maxFrames) {
    if (out == nullptr || maxFrames <= 0) return 0;
    // For 16-bit stereo a frame is 4 bytes, so one pass converts at most 4096 frames.
    const s32 scratchFrames = kScratchBytes / m_FrameBytes;
    m_Scratch.resize(std::size_t(scratchFrames) * m_FrameBytes);
    s32 framesDone = 0;
    while (framesDone < maxFrames && m_Frame < m_LengthFrames) {
        const s32 frames = s32(std::min<s64>({maxFrames - framesDone, m_LengthFrames - m_Frame, scratchFrames}));
        const s32 got = m_Decoder->Read(m_Scratch.data(), frames * m_FrameBytes);
        // A negative result counts as nothing read, and a trailing partial frame is dropped.
        const s32 gotFrames = std::clamp(got, 0, frames * m_FrameBytes) / m_FrameBytes;
        const s32 samples = gotFrames * m_Format.channels;
        for (s32 i = 0; i < samples; ++i) {
            out[std::size_t(framesDone) * m_Format.channels + i] = SampleFromBytes(&m_Scratch[std::size_t(i) * m_BytesPerSample], m_BytesPerSample);
        }
        framesDone += gotFrames;
        m_Frame += gotFrames;
        // A short read ends the loop, which would otherwise spin when the decoder returns nothing.
        if (gotFrames < frames) break;
    }
    return framesDone;
}

bool WavePcmDecoder::SeekFrame(s64 frame) {
    if (frame < 0 || frame > m_LengthFrames) return false;
    // The product is at most the data size, itself an s32, so the cast keeps its value.
    if (!m_Decoder->Seek(s32(frame * m_FrameBytes))) return false;
    m_Frame = frame;
    return true;
}

std::unique_ptr<Audio::IPcmDecoder> CreateWavePcmDecoder(const PluginHost& host, std::vector<u8> bytes) {
    return WavePcmDecoder::Create(host.CreateSoundDecoder(), std::move(bytes));
}

}  // namespace Engine::Plugin
