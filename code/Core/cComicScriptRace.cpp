// The commands by which a story script takes part in the race: it starts and ends the race,
// plays the race display's signal and finish banner, holds trains on speed curves, sets train
// and CPU-driver flags and behaviours, changes tracks, puts a train on a rail, switches view 0's
// camera to the comic camera or an event camera and tweens its angles, slows the game down,
// runs the replay, starts and stops other scripts, unlocks story content and saves, and moves
// parts of the trains. None of them waits: each advances, and the next command runs in the same
// frame. What the race display, the station captions, the camera states and the formations do
// goes through the race query (Core/cComicRaceQuery.h), one call per operation.
#include <iterator>

#include "Core/Assert.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr u32 kRaceSpeedFlags[cComicScript::kSpeedTweenCount] = {COMIC_FLG_SPEED0, COMIC_FLG_SPEED1, COMIC_FLG_SPEED2};
constexpr s32 kCameraModeFollow = 0;
constexpr s32 kCameraModeComic = 10;
constexpr s32 kScriptedTrains = 3;  // the speed flags and tweens cover trains 0..2
constexpr s32 kMarkerData = 0;      // anime data slot, anime and pattern of the bogie markers
constexpr s16 kMarkerAnime = 0;
constexpr s16 kMarkerPattern = 66;
constexpr s32 kBogieMatrixFront = 1;  // "TRACK0_POS"
constexpr s32 kBogieMatrixRear = 3;   // "TRACK1_POS"
constexpr s32 kCarPartMesh = 5;
constexpr s32 kCameraPathsForKind5 = 3;
constexpr f32 kHutaTime = 60.0f;
constexpr s32 kHutaEasing = 2;

// Event-camera kinds by the command's operands.
constexpr s32 kEventCameraKinds[] = {0, 1, 2, 7, 8, 9, 3, 13};
constexpr s32 kEventCameraKindPaths = 8;  // kind 5 on a course with more than three camera paths
constexpr s32 kEventTargetKinds[] = {0, 1, 3, 4, 5, 2, 6};

// km/h to the internal speed unit, in double as the drive model does.
f32 KmhToSpeed(f32 kmh) { return f32(f64(kmh) / 60.0 * f64(1.11f)); }

void RequireScriptedTrain(s32 t) { VANT_ASSERT(t >= 0 && t < kScriptedTrains, "エラー"); }

}  // namespace

// Forwarders ---------------------------------------------------------------------------------

void cComicScript::SetCpuFlags(u32 bits, u8 on) {
    for (s32 t = m_pGameMgr->GetPlayerCount(); t < m_pGameMgr->GetTrainCount(); ++t) {
        m_pGameMgr->GetTrainState(t)->SetCpuFlag(bits, on != 0);
    }
}

void cComicScript::SetCpuBehaviour(s32 train, s32 mode, const f32 params[8]) {
    if (train < m_pGameMgr->GetPlayerCount() || train >= m_pGameMgr->GetTrainCount()) return;
    m_pGameMgr->GetTrainState(train)->SetCpuBehaviour(mode, params);
}

void cComicScript::StartSlowMotion(f32 scale, f32 time, f32 hold) { m_pGameMgr->StartSlowMotion(scale, time, hold); }

void cComicScript::SetEventCamera(s32 camera, s32 cameraKind, s32 targetKind) {
    cComicRaceQuery* race = cComicRaceQuery::Get();
    cCameraState* state = ViewCamera();
    if (cameraKind < 0 || targetKind < 0) {
        race->RestoreCameraDefaults(state);
        return;
    }
    // Kinds beyond the tables are bad script data.
    VANT_ASSERT(cameraKind <= kEventCameraKindPaths && targetKind < s32(std::size(kEventTargetKinds)), "エラー");
    s32 kind = 0;
    if (cameraKind < kEventCameraKindPaths) {
        kind = kEventCameraKinds[cameraKind];
    } else {
        cMapData* course = m_pGameMgr->GetMapData();
        VANT_ASSERT(course != nullptr, "ポインタがNULLです");
        kind = course->m_nCameraPathCount > kCameraPathsForKind5 ? 5 : 0;
    }
    race->SetEventCamera(state, camera, kind, kEventTargetKinds[targetKind]);
}

