// The race session's view camera. Each race frame places the engine camera of the view from
// its camera state: train cameras from points on the cars, the course's camera paths (eyes the
// camera moves through while it looks at the train), the free camera, the scripts' event
// cameras and the timed event camera of a crash. Once a train has reached the goal the goal
// camera takes over every mode but the free and event cameras. Path 0 is the goal camera's,
// the running paths start at 1.
#include "Core/Assert.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

// Modes from 5 to 13 share this list with two values of other kinds: 100 is compared with the
// target train and 8 with the edit item.
enum : s32 {
    kCamPath = 5,
    kCamPathFallback = 6,
    kCamFree = 10,
    kCamEvent = 11,
    kCamTimedEvent = 12,
    kCamEventHeld = 13,
    kTwoTrains = 100,
    kEditItemCameraPath = 8,
};
constexpr f32 kFollow = 0.9f;
// At this distance or beyond, the path eye is given up for the fallback train camera.
constexpr f32 kFallbackDistance = 512.0f;

// A full turn is 65536 units, so 90 degrees become 16384. The cast cuts toward zero: 1 degree
// gives 182.
s32 RollAngle(f32 degrees) { return s32(degrees * 65536.0f / 360.0f); }

f32 Distance(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return FastSqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Puts path, point and tween back to the start together; StepCameraPath and GetPathCameraPos rely
// on the three matching.
void cVant_Game::InitCameraPath() {
    m_nCamPath = 1;
    m_nCamPoint = 0;
    SetPathTween(1);
}

// The path tween from the path's anchor toward its first point; the origin when the course
// has no running path.
void cVant_Game::SetPathTween(s32 path) {
    cMapData* map = RequireMap();
    if (map->m_nCameraPathCount <= 1 || path >= map->m_nCameraPathCount) {
        m_PathTween.Set(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const cCameraPathData* data = map->GetCameraPath(path);
    const Engine::Math::Vector3D from = data->m_vPosition;
    // A path without points keeps start and target equal with no duration, so the eye rests on the
    // anchor.
    Engine::Math::Vector3D to = from;
    s32 easing = 0;
    f32 duration = 0.0f;
    if (data->m_nPointCount > 0) {
        const cCameraPathPoint& first = data->GetPoint(0);
        to = first.m_vPosition;
        duration = first.m_fDuration;
        easing = first.m_nEasing;
    }
    m_PathTween.Set(easing, from.x, from.y, from.z, to.x, to.y, to.z, duration);
}

// A train the camera state names: outside the race is fatal.
cVant_Train* cVant_Game::RaceTrain(s32 i) const {
    VANT_ASSERT(m_pTrains != nullptr && i >= 0 && i < m_nTrainCount, "車輌数が異常です");
    return &m_pTrains[i];
}

void cVant_Game::LookAt(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& target, s32 roll) {
    Engine::ISceneCamera* camera = m_pScene3D->GetCamera();
    // Without an engine camera nothing is shown, but the callers have already stored the vectors
    // in the camera state.
    if (!camera) {
        return;
    }
    camera->LookAt(eye, target, roll);
    camera->Update();
}

// Picks one handler by mode. Free and event modes return before the goal check, which is why the
// goal camera cannot replace them.
void cVant_Game::UpdateViewCamera(f32 dt) {
    cCameraState* s = m_pCameraState;
    switch (s->m_nMode) {
        case kCamFree:
            LookAt(s->m_Eye, s->m_LookAt, RollAngle(s->m_fRoll));
            return;
        case kCamEvent:
        case kCamEventHeld:
            // The path moves before the script camera reads it, while the state's own tweens
            // advance after it. The frame therefore shows the tween values from before this step.
            if (s->m_nInnerMode == kCamPath) StepCameraPath(dt);
            UpdateScriptCamera(dt);
            s->UpdateTweens(dt);
            return;
        case kCamTimedEvent:
            // The camera reads the event timer first and the timer advances afterwards, so the
            // first frame uses the starting value.
            UpdateEventCamera(dt);
            s->UpdateEvent(dt);
            return;
        default:
            break;
    }
    if (m_pMgr->IsGoalReached()) {
        UpdateGoalCamera();
    } else {
        UpdateTrainCamera(dt);
    }
}

// From path 0's anchor onto the train that reached the goal.
void cVant_Game::UpdateGoalCamera() {
    cCameraState* s = m_pCameraState;
    m_nCamPath = 0;
    VANT_ASSERT(m_pMgr->GetGoalTrain() >= 0, "ゴール車輌が不明です");
    const s32 goal = m_pMgr->GetGoalTrainIndex();
    // The mode must be set before the train's camera update, which receives this state. From its
    // result only the look-at point is kept when the course has a path 0; otherwise its eye serves
    // too.
    s->m_nMode = kCamPath;
    RaceTrain(goal)->UpdateCamera(s, nullptr, nullptr, kFollow);
    cMapData* map = RequireMap();
    const Engine::Math::Vector3D eye =
        map->m_nCameraPathCount > 0 ? map->GetCameraPath(0)->m_vPosition : s->m_Eye;
    const Engine::Math::Vector3D target = s->m_LookAt;
    s->SetVectors(eye, target);
    LookAt(eye, target, 0);
}

// Handles the modes bound to a train or a path, then stores the chosen vectors in the state and
// shows them.
void cVant_Game::UpdateTrainCamera(f32 dt) {
    cCameraState* s = m_pCameraState;
    f32 roll = s->m_fRoll;
    // On a course without paths this switches the state to mode 0 on train 0, and the switch below
    // already follows that in the same frame. In fallback mode the step is skipped, so the path
    // tween stands still.
    if (s->m_nMode == kCamPath) StepCameraPath(dt);
    // Modes 3, 8 and 9 place nothing: the camera keeps the state's eye and look-at point.
    Engine::Math::Vector3D eye = s->m_Eye;
    Engine::Math::Vector3D target = s->m_LookAt;
    switch (s->m_nMode) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 7:
            // Mode 0 alone keeps the state's roll; the others are level.
            if (s->m_nMode != 0) roll = 0.0f;
            // The value 100 is no train index: it frames trains 0 and 1 together, and must be
            // caught before RaceTrain, which would stop on it.
            if (s->m_nTargetTrain == kTwoTrains) {
                RaceTrain(0)->UpdateCamera(s, RaceTrain(1), m_pMgr->GetCameraState(1), kFollow);
            } else {
                RaceTrain(s->m_nTargetTrain)->UpdateCamera(s, nullptr, nullptr, kFollow);
            }
            eye = s->m_Eye;
            target = s->m_LookAt;
            break;
        case kCamPath:
        case kCamPathFallback:
            roll = 0.0f;
            PlacePathCamera(s, &eye, &target);
            break;
        default:
            break;
    }
    s->SetVectors(eye, target);
    LookAt(eye, target, RollAngle(roll));
}

// Tries the path camera again on each call, even after a fallback, so the view returns to the path
// once the train is close enough. The train camera runs first because its look-at point is needed
// to measure the distance.
void cVant_Game::PlacePathCamera(cCameraState* s, Engine::Math::Vector3D* eye, Engine::Math::Vector3D* target) {
    s->m_nMode = kCamPath;
    RaceTrain(0)->UpdateCamera(s, nullptr, nullptr, kFollow);
    *eye = s->m_Eye;
    *target = s->m_LookAt;
    // While a camera path is being edited, the eye stays on that path's anchor and no path change
    // or fallback takes place.
    if (m_nEditItem == kEditItemCameraPath) {
        *eye = RequireMap()->GetCameraPath(m_nEditIndex)->m_vPosition;
        return;
    }
    const f32 d = GetPathCameraPos(*target, eye);
    // A distance of 512 already falls back. On the last path the returned -1 can never reach the
    // limit, so that path is kept however far the train goes.
    if (!m_pMgr->IsGoalReached() && d >= kFallbackDistance) {
        s->m_nMode = kCamPathFallback;
        RaceTrain(0)->UpdateCamera(s, nullptr, nullptr, kFollow);
        *eye = s->m_Eye;
        *target = s->m_LookAt;
    }
}

// Advances the tween and, when it is done, starts the next point of the current path. It never
// changes the path; GetPathCameraPos does that.
void cVant_Game::StepCameraPath(f32 dt) {
    cMapData* map = RequireMap();
    if (map->m_nCameraPathCount == 0) {
        m_pCameraState->m_nMode = 0;
        m_pCameraState->m_nTargetTrain = 0;
        return;
    }
    m_PathTween.Update(dt);
    if (m_nCamPath >= map->m_nCameraPathCount || !m_PathTween.IsDone()) {
        return;
    }
    const cCameraPathData* path = map->GetCameraPath(m_nCamPath);
    // With 3 points, SetPathTween starts point 0 and this function points 1 and 2. At index 2 the
    // test is 3 >= 3, and the eye holds at the last point.
    if (m_nCamPoint + 1 >= path->m_nPointCount) {
        return;
    }
    ++m_nCamPoint;
    const cCameraPathPoint& point = path->GetPoint(m_nCamPoint);
    m_PathTween.Start(point.m_nEasing, point.m_vPosition.x, point.m_vPosition.y, point.m_vPosition.z,
                      point.m_fDuration);
}

// Compares the target's distance to the moving eye with that to the next path's anchor, and moves
// on by at most one path per call. The return value is the distance the caller checks for the
// fallback, or -1 on the last path.
f32 cVant_Game::GetPathCameraPos(const Engine::Math::Vector3D& target, Engine::Math::Vector3D* eye) {
    cMapData* map = RequireMap();
    const Engine::Math::Vector3D cur = m_PathTween.GetVector();
    const f32 dCur = Distance(target, cur);
    if (m_nCamPath + 1 >= map->m_nCameraPathCount) {
        *eye = cur;
        return -1.0f;
    }
    const f32 dNext = Distance(target, map->GetCameraPath(m_nCamPath + 1)->m_vPosition);
    // With 300 to the eye and 200 to the next anchor, the next path starts and 200 is returned.
    // The eye is not written in this case, so the caller's value stands. Equal distances keep the
    // current path.
    if (dCur > dNext) {
        ++m_nCamPath;
        m_nCamPoint = 0;
        SetPathTween(m_nCamPath);
        return dNext;
    }
    *eye = cur;
    return dCur;
}

void cVant_Game::UpdateScriptCamera(f32) {
    cCameraState* s = m_pCameraState;
    // The train camera works on a temporary state, so the script's own values in s survive; only
    // the inner mode and the final vectors are written back.
    cCameraState t;
    t.SetMode(s->m_nInnerMode, s->m_nInnerSubMode);
    Engine::Math::Vector3D eye;
    Engine::Math::Vector3D target;
    if (t.m_nMode == kCamPath || t.m_nMode == kCamPathFallback) {
        const s32 old = t.m_nMode;
        t.m_nMode = kCamPath;
        RaceTrain(0)->UpdateCamera(&t, nullptr, nullptr, kFollow);
        eye = t.m_Eye;
        target = t.m_LookAt;
        if (m_nEditItem == kEditItemCameraPath) {
            eye = RequireMap()->GetCameraPath(m_nEditIndex)->m_vPosition;
        } else {
            const u8 oldPath = m_nCamPath;
            const f32 d = GetPathCameraPos(target, &eye);
            if (!m_pMgr->IsGoalReached() && d >= kFallbackDistance) {
                t.m_nMode = kCamPathFallback;
                // The first frame of a fallback passes a factor of 1 in place of the usual follow
                // factor; later frames find the fallback mode in old and use kFollow.
                RaceTrain(0)->UpdateCamera(&t, nullptr, nullptr, old == kCamPathFallback ? kFollow : 1.0f);
                eye = t.m_Eye;
                target = t.m_LookAt;
            }
            // The route is rebuilt only when the path or the mode has changed, since this replaces
            // the whole rail pool.
            if (t.m_nMode != old || m_nCamPath != oldPath) BuildRoute();
        }
        // Kept for the next frame, where it serves as the old mode and decides whether the path
        // tween advances.
        s->m_nInnerMode = t.m_nMode;
    } else {
        RaceTrain(s->m_nInnerTrain)->UpdateCamera(&t, nullptr, nullptr, kFollow);
        // Eye and look-at point are chosen separately: inner mode 13 holds the script's eye, inner
        // sub-mode 6 the script's look-at point, and both can apply at once.
        eye = (s->m_nInnerMode == kCamEventHeld) ? s->m_Eye : t.m_Eye;
        target = (s->m_nInnerSubMode == 6) ? s->m_LookAt : t.m_LookAt;
    }
    s->SetVectors(eye, target);
    LookAt(eye, target, 0);
}

// Runs the event train's camera on a temporary state that gets just the event parameter and timer,
// so s keeps its mode and takes over only the resulting vectors.
void cVant_Game::UpdateEventCamera(f32) {
    cCameraState* s = m_pCameraState;
    cCameraState t;
    t.SetMode(kCamTimedEvent, 3);
    t.m_nEventParam = s->m_nEventParam;
    t.m_fEventTimer = s->m_fEventTimer;
    RaceTrain(s->m_nEventTrain)->UpdateCamera(&t, nullptr, nullptr, kFollow);
    s->SetVectors(t.m_Eye, t.m_LookAt);
    LookAt(t.m_Eye, t.m_LookAt, 0);
}
