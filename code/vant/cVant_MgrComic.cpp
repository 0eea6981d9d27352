// The game manager's comic-script entry points. The loads run on the resource loader thread
// while the scene waits for the loader to be idle; the comic script manager is the readers'
// sink (cut-in counts and ids, load requests).
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ComicScriptFile.h"
#include "Core/CutInFile.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cFVT.h"
#include "Core/cFileBytes.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

// Loading a comic has two stages: the script or cut-in file is read at once into its data object,
// and the pictures and sounds it names are then pushed to the comic script manager as requests. A
// race loads one runner per check point and a story uses two, and both finish with the cut-ins.
// The manager must exist first, runners must be created before a comic is loaded into one, and the
// cut-in list is built after the scripts, which report their cut-ins to the manager.
const char kNoManager[] = "クラスがありません";
const char kCannotOpen[] = "ファイルが開けませんでした";

Engine::IFileAccess* Files() { return cGlobalAccess::GetApp()->GetFileAccess(); }

}  // namespace

// An existing manager is refused, not replaced, so its pointer is not lost. The nothrow new gives
// null on failure, which the second check catches.
void cVant_Mgr::CreateComicMgr() {
    VANT_ASSERT(m_pComicScriptMgr == nullptr, "既に実体があります");
    m_pComicScriptMgr = new (std::nothrow) cComicScriptMgr(this);
    VANT_ASSERT(m_pComicScriptMgr != nullptr, "構築失敗");
}

void cVant_Mgr::LoadCourseComics() {
    cComicRaceQuery* course = cComicRaceQuery::Get();
    const s32 count = course->GetCheckPointCount(this);
    // The runner index is the check point index, so there are as many runners as check points.
    // With comics 5, -1 and 7, runners 0 and 2 are loaded and runner 1 is not.
    CreateComicScripts(count);
    // A check point without a comic leaves its runner empty.
    for (s32 i = 0; i < count; ++i) {
        const s32 number = course->GetCheckPointComic(this, i);
        if (number >= 0) LoadComic(i, number);
    }
    LoadCutIns();
}

void cVant_Mgr::LoadStoryComic() {
    CreateComicScripts(2);
    LoadComic(0, 999);
    LoadCutIns();
}

void cVant_Mgr::CreateComicScripts(s32 count) {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, "マネージャーが存在しません");
    m_pComicScriptMgr->CreateScripts(count);
}

// Does nothing when there is no manager, unlike the loading calls, which stop.
void cVant_Mgr::ReleaseComicScript(s32 runner) {
    if (m_pComicScriptMgr) m_pComicScriptMgr->ReleaseScript(runner);
}

void cVant_Mgr::LoadComic(s32 runner, s32 number) {
    COMIC_DATA* data = GetComicData(runner);
    // Load fills data first, because the requests are made from the names and counts it then
    // holds.
    ComicScriptFile::Load(Files(), runner, number, data, m_pComicScriptMgr);
    RequestComicResources(data, m_pComicScriptMgr);
}

// Each request is given a slot that belongs to data, such as the address of a sound's m_pSound, so
// data must outlive the requests.
void cVant_Mgr::RequestComicResources(COMIC_DATA* data, cComicLoadSink* sink) {
    cRenderParam param;
    param.SetKind(1);
    for (s32 i = 0; i < data->GetTextureCount(); ++i) {
        sink->PushRequest(
            new cResRequest(ComicScriptFile::kFolder, data->GetTextureName(i), param, data->GetTextureSlot(i)));
    }
    for (s32 i = 0; i < data->GetSoundEffectCount(); ++i) {
        SE_INFO* sound = data->GetSoundEffect(i);
        sink->PushRequest(new cResRequest(ComicScriptFile::kFolder, sound->m_pName, &sound->m_pSound,
                                          data->GetSoundEffectChannels(i)));
    }
    for (s32 i = 0; i < data->GetBgmCount(); ++i) {
        cBgmPlayer* music = data->GetBgm(i);
        sink->PushRequest(new cResRequest(ComicScriptFile::kMusicFolder, music->GetName(), music->GetStreamSlot()));
    }
}