void cComicScript::StartLightTween(s32 view, f32 target, f32 time, s32 easing) {
    m_pGameMgr->StartLightTween(view, target, time, easing);
}

void cComicScript::TweenViewCameraOffset(f32 target, f32 time, s32 easing) {
    cComicRaceQuery::Get()->StartCameraTween(ViewCamera(), 0, target, time, easing);
}

void cComicScript::TweenViewCameraTurnX(f32 target, f32 time, s32 easing) {
    cComicRaceQuery::Get()->StartCameraTween(ViewCamera(), 1, target, time, easing);
}

void cComicScript::TweenViewCameraTurnY(f32 target, f32 time, s32 easing) {
    cComicRaceQuery::Get()->StartCameraTween(ViewCamera(), 2, target, time, easing);
}

void cComicScript::TweenViewCameraTurnZ(f32 target, f32 time, s32 easing) {
    cComicRaceQuery::Get()->StartCameraTween(ViewCamera(), 3, target, time, easing);
}

void cComicScript::ShowCarMesh(s32 train, const char* bone, s32, u8 on) {
    VANT_ASSERT(train < m_pGameMgr->GetTrainCount(), "エラー");
    const s32 cars = m_pGameMgr->GetTrainState(train)->m_CarCount;
    cVant_Train* formation = ViewTrain(train);
    for (s32 i = 0; i < cars; ++i) {
        Engine::ISceneActor* body = cComicRaceQuery::Get()->GetCarBodyActor(formation->GetCar(i));
        VANT_ASSERT(body != nullptr, "エラー");
        if (body->FindBone(bone) < 0) continue;
        // A body without the part's mesh is left alone rather than asked for a mesh it lacks.
        if (body->GetMeshCount() <= kCarPartMesh) continue;
        body->SetMeshVisible(kCarPartMesh, on != 0);
    }
}

cCameraState* cComicScript::ViewCamera() {
    // View 0 must be registered (its own stop) before its camera is changed.
    m_pGameMgr->GetSceneView(0);
    return m_pGameMgr->GetCameraState(0);
}

cVant_Train* cComicScript::ViewTrain(s32 t) {
    cVant_Game* game = m_pGameMgr->GetSceneView(0)->GetGame();
    VANT_ASSERT(game != nullptr, "シーンがありません");
    return game->GetTrain(t);
}

cComicScriptMgr* cComicScript::ScriptMgr() {
    cComicScriptMgr* comics = m_pGameMgr->GetComicScriptMgr();
    VANT_ASSERT(comics != nullptr, "ポインタがNULLです");
    return comics;
}

void cComicScript::PlaySignal(u8 alternate) {
    VANT_ASSERT(m_pRaceDisp != nullptr, "ポインタがNULLです");
    cComicRaceQuery::Get()->PlaySignal(m_pRaceDisp, alternate);
}

// The race itself ----------------------------------------------------------------------------

u8 cComicScript::CmdStartRace(const COMIC_CMD&, f32) {
    m_pGameMgr->StartRace();
    return Advance();
}

u8 cComicScript::CmdEndRace(const COMIC_CMD&, f32) {
    // The operand is read by nothing: the race always goes on to the selection.
    m_pGameMgr->RequestEnd(4);
    return Advance();
}

u8 cComicScript::CmdStartSignal(const COMIC_CMD&, f32) {
    PlaySignal(0);
    return Advance();
}

u8 cComicScript::CmdStartSignalAlt(const COMIC_CMD&, f32) {
    PlaySignal(1);
    return Advance();
}

u8 cComicScript::CmdGoal(const COMIC_CMD&, f32) {
    VANT_ASSERT(m_pRaceDisp != nullptr, "ポインタがNULLです");
    cComicRaceQuery::Get()->PlayGoal(m_pRaceDisp);
    return Advance();
}

u8 cComicScript::CmdHideRaceDisplay(const COMIC_CMD&, f32) {
    m_pGameMgr->HideRaceDisplay();
    return Advance();
}

u8 cComicScript::CmdSkipStations(const COMIC_CMD&, f32) {
    VANT_ASSERT(m_pStationDisp != nullptr, "ポインタがNULLです");
    for (s32 i = 0; i < m_pGameMgr->GetTrainCount(); ++i) cComicRaceQuery::Get()->SkipStationToLast(m_pStationDisp, i);
    return Advance();
}

