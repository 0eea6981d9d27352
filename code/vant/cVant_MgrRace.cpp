// The race of the game manager: its build, the load requests of its trains, music and sounds,
// and its teardown; then what the manager hands on to the race's CPU driver and train sound
// manager. They exist from the race build to the race teardown; a call outside a race is a
// fault of the caller.
#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/cPlayerInput.h"
#include "vant/cCPUTrain.h"
#include "vant/cTrainSE.h"
#include "vant/cTrainSoundTap.h"
#include "vant/cVant_Mgr.h"

// EndRace sets the pointer back to null, so the forwarders below go through this check instead of
// using m_pTrainSE directly.
cTrainSE* cVant_Mgr::RequireTrainSE() {
    VANT_ASSERT(m_pTrainSE != nullptr, "ポインタがNULLです");
    return m_pTrainSE;
}

void cVant_Mgr::CpuDrive(s32 train, f32 dt) {
    VANT_ASSERT(m_pCpuTrain != nullptr, "ポインタがNULLです");
    m_pCpuTrain->Drive(train, dt);
}

// Needs the train sound manager as well as the flag: the fade goes through RequireTrainSE, so this
// may only be called while a race stands. The fade time of 0 leaves no gradual fade.
void cVant_Mgr::HideRaceDisplay() {
    m_nStateFlags |= kStateDisplayHidden;
    FadeOutTrainSE(0.0f);
}

void cVant_Mgr::CreateTrainSE() { RequireTrainSE()->Create(); }

void cVant_Mgr::StartTrainSE() { RequireTrainSE()->Start(); }

void cVant_Mgr::FadeOutTrainSE(f32 time) { RequireTrainSE()->FadeOut(time); }

void cVant_Mgr::SetTrainSEFlag(s32 train, u32 bits, u8 on) { RequireTrainSE()->SetFlag(train, bits, on); }

void cVant_Mgr::SetTrainSEListener(Engine::Math::Vector3D position) { RequireTrainSE()->SetListener(position); }

void cVant_Mgr::PlayTrainSE(s32 train, s32 sound, f32 volume, f32 fadeTime) {
    RequireTrainSE()->PlaySE(train, sound, volume, fadeTime);
}

// A sound tap, when set, takes the call in place of the sound manager, not in addition to it. The
// manager is then neither called nor checked for null. UpdateTrainSE3D chooses the same way, so
// the start of a sound and its later updates reach the same receiver as long as the tap is not
// changed in between.
void cVant_Mgr::PlayTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    if (m_pTrainSoundTap != nullptr) {
        m_pTrainSoundTap->PlaySE3D(position, train, sound, volume, fadeTime);
        return;
    }
    RequireTrainSE()->PlaySE3D(position, train, sound, volume, fadeTime);
}

// Streams bypass the tap: even with one set, this call goes to the sound manager and needs it to
// exist.
void cVant_Mgr::PlayTrainStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume,
                                  f32 fadeTime) {
    RequireTrainSE()->PlayStream3D(position, train, stream, volume, fadeTime);
}

void cVant_Mgr::SetTrainStreamBlock(s32 train, s32 stream, s32 block) {
    RequireTrainSE()->SetStreamBlock(train, stream, block);
}

void cVant_Mgr::StopTrainStream(s32 train, s32 stream) { RequireTrainSE()->StopStream(train, stream); }

void cVant_Mgr::UpdateTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    if (m_pTrainSoundTap != nullptr) {
        m_pTrainSoundTap->UpdateSE3D(position, train, sound, volume, fadeTime);
        return;
    }
    RequireTrainSE()->UpdateSE3D(position, train, sound, volume, fadeTime);
}

void cVant_Mgr::UpdateTrainSE(f32 dt) { RequireTrainSE()->Update(dt); }

// ---- the race build, its load requests and its teardown ----

