/*
 * Follows the head of each train along the course and sets off what it reaches: a station caption
 * or the finish, a change of CPU behaviour, or a comic. Each tracker keeps the index of the next
 * record and tests only that record's box, so records are taken in order, at most one per train
 * and update. The station and trigger trackers serve one train each, while the check points keep a
 * row of flags for every train. They meet at the goal, where the station side marks the goal check
 * point as passed for all trains.
 */
#include "vant/cChkStation.h"

#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cComicScriptMgr.h"
#include "GlobalAccess.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cRaceDisp.h"
#include "vant/cVant_Mgr.h"

using Engine::Collision::CBox;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

using Assert::kBadParameter;

// Corners of a station's and a trigger's box around its placement.
const Vector3D kBoxMin(-200.0f, -100.0f, 0.0f);
// In the placement's own axes the box reaches 200 to each side and 100 up and down, but only
// forward in z, from 0 to 20.
const Vector3D kBoxMax(200.0f, 100.0f, 20.0f);

// A full turn is 65536 units, so 90 degrees gives 16384; fractions are cut toward zero.
s32 DegreesToAngle(f32 degrees) { return s32(f64(degrees) * 65536.0 / 360.0); }

// A record placed on its own: its rotation (x, y, z in degrees), then moved to its position.
Matrix OwnPlacement(const Vector3D& position, const Vector3D& rotation) {
    Matrix placement;
    placement.RotationZXY(DegreesToAngle(rotation.x), DegreesToAngle(rotation.y), DegreesToAngle(rotation.z));
    // The translation is multiplied in last; the other way round, the rotation would also swing
    // the position around the origin.
    placement.Multiply(Matrix::GetTranslation(position.x, position.y, position.z));
    return placement;
}

CBox MakeBox(const Vector3D& min, const Vector3D& max, const Matrix& placement) {
    Matrix identity;
    identity.Identity();
    CBox box;
    box.CreateBox(min, max, identity);
    box.Transform(placement);
    return box;
}

// The "TOP" point of the train's head car.
Vector3D HeadPoint(cVant_Mgr* manager, s32 train) {
    return manager->GetTrainState(train)->GetCarState(0)->m_HeadMatrix[0].GetTranslation();
}

// A rail number of 0 or more takes the placement from that rail, and the record's own position and
// rotation are then ignored. Stations sit at the rail's first joint, unlike triggers and check
// points, which use its start.
CBox MakeStationBox(cMapData* map, const cStationData* station) {
    const Matrix placement = station->m_nRail >= 0 ? map->GetRail(station->m_nRail)->m_mtxFirstJoint
                                                   : OwnPlacement(station->m_vPosition, station->m_vRotation);
    return MakeBox(kBoxMin, kBoxMax, placement);
}

CBox MakeTriggerBox(cMapData* map, const cEventTriggerData* trigger) {
    const Matrix placement = trigger->m_nRail >= 0 ? map->GetRail(trigger->m_nRail)->m_mtxStart
                                                   : OwnPlacement(trigger->m_vPosition, trigger->m_vRotation);
    return MakeBox(kBoxMin, kBoxMax, placement);
}

CBox MakeCheckBox(cMapData* map, const cChkPointData* point) {
    const Matrix placement = point->m_nRail >= 0 ? map->GetRail(point->m_nRail)->m_mtxStart
                                                 : OwnPlacement(point->m_vPosition, point->m_vRotation);
    // The size is the full extent and the box is centred on the placement: a size of 40 spans -20
    // to 20, in z as well.
    const Vector3D half = point->m_vSize * 0.5f;
    return MakeBox(Vector3D(-half.x, -half.y, -half.z), half, placement);
}

// A box of no size at the origin: a check point the course left empty.
bool IsEmptyBox(const CBox& box) {
    return box.m_fMinX == 0.0f && box.m_fMinY == 0.0f && box.m_fMinZ == 0.0f && box.m_fMaxX == 0.0f &&
           box.m_fMaxY == 0.0f && box.m_fMaxZ == 0.0f;
}

// The first check point of the goal type; -1 when the course has none.
s32 FindGoalPoint(cMapData* map) {
    for (s32 k = 0; k < map->m_nCheckPointCount; ++k) {
        if (map->GetCheckPoint(k)->m_nType == kChkPointGoal) {
            return k;
        }
    }
    return -1;
}

cMapData* RequireMap(cVant_Mgr* manager) {
    cMapData* map = manager->GetMapData();
    VANT_ASSERT(map != nullptr, "ポインタがNULLです");
    return map;
}

}  // namespace

// ---- station captions ----

