#pragma once
// Wave sounds for the mixer: the "Wave.ssp" plug-in's decoder over the file's bytes, turned
// into the engine's PCM decoder (interleaved signed 16-bit frames).
#include <memory>
#include <vector>

#include "audio/PcmDecoder.h"
#include "plugin/MemoryDecoderStream.h"
#include "plugin/PluginHost.h"

namespace Engine::Plugin {

class WavePcmDecoder final : public Audio::IPcmDecoder {
public:
    // Null when the bytes are not a wave file the mixer can play: integer PCM of 8 or 16 bits,
    // one or two channels, a sensible rate.
    static std::unique_ptr<Audio::IPcmDecoder> Create(SoundDecoderPtr decoder, std::vector<u8> bytes);

    Audio::PcmFormat GetFormat() const override { return m_Format; }
    s64 GetLengthFrames() const override { return m_LengthFrames; }
    // Stops at the end of the data: the plug-in itself would loop forever, so a sound played
    // once (or a stream's own loop) ends by the length the plug-in reports.
    s32 Read(s16* out, s32 maxFrames) override;
    bool SeekFrame(s64 frame) override;

private:
    WavePcmDecoder(SoundDecoderPtr decoder, std::vector<u8> bytes);
    bool Open();

    MemoryDecoderStream m_Stream;  // declared first: the decoder borrows it until it is released
    SoundDecoderPtr m_Decoder;
    Audio::PcmFormat m_Format;
    s32 m_BytesPerSample = 0;
    s32 m_FrameBytes = 0;
    s64 m_LengthFrames = 0;
    s64 m_Frame = 0;
    std::vector<u8> m_Scratch;
};

// A wave decoder from the plug-ins of the host over a file's bytes; null when none fits.
std::unique_ptr<Audio::IPcmDecoder> CreateWavePcmDecoder(const PluginHost& host, std::vector<u8> bytes);

// A wave decoder from "Wave.ssp" beside the program (loaded on first use); null when the
// plug-in is missing or the bytes are not a wave file. The decoder registry's default "Wave".
std::unique_ptr<Audio::IPcmDecoder> CreateWaveFromDefaultHost(std::vector<u8> bytes);

}  // namespace Engine::Plugin
