// The course map file reader over arbitrary bytes: every input either fills the course record
// or ends in the game's fatal assertion, never in a read past the input or a record's buffers,
// and whatever was read is freed with the course. Course models are stand-ins.
#include "FuzzBytesFile.h"
#include "vant/cVant_Mgr.h"

namespace {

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
    InstallFatalThrow();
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