u8 cComicScript::CmdReplay(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->SetReplayRunning(cmd.GetOperand(0) != 0.0f);
    return Advance();
}

u8 cComicScript::CmdSlowMotion(const COMIC_CMD& cmd, f32) {
    StartSlowMotion(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetOperand(2));
    return Advance();
}

u8 cComicScript::CmdLightTween(const COMIC_CMD& cmd, f32) {
    StartLightTween(cmd.GetIntOperand(0), cmd.GetOperand(1), cmd.GetOperand(2), cmd.GetIntOperand(3));
    return Advance();
}

// View 0's camera ----------------------------------------------------------------------------

u8 cComicScript::CmdCameraToView(const COMIC_CMD& cmd, f32) {
    const u8 on = cmd.GetIntOperand(0) != 0 ? 1 : 0;
    SetFlag(COMIC_FLG_CAMERA, on);
    cComicRaceQuery::Get()->SetCameraMode(ViewCamera(), on ? kCameraModeComic : kCameraModeFollow, 0);
    return Advance();
}

u8 cComicScript::CmdEventCamera(const COMIC_CMD& cmd, f32) {
    if (cmd.GetOperand(0) < 0.0f) {
        cComicRaceQuery::Get()->SetCameraMode(ViewCamera(), kCameraModeFollow, 0);
    } else {
        SetEventCamera(cmd.GetIntOperand(0), cmd.GetIntOperand(1), cmd.GetIntOperand(2));
    }
    return Advance();
}

