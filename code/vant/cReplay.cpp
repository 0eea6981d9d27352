#include "vant/cReplay.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/ReplayFile.h"
#include "vant/TrainState.h"
#include "vant/cCPURoute.h"
#include "vant/cCPUTrain.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;
const char kReplayExists[] = "既に実体があります";
using Assert::kBuildFailed;
const char kNullPointer[] = "ポインタがNULLです";

bool SameMasks(const cInputRecord& a, u32 pushed, u32 held, u32 released) {
    return a.m_nPushed == pushed && a.m_nHeld == held && a.m_nReleased == released;
}

// A race moment's copy of a train: every value of the state but its two tweens and its car
// arrays, and car by car the whole rail and state records. The cars go first: the copy's own
// car count still guards its arrays then.
void CopyTrainState(cTrainState* to, cTrainState* from) {
    for (s32 car = 0; car < from->m_CarCount; ++car) {
        *to->GetCarRailPos(car) = *from->GetCarRailPos(car);
        *to->GetCarState(car) = *from->GetCarState(car);
    }
    to->m_Flags = from->m_Flags;
    to->m_DriveKind = from->m_DriveKind;
    to->m_Notch = from->m_Notch;
    to->m_PlayNotch = from->m_PlayNotch;
    to->m_BrakeNotch = from->m_BrakeNotch;
    to->m_BrakeTime = from->m_BrakeTime;
    to->m_LastBrakeTime = from->m_LastBrakeTime;
    to->m_Speed = from->m_Speed;
    to->m_SpeedFactor = from->m_SpeedFactor;
    to->m_PowerGauge = from->m_PowerGauge;
    to->m_BrakePressure = from->m_BrakePressure;
    to->m_CompressorLatch = from->m_CompressorLatch;
    to->m_CarCount = from->m_CarCount;
    to->m_Cpu = from->m_Cpu;
    to->m_DerailedCars = from->m_DerailedCars;
}

}  // namespace

// ---- the data ----

cReplayData::cReplayData()
    : m_nTrainCount(0), m_pLastEvents(nullptr), m_fClock(0.0f), m_nCursor(0), m_nLoadedCount(0) {}

void cReplayData::Create(s32 capacity, u8 trainCount) {
    VANT_ASSERT(m_pLastEvents == nullptr && m_Events.GetCapacity() == 0, kReplayExists);
    VANT_ASSERT(capacity >= 0 && trainCount <= kReplayTrainMax, kBadParameter);
    VANT_ASSERT(m_Events.Reserve(capacity), kBuildFailed);
    m_nTrainCount = s8(trainCount);
    m_pLastEvents = new (std::nothrow) cReplayEvent[trainCount];
    VANT_ASSERT(m_pLastEvents != nullptr, kBuildFailed);
    for (s32 i = 0; i < trainCount; ++i) {
        m_pLastEvents[i].Clear();
    }
    m_fClock = 0.0f;
    m_nCursor = 0;
    m_nLoadedCount = 0;
}

void cReplayData::Release() {
    m_Events.Release();
    delete[] m_pLastEvents;
    m_pLastEvents = nullptr;
    m_nTrainCount = 0;
}

cReplayEvent* cReplayData::GetEvent(s32 i) {
    cReplayEvent* event = m_Events.GetAt(i);
    VANT_ASSERT(event != nullptr, kBadParameter);
    return event;
}

cReplayEvent* cReplayData::GetLastEvent(s32 train) {
    VANT_ASSERT(m_pLastEvents != nullptr && train >= 0 && train < m_nTrainCount, kBadParameter);
    return &m_pLastEvents[train];
}

// ---- life ----

cReplay::cReplay(cVant_Mgr* manager)
    : m_pManager(manager), m_nMode(0), m_pData(nullptr), m_bSpoilt(false), m_nFramesAtClock(0), m_nRunsAtClock(0),
      m_nSnapshotCount(0), m_pSnapshots(nullptr) {}

