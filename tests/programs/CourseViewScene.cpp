/*
 * Flies a camera along a course's paths while an unseen runner follows the rails. Update creates
 * the run, lets the session build the course, then moves the runner, moves the eye and registers a
 * frame looking from the eye to the runner. The runner goes first because the eye chooses its path
 * by the runner's new position. The draw methods show nothing until the course is built.
 */
#include "CourseViewScene.h"

#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cScene3D.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kWidth = 1280;
constexpr s32 kHeight = 720;
constexpr f32 kRunnerStep = 2.4f;
// The eye looks a little above the rail point, not at the rail itself.
const Vector3D kLookAbove(0.0f, 2.0f, 0.0f);

// An unset variable, text that is not a number and a map without trains all end as map 11.
s32 MapFromSettings() {
    const char* text = std::getenv("VANT_COURSE_MAP");
    const s32 map = text ? std::atoi(text) : 11;
    return TrainsOfMap(map) > 0 ? map : 11;
}

f32 Distance(const Vector3D& a, const Vector3D& b) { return (a - b).Length(); }

}  // namespace

CSceneBase* CSceneCourseView::CreateScene(CApplication* app) { return new CSceneCourseView(app); }

CSceneCourseView::CSceneCourseView(CApplication* app)
    : CSceneBase(app), m_pRun(nullptr), m_pTarget(nullptr), m_nMap(MapFromSettings()), m_nPath(1), m_nPoint(0),
      m_bBuilt(false), m_bEnded(false) {}

CSceneCourseView::~CSceneCourseView() {
    // The run was set up on the target, so it is deleted before the target is released.
    delete m_pRun;
    if (m_pTarget) m_pTarget->Release();
}

// At the first update: the root makes this scene while the application is still starting up.
void CSceneCourseView::Start() {
    m_pTarget = GetRenderer()->CreateRenderTarget(kWidth, kHeight, 4);
    m_pRun = new cCourseRun(GetApp(), m_nMap, TrainsOfMap(m_nMap), m_pTarget);
}

void CSceneCourseView::StartPath(s32 path) {
    const cMapData* map = m_pRun->Manager()->GetMapData();
    m_nPath = path;
    m_nPoint = 0;
    const cCameraPathData* data = const_cast<cMapData*>(map)->GetCameraPath(path);
    const Vector3D from = data->m_vPosition;
    Vector3D to = from;
    f32 duration = 0.0f;
    s32 easing = 0;
    // The eye starts at the path's anchor and heads for its first point. A path without points
    // keeps both ends at the anchor with duration 0, so the eye stands still there.
    if (data->m_nPointCount > 0) {
        to = data->m_pPoints[0].m_vPosition;
        duration = data->m_pPoints[0].m_fDuration;
        easing = data->m_pPoints[0].m_nEasing;
    }
    m_Eye.Set(easing, from.x, from.y, from.z, to.x, to.y, to.z, duration);
    std::printf("CAMERA PATH : %d\n", path);
    std::fflush(stdout);
}

// Through the points of the path; on to the next path once the runner is nearer its anchor.
void CSceneCourseView::StepEye() {
    cMapData* map = m_pRun->Manager()->GetMapData();
    const cCameraPathData* path = map->GetCameraPath(m_nPath);
    m_Eye.Update(1.0f);
    // With three points the index goes 0, 1, 2 and stays, and the eye rests at the last until the
    // path changes. With none the test is 0 < -1, so no point is read.
    if (m_Eye.IsDone() && m_nPoint < path->m_nPointCount - 1) {
        ++m_nPoint;
        const cCameraPathPoint& point = path->m_pPoints[m_nPoint];
        // Start is given only the new goal, whereas StartPath uses Set to give both ends and so
        // makes the eye jump to the anchor.
        m_Eye.Start(point.m_nEasing, point.m_vPosition.x, point.m_vPosition.y, point.m_vPosition.z, point.m_fDuration);
    }
    // The count is tested first so that no path past the last is read. With the runner 40 from the
    // next anchor and 60 from the eye, the path changes; at most one change is made a frame.
    if (m_nPath + 1 < map->m_nCameraPathCount &&
        Distance(m_vRunner, map->GetCameraPath(m_nPath + 1)->m_vPosition) < Distance(m_vRunner, m_Eye.GetVector())) {
        StartPath(m_nPath + 1);
    }
}

void CSceneCourseView::StepRunner() {
    cRailPos next;
    Vector3D ahead;
    f32 bank = 0.0f;
    m_pRun->Game()->MoveRailPosForward(m_vRunner, m_Runner.m_nRail, m_Runner.m_nLanePoint, kRunnerStep, &next, &ahead, &bank);
    // An unchanged position means the rails have run out. The comparison must come before
    // m_vRunner is overwritten.
    m_bEnded = ahead == m_vRunner;
    m_Runner = next;
    m_vRunner = ahead;
}

s32 CSceneCourseView::Update() {
    if (!m_pRun) Start();
    if (!m_bBuilt) {
        m_bBuilt = m_pRun->UpdateSession();
        if (!m_bBuilt) return CSceneBase::Update();
        cMapData* map = m_pRun->Manager()->GetMapData();
        // The frame that finishes the build only places the runner and the eye; both start moving
        // on the next one.
        m_Runner = map->GetStartPos(0)->m_Pos;
        m_vRunner = m_pRun->Game()->GetRailPoint(m_Runner, 0, 0);
        std::printf("COURSE BUILT : map %d rails %d\n", m_nMap, map->m_nRailCount);
        std::fflush(stdout);
        // Path 0 is used only when the course has no path 1.
        StartPath(map->m_nCameraPathCount > 1 ? 1 : 0);
    } else {
        StepRunner();
        StepEye();
    }
    m_pRun->Frame(m_Eye.GetVector(), m_vRunner + kLookAbove);
    // Tested after Frame, so the last position is still registered.
    if (m_bEnded) GetApp()->Quit();
    return CSceneBase::Update();
}

void CSceneCourseView::Draw() {
    GetRenderer()->Clear(cArgbColor(0, 0, 0, 255));
    CSceneBase::Draw();
}

void CSceneCourseView::Draw2() {
    if (m_bBuilt) m_pRun->Scene3D()->GetScene()->Draw(0);
}

void CSceneCourseView::Draw3() {
    if (!m_bBuilt) return;
    const Rect2D<f32> rect(0.0f, 0.0f, f32(kWidth), f32(kHeight));
    GetRenderer()->SetBlendMode(1);
    GetRenderer()->DrawSprite(rect, cArgbColor(255, 255, 255, 255), rect, m_pTarget, 0, cPointF(0.0f, 0.0f));
}
