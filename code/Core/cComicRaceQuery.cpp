/*
 * Answers the comic scripts' questions about the race and passes their orders on, mostly by one
 * lookup in the game manager and one read or call on the record found. It keeps no race data of
 * its own, so each answer reflects the moment of the call. The one shared state is the pointer to
 * the object in force, which Get hands out and Use exchanges. The camera setter does real work: it
 * turns an eye and a target into angles.
 */
#include "Core/cComicRaceQuery.h"

#include <cmath>

#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cRaceDisp.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cChkStation.h"
#include "vant/cVant_Train.h"

// The train facts come from the train and car records of the game manager, the signal and the
// banner from the race display, the station jump from the captions, the track changes and the
// placing from the formations, the camera moves from the camera states.

namespace {

cComicRaceQuery g_Game;
// Starts at the built-in object and falls back to it in Use, so Get never returns null.
cComicRaceQuery* g_pQuery = &g_Game;

// Stops with a message when no course is loaded, before the check point questions read through the
// pointer.
cMapData* RequireCourse(cVant_Mgr* mgr) {
    cMapData* course = mgr->GetMapData();
    VANT_ASSERT(course != nullptr, "ポインタがNULLです");
    return course;
}

}  // namespace

cComicRaceQuery* cComicRaceQuery::Get() { return g_pQuery; }

// The object is not owned: it has to live until another takes its place. Handing the returned
// pointer back to Use restores the earlier state, so replacements can be nested.
cComicRaceQuery* cComicRaceQuery::Use(cComicRaceQuery* query) {
    cComicRaceQuery* previous = g_pQuery;
    g_pQuery = query ? query : &g_Game;
    return previous;
}

s32 cComicRaceQuery::GetCheckPointCount(cVant_Mgr* mgr) { return RequireCourse(mgr)->m_nCheckPointCount; }

s32 cComicRaceQuery::GetCheckPointComic(cVant_Mgr* mgr, s32 i) { return RequireCourse(mgr)->GetCheckPoint(i)->m_nComic; }

s32 cComicRaceQuery::GetCarCount(cVant_Mgr* mgr, s32 train) { return mgr->GetTrainState(train)->m_CarCount; }

// Comes from the car's rail record, whereas GetCarTailPoint reads a matrix of the car's state; the
// two are separate sources.
Engine::Math::Vector3D cComicRaceQuery::GetCarPosition(cVant_Mgr* mgr, s32 train, s32 car) {
    return mgr->GetTrainState(train)->GetCarRailPos(car)->m_Position;
}

Engine::Math::Vector3D cComicRaceQuery::GetLastCarPosition(cVant_Mgr* mgr, s32 train) {
    return mgr->GetTrainState(train)->GetLastCarRailPos()->m_Position;
}

Engine::Math::Vector3D cComicRaceQuery::GetCarTailPoint(cVant_Mgr* mgr, s32 train, s32 car) {
    return mgr->GetTrainState(train)->GetCarState(car)->m_TailMatrix[1].GetTranslation();
}

bool cComicRaceQuery::TestCarFlag(cVant_Mgr* mgr, s32 train, s32 car, u32 bits) {
    return mgr->GetTrainState(train)->GetCarState(car)->TestFlag(bits);
}

bool cComicRaceQuery::TestTrainFlag(cVant_Mgr* mgr, s32 train, u32 bits) {
    return mgr->GetTrainState(train)->TestFlag(bits);
}

s32 cComicRaceQuery::GetBrakeNotch(cVant_Mgr* mgr, s32 train) { return mgr->GetTrainState(train)->m_BrakeNotch; }

s32 cComicRaceQuery::GetDerailedCars(cVant_Mgr* mgr, s32 train) { return mgr->GetTrainState(train)->m_DerailedCars; }

f32 cComicRaceQuery::GetCarLastStep(cVant_Mgr* mgr, s32 train, s32 car) {
    return mgr->GetTrainState(train)->GetCarState(car)->m_LastStep;
}

void cComicRaceQuery::GetHeadRail(cVant_Mgr* mgr, s32 train, s32* rail, s32* point) {
    // Both results come from one record, so rail and point belong together. A point value of 203
    // means lane 2, point index 3. Both output pointers must be valid.
    const cRailPos& pos = mgr->GetTrainState(train)->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos;
    *rail = pos.m_nRail;
    *point = pos.m_nLanePoint;
}

// The speed holds for one frame, so a script that wants to keep it calls again every frame, as
// cComicScript::UpdateSpeedTweens does.
void cComicRaceQuery::SetTrainSpeed(cVant_Mgr* mgr, s32 train, f32 speed) { mgr->SetSpeed(train, speed); }