void cReplay::Create(s32 capacity, u8 trainCount, s32 snapshots) {
    VANT_ASSERT(m_pData == nullptr, kReplayExists);
    m_pData = new (std::nothrow) cReplayData;
    VANT_ASSERT(m_pData != nullptr, kBuildFailed);
    m_pData->Create(capacity, trainCount);
    m_bSpoilt = false;
    m_nFramesAtClock = 0;
    m_nRunsAtClock = 0;
    CreateSnapshots(snapshots);
}

void cReplay::Release() {
    delete m_pData;
    m_pData = nullptr;
    ReleaseSnapshots();
}

cReplayData* cReplay::GetData() {
    VANT_ASSERT(m_pData != nullptr, kNullPointer);
    return m_pData;
}

// ---- directions ----

void cReplay::StartRecord() {
    VANT_ASSERT(!IsRecording(), "Ｗ録画");
    m_nMode |= kModeRecord;
}

void cReplay::StopRecord() {
    if (IsRecording()) {
        WriteFile();
    }
    m_nMode &= ~u32(kModeRecord);
}

void cReplay::StartPlay() {
    if (IsRecording()) {
        StopRecord();
    }
    VANT_ASSERT(!IsPlaying(), "Ｗ再生");
    m_nMode |= kModePlay;
    if (m_pData) {
        m_pData->m_nCursor = 0;
    }
}

void cReplay::StopPlay() { m_nMode &= ~u32(kModePlay); }

// ---- per frame ----

f32 cReplay::SafeStep(f32 step) {
    if (!std::isfinite(step)) {
        return 1.0f;
    }
    return step < 0.0f ? 0.0f : step;
}

void cReplay::Step(f32* step) {
    VANT_ASSERT(step != nullptr, kNullPointer);
    *step = SafeStep(*step);
    if (!m_pData) {
        return;
    }
    if (IsRecording()) {
        RecordStep(*step);
    } else if (IsPlaying()) {
        PlayStep(step);
    }
}

// Playback takes the events of one recorded frame as those of one time with rising trains, the
// first such run at a time for the frame that reached it. Frames of no time (a stop in slow
// motion) record at the time of the frame before them; so that playback finds their events in
// the frame they belong to, a frame of no time that changes something first adds an event
// repeating train 0's masks for every earlier frame at this time that recorded nothing, then
// one more when its own first train would run on from the run before. A repeat of train 0's
// masks changes nothing when it is played.
void cReplay::RecordStep(f32 step) {
    cReplayData* data = GetData();
    const f32 before = data->m_fClock;
    data->m_fClock += step;
    if (data->m_fClock != before || m_nFramesAtClock == 0) {
        m_nFramesAtClock = 1;
        m_nRunsAtClock = 0;
    } else {
        ++m_nFramesAtClock;
    }
    VANT_ASSERT(m_pManager != nullptr, kNullPointer);
    const s32 trains = m_pManager->GetTrainCount();
    s32 first = -1;
    for (s32 i = 0; i < trains && first < 0; ++i) {
        const cInputRecord* record = m_pManager->GetInputRecord(i);
        if (!SameMasks(data->GetLastEvent(i)->m_Masks, record->m_nPushed, record->m_nHeld, record->m_nReleased)) {
            first = i;
        }
    }
    if (first < 0) {
        return;
    }
    if (m_nFramesAtClock > 1) {
        const cReplayEvent repeat{data->m_fClock, 0, data->GetLastEvent(0)->m_Masks};
        for (; m_nRunsAtClock < m_nFramesAtClock - 1; ++m_nRunsAtClock) {
            Append(repeat);
        }
        const cReplayEvent* previous = data->m_Events.GetAt(data->m_nCursor - 1);
        if (previous && previous->m_fTime == data->m_fClock && previous->m_nTrain < first) {
            Append(repeat);
        }
    }
    for (s32 i = 0; i < trains; ++i) {
        const cInputRecord* record = m_pManager->GetInputRecord(i);
        AddEvent(i, record->m_nPushed, record->m_nHeld, record->m_nReleased);
    }
    ++m_nRunsAtClock;
}