u8 cComicScript::CmdViewCameraOffset(const COMIC_CMD& cmd, f32) {
    TweenViewCameraOffset(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

u8 cComicScript::CmdViewCameraTurnX(const COMIC_CMD& cmd, f32) {
    TweenViewCameraTurnX(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

u8 cComicScript::CmdViewCameraTurnY(const COMIC_CMD& cmd, f32) {
    TweenViewCameraTurnY(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

u8 cComicScript::CmdViewCameraTurnZ(const COMIC_CMD& cmd, f32) {
    TweenViewCameraTurnZ(cmd.GetOperand(0), cmd.GetOperand(1), cmd.GetIntOperand(2));
    return Advance();
}

// Trains and their drivers -------------------------------------------------------------------

u8 cComicScript::CmdCpuFlags(const COMIC_CMD& cmd, f32) {
    const f32 value = cmd.GetOperand(0);
    SetCpuFlags(u32(cmd.GetIntOperand(0)), value >= 0.0f ? 1 : 0);
    return Advance();
}

u8 cComicScript::CmdCpuBehaviour(const COMIC_CMD& cmd, f32) {
    f32 params[kCpuParamCount];
    for (s32 k = 0; k < kCpuParamCount; ++k) params[k] = cmd.GetOperand(2 + k);
    SetCpuBehaviour(cmd.GetIntOperand(0), cmd.GetIntOperand(1), params);
    return Advance();
}

u8 cComicScript::CmdSpeedTween(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    RequireScriptedTrain(t);
    SetFlag(kRaceSpeedFlags[t], 1);
    // From the tween's own last value, not from the train's speed; this update applies it.
    m_SpeedTween[t].Start(cmd.GetIntOperand(3), KmhToSpeed(cmd.GetOperand(1)), cmd.GetOperand(2));
    return Advance();
}

u8 cComicScript::CmdEndSpeedTween(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    RequireScriptedTrain(t);
    SetFlag(kRaceSpeedFlags[t], 0);
    return Advance();
}

u8 cComicScript::CmdSetTrainFlags(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    RequireScriptedTrain(t);
    const s32 effect = cmd.GetIntOperand(1);
    if (effect == 0 || effect == 1) m_pGameMgr->SetTrainFlag(t, kTrainFlagCarEffect, effect == 1);
    const s32 variant = cmd.GetIntOperand(2);
    if (variant == 0 || variant == 1) m_pGameMgr->SetTrainFlag(t, kTrainFlagSparkVariant, variant == 1);
    return Advance();
}

u8 cComicScript::CmdSetTrainFlags2(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    RequireScriptedTrain(t);
    const s32 crash = cmd.GetIntOperand(1);
    if (crash == 0 || crash == 1) m_pGameMgr->SetTrainFlag(t, kTrainFlagContactCrash, crash == 1);
    return Advance();
}

u8 cComicScript::CmdTrackChangeRight(const COMIC_CMD& cmd, f32) {
    ViewTrain(cmd.GetIntOperand(0))->ChangeTrackRight(0, 0);
    return Advance();
}

u8 cComicScript::CmdTrackChangeLeft(const COMIC_CMD& cmd, f32) {
    cComicRaceQuery::Get()->ChangeTrackLeft(ViewTrain(cmd.GetIntOperand(0)), 0, 0);
    return Advance();
}

u8 cComicScript::CmdTrackChange(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    if (m_pGameMgr->GetFormationInfo(t)->m_BogieCount == 1) {
        cComicRaceQuery::Get()->ChangeTrackCommand(ViewTrain(t), cmd.GetIntOperand(1));
    }
    return Advance();
}

u8 cComicScript::CmdPlaceOnRail(const COMIC_CMD& cmd, f32) {
    cRailPos pos;
    pos.Set(cmd.GetIntOperand(1), cmd.GetIntOperand(2));
    cComicRaceQuery::Get()->PlaceOnRail(ViewTrain(cmd.GetIntOperand(0)), pos);
    return Advance();
}

u8 cComicScript::CmdSetOutOfRace(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    cComicRaceQuery::Get()->SetTrainStateFlag(m_pGameMgr, ViewTrain(t), t, kTrainFlagOut, cmd.GetIntOperand(1) != 0);
    return Advance();
}

u8 cComicScript::CmdBogieMarkers(const COMIC_CMD& cmd, f32) {
    const s32 t = cmd.GetIntOperand(0);
    // The markers are placed before the train number is checked, as the game always did.
    cTrainState* state = m_pGameMgr->GetTrainState(t);
    cGameObjMgr* pool = ObjectPool();
    const Engine::Math::Vector3D origin(0.0f, 0.0f, 0.0f);
    for (s32 i = 0; i < state->m_CarCount; ++i) {
        const cCarState* car = state->GetCarState(i);
        for (s32 m : {kBogieMatrixFront, kBogieMatrixRear}) {
            const s32 object = pool->Spawn(kMarkerData, kMarkerAnime, kMarkerPattern, origin);
            pool->SetMatrix(object, car->m_BogieMatrix[m]);
        }
    }
    RequireScriptedTrain(t);
    m_pGameMgr->SetTrainFlag(t, kTrainFlagSmoothing, true);
    return Advance();
}

u8 cComicScript::CmdShowCarPart(const COMIC_CMD& cmd, f32) {
    ShowCarMesh(cmd.GetIntOperand(0), "O3", 1, cmd.GetIntOperand(1) > 0 ? 1 : 0);
    return Advance();
}

u8 cComicScript::CmdTailLampTween(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->GetTrainState(cmd.GetIntOperand(0))
        ->m_TailLampLevel.Start(cmd.GetIntOperand(1), cmd.GetOperand(2), cmd.GetOperand(3));
    return Advance();
}

u8 cComicScript::CmdMoveHuta(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->GetTrainState(cmd.GetIntOperand(0))->GetCarState(0)->m_LidOpen.Start(kHutaEasing, 1.0f, kHutaTime);
    return Advance();
}

u8 cComicScript::CmdMoveGn(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->GetTrainState(cmd.GetIntOperand(0))->GetCarState(0)->m_GnSlide.Start(kHutaEasing, 1.0f, kHutaTime);
    return Advance();
}

// Scripts, unlocks and the save --------------------------------------------------------------

u8 cComicScript::CmdRestartScript(const COMIC_CMD& cmd, f32) {
    ScriptMgr()->RestartRepeatableByNumber(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdStopScript(const COMIC_CMD& cmd, f32) {
    ScriptMgr()->StopByNumber(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdOpenStory(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->OpenStory(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdOpenMode(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->OpenMode(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdOpenChar(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->OpenChar(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdOpenCourse(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->OpenCourse(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdSaveSystem(const COMIC_CMD&, f32) {
    m_pGameMgr->SaveSystem();
    return Advance();
}
