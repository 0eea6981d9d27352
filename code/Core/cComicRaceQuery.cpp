#include "Core/cComicRaceQuery.h"

#include <cmath>

#include "Core/Assert.h"
#include "vant/MapData.h"
#include "vant/cVant_Mgr.h"

// The answers below that the race does not give yet stop with "未実装": the train and car
// records, the script's hold on a train's speed and the view composition arrive with the race
// session and its trains.

namespace {

const char kNotBuilt[] = "未実装";

cComicRaceQuery g_Game;
cComicRaceQuery* g_pQuery = &g_Game;

cMapData* RequireCourse(cVant_Mgr* mgr) {
    cMapData* course = mgr->GetMapData();
    VANT_ASSERT(course != nullptr, "ポインタがNULLです");
    return course;
}

// The train's state record, for its index check.
void RequireTrain(cVant_Mgr* mgr, s32 train) { mgr->GetTrainState(train); }

}  // namespace

cComicRaceQuery* cComicRaceQuery::Get() { return g_pQuery; }

cComicRaceQuery* cComicRaceQuery::Use(cComicRaceQuery* query) {
    cComicRaceQuery* previous = g_pQuery;
    g_pQuery = query ? query : &g_Game;
    return previous;
}

s32 cComicRaceQuery::GetCheckPointCount(cVant_Mgr* mgr) { return RequireCourse(mgr)->m_nCheckPointCount; }

s32 cComicRaceQuery::GetCheckPointComic(cVant_Mgr* mgr, s32 i) { return RequireCourse(mgr)->GetCheckPoint(i)->m_nComic; }

s32 cComicRaceQuery::GetCarCount(cVant_Mgr* mgr, s32 train) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

Engine::Math::Vector3D cComicRaceQuery::GetCarPosition(cVant_Mgr* mgr, s32 train, s32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

Engine::Math::Vector3D cComicRaceQuery::GetLastCarPosition(cVant_Mgr* mgr, s32 train) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

Engine::Math::Vector3D cComicRaceQuery::GetCarTailPoint(cVant_Mgr* mgr, s32 train, s32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

bool cComicRaceQuery::TestCarFlag(cVant_Mgr* mgr, s32 train, s32, u32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

bool cComicRaceQuery::TestTrainFlag(cVant_Mgr* mgr, s32 train, u32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

s32 cComicRaceQuery::GetBrakeNotch(cVant_Mgr* mgr, s32 train) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

s32 cComicRaceQuery::GetDerailedCars(cVant_Mgr* mgr, s32 train) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

f32 cComicRaceQuery::GetCarLastStep(cVant_Mgr* mgr, s32 train, s32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

void cComicRaceQuery::GetHeadRail(cVant_Mgr* mgr, s32 train, s32*, s32*) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

void cComicRaceQuery::SetTrainSpeed(cVant_Mgr* mgr, s32 train, f32) {
    RequireTrain(mgr, train);
    VANT_FATAL(kNotBuilt);
}

void cComicRaceQuery::SetViewCamera(cVant_Mgr* mgr, Engine::Math::Vector3D eye, Engine::Math::Vector3D target) {
    cCameraState* camera = mgr->GetCameraState(0);
    camera->m_Eye = eye;
    camera->m_LookAt = target;
    // The angle vector (pitch, yaw, 0) in radians, looking from the eye at the target.
    const Engine::Math::Vector3D d(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    Engine::Math::Vector3D angle(0.0f, 0.0f, 0.0f);
    if (d.x != 0.0f || d.z != 0.0f) angle.y = f32(M_PI / 2.0 - std::atan2(f64(d.z), f64(d.x)));
    if (d.y != 0.0f || d.z != 0.0f) {
        const f64 yaw = angle.y;
        angle.x = f32(M_PI / 2.0 - std::atan2(std::cos(yaw) * d.z + std::sin(yaw) * d.x, -f64(d.y)));
    }
    camera->m_Angle = angle;
    camera->m_fRoll = 0.0f;
}

void cComicRaceQuery::ComposeView(cVant_Mgr* mgr, const Rect2D<f32>&, const Rect2D<f32>&, Engine::ITexture*, f32,
                                  u8, u8) {
    mgr->GetSceneView(0);
    VANT_FATAL(kNotBuilt);
}