bool cReplay::AddEvent(s32 train, u32 pushed, u32 held, u32 released) {
    cReplayData* data = GetData();
    cReplayEvent* last = data->GetLastEvent(train);
    if (SameMasks(last->m_Masks, pushed, held, released)) {
        return true;
    }
    const cReplayEvent event{data->m_fClock, s8(train), {pushed, held, released}};
    *last = event;
    return Append(event);
}

bool cReplay::Append(const cReplayEvent& event) {
    cReplayData* data = GetData();
    // A recording that goes on after a playback overwrites what lay past the cursor.
    data->m_Events.Truncate(data->m_nCursor);
    if (!data->m_Events.Add(event)) {
        if (!m_bSpoilt) {
            std::printf("cReplay : no memory for more events, this race will not be saved\n");
            std::fflush(stdout);
        }
        m_bSpoilt = true;
        return false;
    }
    data->m_nCursor = data->m_Events.GetCount();
    return true;
}

// The frame ends where the next recorded time falls inside it: its step is shortened to land
// there, unless the time is exactly the frame's own end (a shortened step computed as
// time - clock could differ from the step in its last bit and drift the race). All events of
// one recorded frame are then applied together. Events already behind the clock (a playback
// started again, a snapshot taken back) are applied at the frame's start, at most kMaxApplied
// in one frame; the clock never runs backwards.
void cReplay::PlayStep(f32* step) {
    cReplayData* data = GetData();
    const s32 end = data->m_nLoadedCount < data->GetEventCount() ? data->m_nLoadedCount : data->GetEventCount();
    s32 applied = 0;
    while (data->m_nCursor < end) {
        const f32 time = data->GetEvent(data->m_nCursor)->m_fTime;
        // A frame of no time at the clock is a recorded frame of its own (landed on below).
        if (time > data->m_fClock || (time == data->m_fClock && *step == 0.0f)) {
            break;
        }
        if (applied >= kMaxApplied) {
            data->m_fClock += *step;
            return;
        }
        const s32 before = data->m_nCursor;
        ApplyFrame();
        applied += data->m_nCursor - before;
    }
    if (data->m_nCursor < end) {
        const f32 time = data->GetEvent(data->m_nCursor)->m_fTime;
        const f32 frameEnd = data->m_fClock + *step;
        if (time == frameEnd) {
            data->m_fClock = frameEnd;
            ApplyFrame();
            return;
        }
        if (time < frameEnd) {
            *step = time - data->m_fClock;
            data->m_fClock = time;
            ApplyFrame();
            return;
        }
    }
    data->m_fClock += *step;
}

// The event at the cursor and those after it that were recorded in the same frame: the same
// time, and trains in rising order (a frame records its trains in index order).
void cReplay::ApplyFrame() {
    cReplayData* data = GetData();
    const s32 end = data->m_nLoadedCount < data->GetEventCount() ? data->m_nLoadedCount : data->GetEventCount();
    const cReplayEvent first = *data->GetEvent(data->m_nCursor);
    ApplyEvent(first);
    ++data->m_nCursor;
    s8 train = first.m_nTrain;
    while (data->m_nCursor < end) {
        const cReplayEvent next = *data->GetEvent(data->m_nCursor);
        if (next.m_fTime != first.m_fTime || next.m_nTrain <= train) {
            break;
        }
        ApplyEvent(next);
        ++data->m_nCursor;
        train = next.m_nTrain;
    }
}

void cReplay::ApplyEvent(const cReplayEvent& event) {
    cReplayData* data = GetData();
    *data->GetLastEvent(event.m_nTrain) = cReplayEvent{data->m_fClock, event.m_nTrain, event.m_Masks};
}

