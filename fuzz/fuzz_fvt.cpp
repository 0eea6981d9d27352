// The cut-in file reader over arbitrary bytes: every input either fills the item or ends in
// the game's fatal assertion, never in a read past the input or the item's text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Assert.h"
#include "Core/CutInFile.h"
#include "Core/cFileBytes.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowFatal(const char*, int, const char*) { throw FatalStop{}; }

class BytesFile final : public Engine::IFileReader {
public:
    BytesFile(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_nSize); }
    u32 Read(void* dst, u32 n) override {
        const std::size_t count = n < m_nSize - m_nPos ? n : m_nSize - m_nPos;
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
    cFileBytes bytes;
    cFVTItem item;
    try {
        bytes.Load(&file, "001.fvt");
        CutInFile::Read(bytes, &item);
        if (item.GetText()) (void)std::strlen(item.GetText());
    } catch (const FatalStop&) {
    }
    return 0;
}