cStationNameDisp::cStationNameDisp()
    : m_pTarget(nullptr), m_pManager(nullptr), m_nTrain(0), m_pRaceDisp(nullptr), m_nNextStation(0),
      m_ScreenRect(0.0f, 0.0f, 0.0f, 0.0f), m_SourceRect(0.0f, 0.0f, 0.0f, 0.0f), m_Color(255, 255, 255, 255),
      m_fTimer(0.0f), m_bFinished(0) {
    m_Alpha.Reset();
    m_X.Reset();
}

cStationNameDisp::~cStationNameDisp() {
    if (m_pTarget) {
        m_pTarget->Release();
        m_pTarget = nullptr;
    }
}

void cStationNameDisp::Init(cVant_Mgr* manager, s32 train, cRaceDisp* raceDisp) {
    m_pManager = manager;
    m_nTrain = train;
    m_pRaceDisp = raceDisp;
    m_nNextStation = 0;
    CApplication* app = cGlobalAccess::GetApp();
    Engine::IRenderer* renderer = app ? app->GetRenderer() : nullptr;
    // The target is made once and kept when Init runs again. Without an application or renderer
    // none can be made, and the assert stops unless one already exists.
    if (!m_pTarget && renderer) {
        m_pTarget = renderer->CreateRenderTarget(kTargetWidth, kTargetHeight, 4);
    }
    VANT_ASSERT(m_pTarget != nullptr, "テクスチャーが作成できませんでした");
}

void cStationNameDisp::Update() {
    if (!m_pManager) {
        return;
    }
    cMapData* map = RequireMap(m_pManager);
    // Past the last station the index equals the count and the test stops, but StepCaption still
    // runs so that the last caption can leave the screen.
    if (m_nNextStation >= 0 && m_nNextStation < map->m_nStationCount) {
        const CBox box = MakeStationBox(map, map->GetStation(m_nNextStation));
        if (Engine::Collision::Point_Box_3D(HeadPoint(m_pManager, m_nTrain), box)) {
            OnStation(m_nNextStation);
        }
    }
    StepCaption();
}

// Advances by 1 per call, so the durations are counts of updates, not seconds. It runs after
// OnStation, which gives a new caption its first step in the same update.
void cStationNameDisp::StepCaption() {
    m_Alpha.Update(1.0f);
    m_X.Update(1.0f);
    m_Color.a = u8(s32(m_Alpha.GetValue()));
    m_ScreenRect.x = m_X.GetValue();
    if (m_fTimer > 0.0f) {
        m_fTimer -= 1.0f;
        // Reached once per caption: the timer is then no longer above 0, so the outer test keeps
        // the exit from being restarted on later calls.
        if (m_fTimer <= 0.0f) {
            m_Alpha.Start(kEaseQuadInOut, 0.0f, f32(kOutFrames));
            m_X.Start(kEaseQuartIn, f32(kScreenWidth), f32(kOutFrames));
        }
    }
}

void cStationNameDisp::OnStation(s32 index) {
    if (m_bFinished) {
        return;
    }
    const cStationData* station = RequireMap(m_pManager)->GetStation(index);
    // Stays empty for a station that is neither a goal nor one of the name types; such a station
    // still goes through the caption steps and moves the index on.
    char text[kTextSize] = {};
    if (station->m_nType == kStationGoal) {
        OnGoal();
        return;
    }
    if (station->m_nType == kStationName || station->m_nType == kStationName2) {
        // A name longer than the buffer is cut, never written past it.
        std::snprintf(text, sizeof text, "%s", station->m_pName ? station->m_pName : "");
    }
    // RenderCaption writes the size only when there is a font, so these zeros are what remains
    // without one.
    s32 w = 0;
    s32 h = 0;
    RenderCaption(text, &w, &h);
    // Right-aligned: the left edge depends on the measured width, so the text must be rendered
    // first. StepCaption replaces this x with the sliding value later in the same update.
    m_ScreenRect = Rect2D<f32>(f32(kScreenWidth - w - kRightMargin), f32(kTop), f32(w), f32(h));
    m_SourceRect = Rect2D<f32>(0.0f, 0.0f, f32(w), f32(h));
    // Given a start value as well as an end, so a new caption enters from the right edge even if
    // the previous one is still on screen.
    m_X.Set(kEaseQuartOut, f32(kScreenWidth), f32(kScreenWidth - w - kRightMargin), f32(kInFrames));
    m_Alpha.Set(kEaseQuadInOut, 0.0f, 255.0f, f32(kInFrames));
    m_Color.a = u8(s32(m_Alpha.GetValue()));
    // Starts together with the slide-in, so the show time includes the frames of the entrance.
    m_fTimer = f32(kShowFrames);
    m_nNextStation = index + 1;
}