void cReplay::GetTrainInput(u8 train, u32* pushed, u32* held, u32* released) {
    VANT_ASSERT(pushed != nullptr && held != nullptr && released != nullptr, kNullPointer);
    if (!m_pData) {
        *pushed = *held = *released = 0;
        return;
    }
    const cReplayEvent* last = m_pData->GetLastEvent(train);
    *pushed = last->m_Masks.m_nPushed;
    *held = last->m_Masks.m_nHeld;
    *released = last->m_Masks.m_nReleased;
}

void cReplay::SetTrainInput(u8 train, u32 pushed, u32 held, u32 released) {
    ApplyEvent(cReplayEvent{0.0f, s8(train), {pushed, held, released}});
}

// ---- the file ----

bool cReplay::BuildPath(char* out, s32 size) {
    VANT_ASSERT(m_pManager != nullptr, kNullPointer);
    const s32 story = m_pManager->GetStoryNo();
    VANT_ASSERT(GetReplayName(story) != nullptr, "ストーリーが取得できませんでした");
    const CApplication* app = cGlobalAccess::GetApp();
    return app != nullptr && BuildReplayPath(out, size, app->GetStartFolder(), story);
}

void cReplay::ReportWriteError(const char* path) {
    char name[kReplayPathSize];
    std::snprintf(name, sizeof name, "Replay_%s", GetReplayName(m_pManager->GetStoryNo()));
    std::printf("cReplay : %s not written\n", path[0] != '\0' ? path : name);
    std::fflush(stdout);
    m_pManager->ReportSaveError(name);
}

bool cReplay::WriteFile() {
    if (!m_pManager || !m_pData) {
        return false;  // a replay of no race has no file
    }
    char path[kReplayPathSize];
    const bool havePath = BuildPath(path, kReplayPathSize);
    if (m_bSpoilt) {
        // The old file is better than a recording with holes.
        ReportWriteError(havePath ? path : "");
        return false;
    }
    s32 formations[kReplayTrainMax] = {};
    const s32 trains = m_pData->m_nTrainCount;
    for (s32 i = 0; i < trains; ++i) {
        formations[i] = m_pManager->GetFormationIndex(i);
    }
    // The file holds the events up to the cursor: those recorded.
    cReplayEventList recorded;
    const cReplayEventList* events = &m_pData->m_Events;
    if (m_pData->m_nCursor < m_pData->GetEventCount()) {
        VANT_ASSERT(recorded.Reserve(m_pData->m_nCursor), kBuildFailed);
        for (s32 k = 0; k < m_pData->m_nCursor; ++k) {
            recorded.Add(*m_pData->GetEvent(k));
        }
        events = &recorded;
    }
    if (!havePath || !WriteReplayFile(path, trains, formations, *events)) {
        ReportWriteError(havePath ? path : "");
        return false;
    }
    return true;
}

bool cReplay::ReadFile(bool headerOnly) {
    VANT_ASSERT(m_pManager != nullptr, kNullPointer);
    if (GetReplayName(m_pManager->GetStoryNo()) == nullptr) {
        return false;
    }
    char path[kReplayPathSize];
    if (!BuildPath(path, kReplayPathSize)) {
        return false;
    }
    cReplayFile file;
    if (headerOnly) {
        if (ReadReplayHeader(path, &file) != eReplayRead::kLoaded) {
            return false;
        }
    } else {
        cReplayData* data = GetData();
        if (data->m_nTrainCount < 1 || ReadReplayFile(path, data->m_nTrainCount, &file) != eReplayRead::kLoaded ||
            !TakeEvents(&file)) {
            return false;
        }
    }
    for (s32 i = 0; i < file.m_nTrainCount; ++i) {
        m_pManager->SetFormation(i, file.m_nFormation[i]);
    }
    return true;
}

