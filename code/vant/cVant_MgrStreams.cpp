// The game manager's read of the train streams' play-block tables while a race is loaded.
#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/SoundStreamTable.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kStreamFolder[] = "Vant/SE";

void ReadStreamTable(Engine::IFileAccess* files, const char* name, cTrainStream* stream) {
    Engine::IFileReader* file = files->OpenFile(name);
    VANT_ASSERT(file != nullptr, "ファイルが読み込めませんでした");
    struct Closer {
        Engine::IFileReader* f;
        ~Closer() { f->Release(); }
    } closer{file};
    cSoundStreamTableReader reader(file);
    const s8 count = reader.ReadHeader();
    delete[] stream->m_pBlock;
    stream->m_pBlock = count > 0 ? new (std::nothrow) cStreamBlock[size_t(count)] : nullptr;
    VANT_ASSERT(count == 0 || stream->m_pBlock != nullptr, "構築失敗");
    stream->m_nBlockCount = count;
    reader.ReadBlocks(stream->m_pBlock);
}

}  // namespace

void cVant_Mgr::LoadTrainStreams() {
    Engine::IFileAccess* files = cGlobalAccess::GetApp()->GetFileAccess();
    files->SetCurrentFolder(kStreamFolder);
    for (s32 t = 0; t < m_nTrainCount; ++t) {
        for (s32 k = 0; k < kStreamsPerTrain; ++k) {
            char name[64];
            std::snprintf(name, sizeof(name), "TrainStream%03d.sst", k);
            const char* own = GetFormationInfo(t)->m_pStream1Blocks;
            ReadStreamTable(files, (k == 1 && own) ? own : name, GetTrainStreamSlot(t, k));
        }
    }
}
