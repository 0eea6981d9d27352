// The stream block table reader over arbitrary bytes: every input either gives its blocks or
// ends in the game's fatal assertion, never in a read past the input or the block array.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Core/Assert.h"
#include "vant/SoundStreamTable.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowFatal(const char*, int, const char*) { throw FatalStop{}; }

// An opened file over the fuzzer's bytes.
class BytesFile final : public Engine::IFileReader {
public:
    BytesFile(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}

    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_nSize); }
    u32 Read(void* dst, u32 n) override {
        const std::size_t left = m_nSize - m_nPos;
        const std::size_t count = n < left ? n : left;
        if (count > 0) std::memcpy(dst, m_pData + m_nPos, count);
        m_nPos += count;
        return u32(count);
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Assert::Handler installed = Assert::SetHandler(ThrowFatal);
    (void)installed;
    BytesFile file(data, size);
    try {
        cSoundStreamTableReader reader(&file);
        // Sized exactly as the caller sizes it, so ASan sees any write past the count.
        std::vector<cStreamBlock> blocks(std::size_t(reader.ReadHeader()));
        reader.ReadBlocks(blocks.data());
    } catch (const FatalStop&) {
    }
    return 0;
}