namespace {

const char kRaceModelFolder[] = "Vant/Model";
const char kRaceImageFolder[] = "Vant/Img";
const char kRaceSoundFolder[] = "Vant/SE";
const char kMusicFolder[] = "Vant/BGM";
const char kFontFolder[] = "Font";
const char kStationFont[] = "StationFont2-48.sff";
constexpr u32 kRaceLoaderPollMs = 10;

// Every request of the race uses the same render setting.
cRenderParam RaceRenderParam() { return cRenderParam(); }

// Has no null check, so the application must exist before any of the Push helpers is used.
// WaitLoaderIdle does its own lookup because it accepts a missing application.
CResourceManager* Loader() { return cGlobalAccess::GetApp()->GetResourceManager(); }

// The request is given the address of the slot, not a model, and nothing here waits for the load.
// Code that reads the slot must not count on it being filled when this returns.
void PushModel(const char* file, Engine::IModelData** slot) {
    Loader()->Push(new cResRequest(kRaceModelFolder, file, RaceRenderParam(), slot));
}

void PushImage(const char* file, Engine::ITexture** slot) {
    Loader()->Push(new cResRequest(kRaceImageFolder, file, RaceRenderParam(), slot));
}

void PushStream(const char* file, Engine::IAudioStream** slot) {
    Loader()->Push(new cResRequest(kRaceSoundFolder, file, RaceRenderParam(), slot));
}

// A name of the formation record that may be missing; the request is made regardless and a
// missing file fails in the loader.
const char* NameOrEmpty(const char* name) { return name ? name : ""; }

}  // namespace

void cVant_Mgr::BuildRace() {
    // A non-null m_pMapData counts as a race already built, so EndRace has to come between two
    // builds. The build makes no load requests itself; those are made by RequestRaceResources and
    // RequestRaceSounds.
    VANT_ASSERT(m_pMapData == nullptr, "既に構築されています");
    CreateCourseData();
    CreateTrainStreams();
    CreateCpuRouteMgr();
    CreateComicMgr();
    ResetViews();
    CreateSkyDoom();
    CreatePlayerInput();
    CreateTrainSoundMgr();
    CreateStationFont();
    SetBgmVolume(100.0f, 0.0f);
}

void cVant_Mgr::CreateStationFont() {
    CApplication* app = cGlobalAccess::GetApp();
    // CreateFont is given only the file name, so the current folder must point at the fonts first.
    app->GetFileAccess()->SetCurrentFolder(kFontFolder);
    // A font left from an earlier call is released before its pointer is overwritten, so calling
    // this again does not leak a reference. If the creation fails, the pointer stays null and the
    // options are skipped.
    if (m_pStationFont) m_pStationFont->Release();
    m_pStationFont = app->GetRenderer()->CreateFont(kStationFont, "tga", 0x400, 1, 0x100);
    if (m_pStationFont) {
        m_pStationFont->SetFontOption(1);
        m_pStationFont->SetSize(28);
    }
}

void cVant_Mgr::RequestRaceResources() {
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        RequestTrainResources(i);
    }
    // These two models are shared by the race and requested once, after the loop over the trains.
    PushModel("arc00.smf", GetArcModel());
    PushModel("WheelFire00.smf", GetWheelFireModel());
}

