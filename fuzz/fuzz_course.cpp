// The course map file reader over arbitrary bytes: every input either fills the course record
// or ends in the game's fatal assertion, never in a read past the input or a record's buffers,
// and whatever was read is freed with the course. Course models are stand-ins.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Assert.h"
#include "vant/cVant_Mgr.h"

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

class StubModel final : public Engine::IModelData {
public:
    s32 Release() override {
        delete this;
        return 0;
    }
    s32 AddRef() override { return 2; }
};

Engine::IModelData* LoadStub(void*, const char* name) {
    // Every other name fails to load, so both kinds of model entry are exercised.
    return (name[0] & 1) ? new StubModel : nullptr;
}

}  // namespace

// The first byte picks the version (as the header's version text would); the rest are the
// ten sections. The header itself is a plain compare.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Assert::Handler installed = Assert::SetHandler(ThrowFatal);
    (void)installed;
    if (size < 1) return 0;
    cVant_Mgr manager(nullptr);
    manager.SetCourseModelLoader(LoadStub, nullptr);
    manager.SetScreenCount(1 + (data[0] >> 7));
    manager.CreateCourseData();
    manager.CreateSkyDoom();
    BytesFile file(data + 1, size - 1);
    try {
        manager.ReadCourseSections(&file, (data[0] & 1) ? 101 : 1);
    } catch (const FatalStop&) {
    }
    manager.ReleaseSkyDoom();
    manager.ReleaseCourseData();
    return 0;
}
