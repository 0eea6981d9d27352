#pragma once
// The bytes of a whole sound file, handed to a decoder plug-in as its stream.
#include <vector>

#include "Engine/SoundDecoder.h"

namespace Engine::Plugin {

class MemoryDecoderStream final : public IDecoderStream {
public:
    // Streams are addressed by s32 positions: longer inputs are cut to what those can reach.
    explicit MemoryDecoderStream(std::vector<u8> bytes);

    s32 Read(void* buffer, s32 count) override;
    s32 Tell() override { return m_Pos; }
    void Seek(s32 position) override;
    void Skip(s32 count) override;

    s32 Size() const { return m_Size; }

private:
    std::vector<u8> m_Bytes;
    s32 m_Size = 0;
    s32 m_Pos = 0;
};

}  // namespace Engine::Plugin