// Writes eye, target, angles and roll together, so that the camera's two descriptions of its
// direction agree.
void cComicRaceQuery::SetViewCamera(cVant_Mgr* mgr, Engine::Math::Vector3D eye, Engine::Math::Vector3D target) {
    cCameraState* camera = mgr->GetCameraState(0);
    camera->m_Eye = eye;
    camera->m_LookAt = target;
    // The angle vector (pitch, yaw, 0) in radians, looking from the eye at the target.
    const Engine::Math::Vector3D d(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    Engine::Math::Vector3D angle(0.0f, 0.0f, 0.0f);
    // Yaw 0 looks along +Z and a quarter turn along +X: for d = (1, 0, 0), atan2 gives 0 and the
    // yaw is pi/2. A vertical line of sight has no yaw, and the test keeps it at 0 instead of
    // taking an angle from two zeros.
    if (d.x != 0.0f || d.z != 0.0f) angle.y = f32(M_PI / 2.0 - std::atan2(f64(d.z), f64(d.x)));
    // Turning d back by the yaw gives its horizontal length, which is set against the drop. For d
    // = (0, -1, 1) the pitch is pi/2 - pi/4 = pi/4, so looking down is positive. When d lies along
    // X alone the pitch stays 0, which is already level; an eye placed on its target leaves both
    // angles 0.
    if (d.y != 0.0f || d.z != 0.0f) {
        const f64 yaw = angle.y;
        angle.x = f32(M_PI / 2.0 - std::atan2(std::cos(yaw) * d.z + std::sin(yaw) * d.x, -f64(d.y)));
    }
    camera->m_Angle = angle;
    camera->m_fRoll = 0.0f;
}

void cComicRaceQuery::ComposeView(cVant_Mgr* mgr, const Rect2D<f32>& destination, const Rect2D<f32>& source,
                                  Engine::ITexture* view, f32 speed, u8 blur, u8 altDraw) {
    cSceneView* sceneView = mgr->GetSceneView(0);
    cVant_Game* game = sceneView->GetGame();
    // The session belongs to the scene view and can be absent; the drawing below needs it.
    VANT_ASSERT(game != nullptr, "シーンがありません");
    game->ComposeView(0, destination, source, view, speed, blur, altDraw);
}

void cComicRaceQuery::PlaySignal(cRaceDisp* disp, u8 alternate) { disp->PlaySignal(alternate != 0); }

void cComicRaceQuery::PlayGoal(cRaceDisp* disp) { disp->PlayGoal(); }

void cComicRaceQuery::SkipStationToLast(cStationNameDisp* captions, s32 i) {
    VANT_ASSERT(captions != nullptr, "ポインタがNULLです");
    // Only the array pointer is checked above, so the caller has to keep i within the array.
    captions[i].SkipToLast();
}

void cComicRaceQuery::SetCameraMode(cCameraState* camera, s32 mode, s32 subMode) { camera->SetMode(mode, subMode); }

void cComicRaceQuery::SetEventCamera(cCameraState* camera, s32 index, s32 cameraKind, s32 targetKind) {
    camera->SetEventCamera(index, cameraKind, targetKind);
}

void cComicRaceQuery::RestoreCameraDefaults(cCameraState* camera) { camera->RestoreDefaults(); }

void cComicRaceQuery::StartCameraTween(cCameraState* camera, s32 k, f32 target, f32 time, s32 easing) {
    // The table order ties k to its tween. The mask keeps the index inside the four entries, so 4
    // starts tween 0 again and -1 tween 3.
    static void (cCameraState::*const kStart[4])(f32, f32, s32) = {
        &cCameraState::StartTween0, &cCameraState::StartTween1, &cCameraState::StartTween2, &cCameraState::StartTween3};
    (camera->*kStart[k & 3])(target, time, easing);
}

void cComicRaceQuery::ChangeTrackLeft(cVant_Train* train, s32 car, u32 option) { train->ChangeTrackLeft(car, s32(option)); }

void cComicRaceQuery::ChangeTrackCommand(cVant_Train* train, s32 direction) { train->ChangeTrackCommand(direction); }

void cComicRaceQuery::PlaceOnRail(cVant_Train* train, const cRailPos& pos) {
    // The lane and point index stay packed in one value, in the form GetHeadRail reports.
    train->PlaceOnRail(pos.m_nRail, pos.m_nLanePoint);
}

void cComicRaceQuery::SetTrainStateFlag(cVant_Mgr* mgr, cVant_Train*, s32 t, u32 bits, bool on) {
    // The flag word is found through t alone, so t has to be the race index of the same train as
    // the pointer.
    mgr->GetTrainState(t)->SetFlag(bits, on);
}

Engine::ISceneActor* cComicRaceQuery::GetCarBodyActor(cTrainCar* car) { return car->m_pBodyActor; }