// Queues the models, lamp pictures and sound streams of train i, each aimed at the slot with the
// matching index. It reads the formation record and, for the option parts, the map data, so both
// must be filled in beforehand.
void cVant_Mgr::RequestTrainResources(s32 i) {
    cFormationInfo* info = GetFormationInfo(i);
    for (s32 kind = 0; kind < kCarKindCount; ++kind) {
        PushModel(NameOrEmpty(info->m_Kind[kind].m_pBodyModel), GetCarBodyModel(i, kind));
    }
    for (s32 kind = 0; kind < kCarKindCount; ++kind) {
        PushModel(NameOrEmpty(info->m_Kind[kind].m_pCollisionModel), GetCarCollisionModel(i, kind));
    }
    PushModel(NameOrEmpty(info->m_pBogieModel), GetBogieModel(i));
    PushModel("Track_Drift.smf", GetTrackDriftModel(i));
    PushModel("Track_Out.smf", GetTrackOutModel(i));
    // The count comes from the formation record and the slots are fixed in number, so entries
    // beyond kExtraModelSlots are ignored. The head light and tail lamp loops are capped in the
    // same way.
    for (s32 j = 0; j < info->m_ExtraCount && j < kExtraModelSlots; ++j) {
        PushModel(NameOrEmpty(info->m_ppExtraModel[j]), GetCarExtraModel(i, j));
    }
    // Without map data or a suffix the name keeps its last underscore: a formation named "abc"
    // gives "abc_0_.smf" for k = 0.
    const char* suffix = (m_pMapData && m_pMapData->m_pCarSuffix) ? m_pMapData->m_pCarSuffix : "";
    // Runs over all the slots, not over a count in the formation record, so a request is made even
    // for a part the train does not have.
    for (s32 k = 0; k < kOptionPartModelSlots; ++k) {
        char name[cResRequest::kNameSize];
        std::snprintf(name, sizeof(name), "%s_%d_%s.smf", NameOrEmpty(info->m_pName), k, suffix);
        PushModel(name, GetOptionPartModel(i, k));
    }
    // Both pictures of a light share the index j, one in table A and one in table B. Two head
    // lights therefore make four requests.
    for (s32 j = 0; j < info->m_HeadLightCount && j < kHeadLightSlots; ++j) {
        PushImage(NameOrEmpty(info->m_pHeadLight[j].m_pPictureA), GetTrainTableA(i, j));
        PushImage(NameOrEmpty(info->m_pHeadLight[j].m_pPictureB), GetTrainTableB(i, j));
    }
    for (s32 k = 0; k < info->m_TailLampCount && k < kTailLampSlots; ++k) {
        PushImage(NameOrEmpty(info->m_pTailLamp[k].m_pPictureA), GetTrainTableC(i, k));
        PushImage(NameOrEmpty(info->m_pTailLamp[k].m_pPictureB), GetTrainTableD(i, k));
        PushModel(NameOrEmpty(info->GetTailLampModel(k)), GetTailLampModel(i, k));
    }
    PushStream(NameOrEmpty(info->m_pRunStream), GetTrainStream(i, 0));
    PushStream("Bridge_Run.ogg", GetTrainStream(i, 7));
    PushStream("humikiri.ogg", GetTrainStream(i, 8));
    PushStream(NameOrEmpty(info->m_pStream1), GetTrainStream(i, 1));
    // The stem gets a two-digit number from 00 to 04 and fills stream slots 2 to 6. With the run
    // stream in 0, m_pStream1 in 1, the bridge in 7 and "humikiri.ogg" in 8, slots 0 to 8 are each
    // requested once; a further stream needs a new number.
    for (s32 k = 0; k < 5; ++k) {
        char name[cResRequest::kNameSize];
        std::snprintf(name, sizeof(name), "%s%02d.ogg", NameOrEmpty(info->m_pNotchStem), k);
        PushStream(name, GetTrainStream(i, 2 + k));
    }
}

void cVant_Mgr::RequestRaceSounds(CResourceManager* loader) {
    // The position in this table decides the slot: "BREAKE_OUT00.wav" at index 5 goes to
    // kFirstRaceSoundSlot + 5. Reordering the names changes which file a slot holds, and the table
    // needs at least kRaceSoundSlots entries.
    static const char* const kRaceSounds[] = {"BREAKE.wav",       "HURANGE.wav",      "clash00.wav",
                                              "clash01.wav",      "clash02.wav",      "BREAKE_OUT00.wav",
                                              "BREAKE_OUT01.wav", "BREAKE_OUT02.wav"};
    const char* music = (m_pMapData && m_pMapData->m_pBgmName) ? m_pMapData->m_pBgmName : "";
    loader->Push(new cResRequest(kMusicFolder, music, RaceRenderParam(), GetBgmSlot()));
    for (s32 k = 0; k < kRaceSoundSlots; ++k) {
        // Unlike the other requests, these also carry the train count, so m_nTrainCount must be
        // set before the sounds are requested.
        loader->Push(new cResRequest(kRaceSoundFolder, kRaceSounds[k], RaceRenderParam(),
                                     GetSoundSlot(kFirstRaceSoundSlot + k), m_nTrainCount));
    }
}

