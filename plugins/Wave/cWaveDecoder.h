#pragma once
// Decoder of RIFF/WAVE integer-PCM files for the engine's sound streams.
#include "Engine/SoundDecoder.h"

class cWaveDecoder final : public Engine::ISoundStreamDecoder {
public:
    cWaveDecoder();

    void Release() override;
    void SetStream(Engine::IDecoderStream* pStream) override;
    bool ParseHeader() override;
    const Engine::WAVEFORMATEX* GetFormat() const override;
    s32 Read(void* pBuffer, s32 nCount) override;
    bool Seek(s32 nPosition) override;
    s32 GetDataSize() const override;

private:
    ~cWaveDecoder() override = default;

    void ResetParse();
    bool ReadExactly(void* pBuffer, s32 nCount);
    bool ReadChunkId(char (&id)[5]);
    bool ReadU32(u32& nValue);
    bool SkipExactly(u64 nCount);
    bool ReadFormatChunk(u32 nBodySize);
    bool ReadDataChunk(u32 nBodySize);
    s64 DataOffset();

    Engine::IDecoderStream* m_pStream;  // borrowed from the engine
    Engine::WAVEFORMATEX m_Format;
    s32 m_nDataStart;                   // stream position of the first sample byte
    s32 m_nDataSize;                    // sample bytes the stream really holds
};
