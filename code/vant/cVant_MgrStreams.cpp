// The game manager's read of the train streams' play-block tables while a race is loaded.
#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/SoundStreamTable.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kStreamFolder[] = "Vant/SE";
const char kStreamsNotFound[] = "ファイルが読み込めませんでした";

// Releases the opened table however the read ends.
class cOpenedTable {
public:
    explicit cOpenedTable(Engine::IFileReader* file) : m_pFile(file) {}
    ~cOpenedTable() {
        if (m_pFile) m_pFile->Release();
    }
    cOpenedTable(const cOpenedTable&) = delete;
    cOpenedTable& operator=(const cOpenedTable&) = delete;

    Engine::IFileReader* Get() const { return m_pFile; }

private:
    Engine::IFileReader* m_pFile;
};

// The table of stream k of a train: the formation's own for the compressor (stream 1), the
// shared "TrainStream%03d.sst" of the stream's number for all others.
const char* StreamTableName(const cFormationInfo* info, s32 stream, char* buffer, size_t size) {
    if (stream == 1) {
        return info->m_pStream1Blocks;
    }
    std::snprintf(buffer, size, "TrainStream%03d.sst", stream);
    return buffer;
}

}  // namespace

void cVant_Mgr::LoadTrainStreams() {
    VANT_ASSERT(m_pTrainStream != nullptr, "パラメーターがNULLです");
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    Engine::IFileAccess* files = app->GetFileAccess();
    VANT_ASSERT(files != nullptr, "ポインタがNULLです");
    files->SetCurrentFolder(kStreamFolder);
    for (s32 t = 0; t < m_nTrainCount; ++t) {
        const cFormationInfo* info = GetFormationInfo(t);
        for (s32 k = 0; k < kStreamsPerTrain; ++k) {
            char buffer[32];
            const char* name = StreamTableName(info, k, buffer, sizeof buffer);
            // A formation without a compressor table opens nothing, like a missing file.
            VANT_ASSERT(name != nullptr, kStreamsNotFound);
            const Assert::cReadingFile reading(kStreamFolder, name);
            cOpenedTable file(files->OpenFile(name));
            VANT_ASSERT_FILE(file.Get() != nullptr, kStreamFolder, name);
            ReadTrainStreamFile(t, k, file.Get());
        }
    }
}

void cVant_Mgr::ReadTrainStreamFile(s32 train, s32 stream, Engine::IFileReader* reader) {
    cSoundStreamTableReader table(reader);
    ReadTrainStreamBlocks(train, stream, &table);
}

void cVant_Mgr::ReadTrainStreamBlocks(s32 train, s32 stream, cSoundStreamTableReader* reader) {
    cTrainStream* slot = GetTrainStreamSlot(train, stream);
    VANT_ASSERT(slot != nullptr, "パラメーターがNULLです");
    const s8 count = reader->ReadHeader();
    // A table read twice keeps its first blocks and their count.
    VANT_ASSERT(slot->m_pBlock == nullptr, "既に実体があります");
    slot->m_nBlockCount = count;
    slot->CreateBlocks();
    reader->ReadBlocks(slot->m_pBlock);
}
