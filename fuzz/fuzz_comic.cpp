// The comic script reader over arbitrary bytes: every input either fills the script's records
// and queues its loads or ends in the game's fatal assertion, never in a read past the input,
// a record or a command's operands.
#include "FuzzBytesFile.h"
#include "Core/ComicCodes.h"
#include "Core/ComicScriptFile.h"
#include "Core/cResRequest.h"
#include "vant/cVant_Mgr.h"

namespace {

// The fuzzer's bytes as the one file "Vant/Comic/Comic001.bin".
class BytesFiles final : public Engine::IFileAccess {
public:
    // A file over the bytes that the reader closes (and so deletes) when done.
    class File final : public BytesFile {
    public:
        using BytesFile::BytesFile;
        s32 Release() override {
            delete this;
            return 0;
        }
    };

    BytesFiles(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char*) override {}
    Engine::IFileReader* OpenFile(const char*) override { return new File(m_pData, m_nSize); }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
};

class Sink final : public cComicLoadSink {
public:
    void CountCutIn() override {}
    void CollectCutInIds(s32, s32*) override {}
    void PushRequest(cResRequest* request) override { delete request; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFiles files(data, size);
    Sink sink;
    COMIC_DATA script;
    try {
        ComicScriptFile::Load(&files, 0, 1, &script, &sink);
        cVant_Mgr::RequestComicResources(&script, &sink);
        // What the runner reads of every command stays within what the command carries.
        for (s32 i = 0; i < script.GetCommandCount(); ++i) {
            const COMIC_CMD* command = script.GetCommand(i);
            for (s32 k = 0; k < GetComicOperandCount(command->GetCode()); ++k) (void)command->GetOperand(k);
        }
    } catch (const FatalStop&) {
    }
    return 0;
}