// The loader may still carry out a comic release (kind 12) queued during the race: it works on
// the comic script manager that the teardown destroys, so the teardown waits for it first.
void cVant_Mgr::WaitLoaderIdle() {
    CApplication* app = cGlobalAccess::GetApp();
    CResourceManager* loader = app ? app->GetResourceManager() : nullptr;
    // Blocks the calling thread, looking again every 10 ms, with no time limit. It returns at once
    // if there is no application or loader.
    while (loader && loader->IsBusy()) {
        Sleep(kRaceLoaderPollMs);
    }
}

void cVant_Mgr::EndRace() {
    // Has to stay first: the steps below also release the slots whose addresses were handed to the
    // loader in the requests.
    WaitLoaderIdle();
    for (s32 s = 0; s < m_nScreenCount && s < kScreenMax; ++s) {
        if (m_pScreenScene[s]) m_pScreenScene[s]->Reset();
    }
    m_Scene3DHolder.Clear();
    m_Scene3DHolder.SetScene3D(nullptr);
    if (m_pGameObjMgr) m_pGameObjMgr->Release();
    SetReplay(nullptr);
    // The music is stopped while its stream is still held; ReleaseRaceSlots below gives up that
    // reference.
    StopBgm();
    ReleaseTrainStates();
    ReleaseRaceSlots();
    ReleaseRaceSounds();
    ReleaseCourseData();
    if (m_pCpuTrain) {
        // The routes are released through the driver, so this must come before the delete.
        m_pCpuTrain->ReleaseRoutes();
        delete m_pCpuTrain;
        m_pCpuTrain = nullptr;
    }
    ReleaseComicScripts();
    DestroyComicScriptMgr();
    ReleaseSkyDoom();
    delete m_pPlayerInput;
    m_pPlayerInput = nullptr;
    if (m_pTrainSE) {
        m_pTrainSE->Release();
        delete m_pTrainSE;
        // From here on the sound forwarders fail the check in RequireTrainSE, so no later step may
        // play or fade a train sound.
        m_pTrainSE = nullptr;
    }
    if (m_pStationFont) {
        m_pStationFont->Release();
        m_pStationFont = nullptr;
    }
    SetChkStation(nullptr);
}

void cVant_Mgr::ReleaseRaceSlots() {
    ReleaseModelSlots();
    ReleaseLampSlots();
    if (m_pBgm) {
        m_pBgm->Release();
        m_pBgm = nullptr;
    }
    ReleaseTrainStreams();
}

// Covers the same slot range that RequestRaceSounds fills and leaves sound slots outside it alone.
// A slot may be empty, and a released one is set to null so that a second pass skips it.
void cVant_Mgr::ReleaseRaceSounds() {
    for (s32 k = 0; k < kRaceSoundSlots; ++k) {
        Engine::ISoundEffect** slot = GetSoundSlot(kFirstRaceSoundSlot + k);
        if (*slot) {
            (*slot)->Release();
            *slot = nullptr;
        }
    }
}

void cVant_Mgr::ResetViews() {
    // Goes by reference so that the slots themselves are reset, not copies, and covers the whole
    // array whatever the number of screens in use.
    for (cViewSlot& slot : m_ViewSlot) {
        slot.m_nViewKind = 0;
        slot.m_Camera.Reset();
    }
}