// The finisher is recorded; with a goal check point its comic runs (once, for the first train
// to arrive), else the race display plays the finish.
void cStationNameDisp::OnGoal() {
    m_pManager->SetGoal(m_nTrain);
    const s32 goal = FindGoalPoint(RequireMap(m_pManager));
    if (goal >= 0) {
        cChkStation* points = m_pManager->GetChkStation();
        VANT_ASSERT(points != nullptr, "ポインタがNULLです");
        // The flag belongs to this train's row, but SetPassedForAll below fills every row, so the
        // next train to finish finds it set and starts no comic.
        if (!points->IsPassed(m_nTrain, goal)) {
            cComicScriptMgr* comics = m_pManager->GetComicScriptMgr();
            VANT_ASSERT(comics != nullptr, "ポインタがNULLです");
            // The check point's index doubles as the script number, as in StartComicAndAdvance.
            comics->GetScriptRestarted(goal);
            points->SetPassedForAll(goal);
        }
    } else if (m_pRaceDisp) {
        m_pRaceDisp->PlayGoal();
    }
    // From here on OnStation returns at once for this train, even if stations follow the goal.
    m_bFinished = 1;
    ++m_nNextStation;
}

void cStationNameDisp::RenderCaption(const char* text, s32* width, s32* height) {
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    renderer->SetRenderTarget(m_pTarget);
    const Rect2D<s32> clip(0, 0, kTargetWidth, kTargetHeight);
    renderer->SetClipRect(&clip);
    // The target is reused for every caption; without the clear, a longer earlier name would show
    // behind a shorter one.
    renderer->Clear(cArgbColor(0, 0, 0, 0));
    if (Engine::IBitmapFont* font = m_pManager->GetStationFont()) {
        font->Begin(0);
        font->MeasureTextEx(text, width, height);
        font->DrawTextEx(text, cPointF(0.0f, 0.0f), cArgbColor(255, 255, 255, 255), -1);
        font->End();
        font->Render();
    }
    renderer->ResetRenderTarget();
}

void cStationNameDisp::Draw() {
    if (!m_pTarget) {
        return;
    }
    cGlobalAccess::GetApp()->GetRenderer()->DrawSprite(m_ScreenRect, m_Color, m_SourceRect, m_pTarget, 0,
                                                       cPointF(0.0f, 0.0f));
}

// Makes the last station the next one tested, so the stations before it give no captions. With 5
// stations the index becomes 4; with none it is left alone.
void cStationNameDisp::SkipToLast() {
    if (!m_pManager) {
        return;
    }
    const s32 count = RequireMap(m_pManager)->m_nStationCount;
    if (count > 0) {
        m_nNextStation = count - 1;
    }
}

// ---- event triggers ----

cCourseEventTrigger::cCourseEventTrigger()
    : m_pManager(nullptr), m_nTrain(0), m_pState(nullptr), m_nNextTrigger(0), m_bDone(0) {}

void cCourseEventTrigger::Init(cVant_Mgr* manager, s32 train, cTrainState* state) {
    m_pManager = manager;
    m_nTrain = train;
    m_pState = state;
    m_nNextTrigger = 0;
}

void cCourseEventTrigger::Update() {
    if (!m_pManager || m_bDone) {
        return;
    }
    cMapData* map = RequireMap(m_pManager);
    if (m_nNextTrigger >= map->m_nTriggerCount) {
        return;  // a course without triggers
    }
    const CBox box = MakeTriggerBox(map, map->GetTrigger(m_nNextTrigger));
    if (Engine::Collision::Point_Box_3D(HeadPoint(m_pManager, m_nTrain), box)) {
        Fire();
    }
}

// A trigger for another train is only stepped over.
void cCourseEventTrigger::Fire() {
    cMapData* map = RequireMap(m_pManager);
    const cEventTriggerData* trigger = map->GetTrigger(m_nNextTrigger);
    // The driving state is required only when the trigger names this train, so a tracker without
    // one can still step over the others.
    if (trigger->m_nTrain == m_nTrain) {
        VANT_ASSERT(m_pState != nullptr, "ポインタがNULLです");
        m_pState->SetCpuBehaviour(trigger->m_nMode, trigger->m_fParams);
    }
    ++m_nNextTrigger;
    // With 3 triggers, firing index 2 makes the index 3 and ends the work of this tracker.
    if (m_nNextTrigger >= map->m_nTriggerCount) {
        m_bDone = 1;
    }
}

// ---- check points ----

cChkStation::cChkStation() : m_pManager(nullptr), m_nTrainCount(0), m_pNext(nullptr), m_pPassed(nullptr) {}