COMIC_DATA* cVant_Mgr::GetComicData(s32 runner) {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, kNoManager);
    return m_pComicScriptMgr->GetScriptData(runner);
}

void cVant_Mgr::LoadCutIns() {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, kNoManager);
    // The list is built before it is fetched, and the files are read before the requests, which
    // need the face and voice numbers from them.
    m_pComicScriptMgr->BuildCutIns();
    LoadCutInFiles(Files(), m_pComicScriptMgr->GetCutInList());
    RequestCutInResources(m_pComicScriptMgr->GetCutInList(), m_pComicScriptMgr);
}

void cVant_Mgr::LoadCutInFiles(Engine::IFileAccess* files, cFVT* list) {
    files->SetCurrentFolder(CutInFile::kFolder);
    for (s32 i = 0; i < list->GetCount(); ++i) {
        char fileName[32];
        // Id 7 gives "007.fvt"; a longer id is not cut, so 1234 gives "1234.fvt".
        std::snprintf(fileName, sizeof fileName, "%03d.fvt", list->GetId(i));
        const Assert::cReadingFile reading(CutInFile::kFolder, fileName);
        Engine::IFileReader* file = files->OpenFile(fileName);
        // Refused before anything is read from it.
        VANT_ASSERT(file != nullptr, kCannotOpen);
        cFileBytes bytes;
        bytes.Load(file, fileName);
        // The parse below works on bytes, so the file can be released already.
        file->Release();
        ReadCutInFile(list->GetItem(i), bytes);
    }
}

void cVant_Mgr::ReadCutInFile(cFVTItem* item, cFileBytes& reader) {
    char signature[CutInFile::kSignatureSize] = {};
    reader.ReadBytes(signature, CutInFile::kSignatureSize);
    VANT_ASSERT(std::memcmp(signature, CutInFile::kSignature, CutInFile::kSignatureSize) == 0, kCannotOpen);
    const s16 face = reader.ReadS16();
    const u8 kind = reader.ReadU8();
    const s16 voice = reader.ReadS16();
    const s16 length = reader.ReadS16();
    // Zero or less means no text. Returning here also keeps a negative length out of the size sum
    // below, where -2 would turn into a huge size.
    if (length <= 0) {
        item->Setup(face, kind, voice, length, nullptr);
        return;
    }
    // The text and its terminator.
    std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(length) + 1]());
    VANT_ASSERT(text != nullptr, "構築失敗");
    // A length of 10 reads 11 bytes. The buffer is freed on return, so the pointer given to Setup
    // is valid only during that call.
    reader.ReadBytes(text.get(), u32(length) + 1);
    item->Setup(face, kind, voice, length, text.get());
}

void cVant_Mgr::RequestCutInResources(cFVT* list, cComicLoadSink* sink) {
    cRenderParam param;
    param.SetKind(1);
    for (s32 i = 0; i < list->GetCount(); ++i) {
        cFVTItem* item = list->GetItem(i);
        char fileName[32];
        // Only a negative number means no face; 0 is a real one and gives "FACE000.bmp".
        if (item->GetFaceNo() >= 0) {
            std::snprintf(fileName, sizeof fileName, "FACE%03d.bmp", item->GetFaceNo());
            sink->PushRequest(new cResRequest(CutInFile::kFolder, fileName, param, item->GetFaceSlot()));
        }
        if (item->GetVoiceNo() >= 0) {
            std::snprintf(fileName, sizeof fileName, "VO%04d.wav", item->GetVoiceNo());
            sink->PushRequest(new cResRequest(CutInFile::kFolder, fileName, param, item->GetVoiceSlot()));
        }
    }
}