bool cReplay::TakeEvents(cReplayFile* file) {
    cReplayData* data = GetData();
    if (file->m_nTrainCount != data->m_nTrainCount) {
        return false;
    }
    data->m_Events.Swap(file->m_Events);
    data->m_nCursor = data->GetEventCount();
    data->m_nLoadedCount = data->GetEventCount();
    return true;
}

// ---- snapshots ----

void cReplay::CreateSnapshots(s32 count) {
    VANT_ASSERT(m_pSnapshots == nullptr, kReplayExists);
    if (count <= 0) {
        return;
    }
    VANT_ASSERT(m_pManager != nullptr, kNullPointer);
    m_pSnapshots = new (std::nothrow) cReplaySnapshot[count];
    VANT_ASSERT(m_pSnapshots != nullptr, kBuildFailed);
    m_nSnapshotCount = count;
    const s32 trains = m_pManager->GetTrainCount();
    for (s32 n = 0; n < count; ++n) {
        cReplaySnapshot& shot = m_pSnapshots[n];
        shot = cReplaySnapshot{0.0f, 0, 0, nullptr, nullptr};
        shot.m_pTrains = new (std::nothrow) cTrainState[trains];
        shot.m_pRouteCursors = new (std::nothrow) s32[trains]();
        VANT_ASSERT(shot.m_pTrains != nullptr && shot.m_pRouteCursors != nullptr, kBuildFailed);
        shot.m_nTrainCount = trains;
        for (s32 i = 0; i < trains; ++i) {
            shot.m_pTrains[i].Reset();
            shot.m_pTrains[i].CreateCars(m_pManager->GetTrainState(i)->m_CarCount);
        }
    }
}

void cReplay::ReleaseSnapshots() {
    for (s32 n = 0; n < m_nSnapshotCount; ++n) {
        cReplaySnapshot& shot = m_pSnapshots[n];
        for (s32 i = 0; shot.m_pTrains != nullptr && i < shot.m_nTrainCount; ++i) {
            shot.m_pTrains[i].FreeRailPos();
            shot.m_pTrains[i].FreeCarStates();
        }
        delete[] shot.m_pTrains;
        delete[] shot.m_pRouteCursors;
    }
    delete[] m_pSnapshots;
    m_pSnapshots = nullptr;
    m_nSnapshotCount = 0;
}

cReplaySnapshot* cReplay::GetSnapshot(s32 index) {
    VANT_ASSERT(index >= 0 && index < m_nSnapshotCount, kBadParameter);
    return &m_pSnapshots[index];
}

void cReplay::SaveSnapshot(s32 index) {
    cReplaySnapshot* shot = GetSnapshot(index);
    cReplayData* data = GetData();
    cCPUTrain* cpu = m_pManager->GetCpuRouteMgr();
    VANT_ASSERT(cpu != nullptr, kNullPointer);
    shot->m_fTime = data->m_fClock;
    shot->m_nCursor = data->m_nCursor;
    for (s32 i = 0; i < shot->m_nTrainCount; ++i) {
        shot->m_pRouteCursors[i] = cpu->GetRoute(i)->GetCursor();
        CopyTrainState(&shot->m_pTrains[i], m_pManager->GetTrainState(i));
    }
}

void cReplay::LoadSnapshot(s32 index) {
    cReplaySnapshot* shot = GetSnapshot(index);
    cReplayData* data = GetData();
    cCPUTrain* cpu = m_pManager->GetCpuRouteMgr();
    VANT_ASSERT(cpu != nullptr, kNullPointer);
    data->m_fClock = shot->m_fTime;
    data->m_nCursor = shot->m_nCursor;
    for (s32 i = 0; i < shot->m_nTrainCount; ++i) {
        cpu->GetRoute(i)->SetCursor(shot->m_pRouteCursors[i]);
        CopyTrainState(m_pManager->GetTrainState(i), &shot->m_pTrains[i]);
    }
}