// The manager is stored first because PointCount reads the map through it, so the map must already
// be loaded. A course without check points allocates nothing, and Update then stays idle. Calling
// it again after an allocation needs a Release in between.
void cChkStation::Init(cVant_Mgr* manager) {
    m_pManager = manager;
    const s32 points = PointCount();
    if (points <= 0) {
        return;
    }
    const s32 trains = manager->GetTrainCount();
    VANT_ASSERT(trains >= 1, "車輌がありません");
    VANT_ASSERT(m_pNext == nullptr && m_pPassed == nullptr, "既に実体があります");
    m_pNext = new (std::nothrow) s32[trains];
    VANT_ASSERT(m_pNext != nullptr, "構築失敗");
    m_pPassed = new (std::nothrow) u8[std::size_t(trains) * std::size_t(points)];
    VANT_ASSERT(m_pPassed != nullptr, "構築失敗");
    m_nTrainCount = trains;
    for (s32 i = 0; i < trains; ++i) {
        // Point 0 is never waited for: the search starts at 1, and a course with a single check
        // point is finished from the outset.
        m_pNext[i] = 1;
    }
    for (s32 k = 0; k < trains * points; ++k) {
        m_pPassed[k] = 0;
    }
}

void cChkStation::Release() {
    delete[] m_pNext;
    m_pNext = nullptr;
    delete[] m_pPassed;
    m_pPassed = nullptr;
    m_nTrainCount = 0;
}

s32 cChkStation::PointCount() {
    cMapData* map = m_pManager ? m_pManager->GetMapData() : nullptr;
    return map ? map->m_nCheckPointCount : 0;
}

// Flags lie train by train in one array: with 10 points, train 2 and point 3 share index 23. The
// row width is read from the map on each call, so the point count must stay what it was at Init.
u8* cChkStation::PassedFlag(s32 train, s32 point) {
    const s32 points = PointCount();
    VANT_ASSERT(m_pPassed != nullptr && train >= 0 && train < m_nTrainCount && point >= 0 && point < points,
                kBadParameter);
    return &m_pPassed[train * points + point];
}

bool cChkStation::IsPassed(s32 train, s32 point) { return *PassedFlag(train, point) != 0; }

void cChkStation::SetPassed(s32 train, s32 point, u8 passed) { *PassedFlag(train, point) = passed; }

void cChkStation::SetPassedForAll(s32 point) {
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        SetPassed(i, point, 1);
    }
}

s32 cChkStation::GetNextPoint(s32 train) {
    VANT_ASSERT(m_pNext != nullptr && train >= 0 && train < m_nTrainCount, kBadParameter);
    return m_pNext[train];
}

// Marks the next point as passed and moves on by one; at the end of the course it does nothing, so
// the index never exceeds the point count here.
void cChkStation::Advance(s32 train) {
    const s32 next = GetNextPoint(train);
    const s32 points = PointCount();
    if (next < points) {
        SetPassed(train, next, 1);
        m_pNext[train] = next + 1;
    }
}

void cChkStation::StartComicAndAdvance(s32 train) {
    cComicScriptMgr* comics = m_pManager->GetComicScriptMgr();
    VANT_ASSERT(comics != nullptr, "ポインタがNULLです");
    // The script is chosen before Advance, which would otherwise make it the comic of the
    // following point.
    comics->GetScriptRestarted(GetNextPoint(train));
    Advance(train);
}

void cChkStation::Update() {
    if (!m_pManager || PointCount() <= 0 || m_pNext == nullptr) {
        return;
    }
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        UpdateTrain(i);
    }
}

void cChkStation::UpdateTrain(s32 train) {
    cMapData* map = RequireMap(m_pManager);
    const s32 k = m_pNext[train];
    if (k >= map->m_nCheckPointCount) {
        return;
    }
    // The flag may have been set through another train, at a shared point or the goal; this train
    // then moves on without a comic and looks at the following point on the next update.
    if (IsPassed(train, k)) {
        m_pNext[train] = k + 1;
        return;
    }
    const cChkPointData* point = map->GetCheckPoint(k);
    // Players hold the first train numbers: with 2 players, trains 0 and 1 are human and train 2
    // onwards is CPU.
    const bool cpu = train >= m_pManager->GetPlayerCount();
    // A point meant for the other kind of driver is passed at once, with no box test and no comic.
    if ((point->m_nType == kChkPointHuman && cpu) || (point->m_nType == kChkPointCpu && !cpu)) {
        Advance(train);
        return;
    }
    // The train waits here until cStationNameDisp::OnGoal sets the flag, and the test above then
    // steps over the point. Going on to the box test would start the goal's comic from here as
    // well.
    if (point->m_nType == kChkPointGoal) {
        return;
    }
    const CBox box = MakeCheckBox(map, point);
    // A point left empty is not reached by position; the index stays on it until its flag is set
    // elsewhere.
    if (IsEmptyBox(box) || !Engine::Collision::Point_Box_3D(HeadPoint(m_pManager, train), box)) {
        return;
    }
    // Marking every row lets the first train to arrive start the comic alone; the others find the
    // flag and pass silently.
    if (point->m_nType == kChkPointShared) {
        SetPassedForAll(k);
    } else {
        SetPassed(train, k, 1);
    }
    StartComicAndAdvance(train);
}
