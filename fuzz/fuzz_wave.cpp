// Wave files from anywhere: the plug-in's parser, reads and seeks must never read outside the
// file, hang or crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cWaveDecoder.h"

namespace {

// The file's bytes as the engine would hand them over: reads, seeks and skips stop at its ends.
class BytesStream final : public Engine::IDecoderStream {
public:
    BytesStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(s32(std::min<size_t>(size, 0x7FFFFFFF))) {}
    s32 Read(void* buffer, s32 count) override {
        if (count <= 0) return 0;
        const s32 n = std::min(count, m_Size - m_Pos);
        if (n <= 0) return 0;
        std::memcpy(buffer, m_Data + m_Pos, size_t(n));
        m_Pos += n;
        return n;
    }
    s32 Tell() override { return m_Pos; }
    void Seek(s32 position) override { m_Pos = std::clamp(position, 0, m_Size); }
    void Skip(s32 count) override { Seek(s32(std::clamp<int64_t>(int64_t(m_Pos) + count, 0, m_Size))); }

private:
    const uint8_t* m_Data;
    s32 m_Size;
    s32 m_Pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BytesStream stream(data, size);
    Engine::ISoundStreamDecoder* decoder = new cWaveDecoder();
    decoder->SetStream(&stream);
    if (decoder->ParseHeader()) {
        const s32 dataSize = decoder->GetDataSize();
        if (dataSize < 0) __builtin_trap();
        (void)decoder->GetFormat()->nBlockAlign;
        uint8_t buffer[4096];
        // Read across the loop point a few times, from the start and from the middle.
        for (s32 count : {1, 7, 4096, 333}) {
            if (decoder->Read(buffer, count) != (dataSize > 0 ? count : 0)) __builtin_trap();
        }
        if (!decoder->Seek(dataSize / 2) || decoder->Seek(dataSize + 1) || decoder->Seek(-1)) __builtin_trap();
        decoder->Read(buffer, sizeof(buffer));
    }
    decoder->Release();
    return 0;
}
