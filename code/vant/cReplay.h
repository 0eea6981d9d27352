#pragma once
// The race replay: recording the trains' inputs and playing them back. So far only the
// direction switches the game manager drives and the masks a played-back train reads; the
// replay issue builds the recording itself.
#include "Engine/Types.h"
#include "vant/InputRecord.h"

class cVant_Mgr;

class cReplay {
public:
    cReplay() = default;
    explicit cReplay(cVant_Mgr* mgr) : m_pMgr(mgr) {}
    void StartRecord() { m_bRecording = true; }
    void StopRecord() { m_bRecording = false; }
    void StartPlay() { m_bPlaying = true; }
    void StopPlay() { m_bPlaying = false; }
    // Room for `capacity` events of `trains` trains and `snapshots` snapshots.
    void Create(s32 capacity, s32 trains, s32 snapshots) {
        m_nCapacity = capacity;
        m_nTrains = trains;
        m_nSnapshots = snapshots;
    }
    void Release() { m_nCapacity = m_nTrains = m_nSnapshots = 0; }
    // The current story's replay file, only its header when asked; false when there is none.
    bool ReadFile(bool /*headerOnly*/) { return false; }
    // One race frame of recording or playback; playback may shorten the step.
    void Step(f32* /*dt*/) {}
    s32 GetTrainCount() const { return m_nTrains; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPlaying() const { return m_bPlaying; }
    // The pushed, held and released masks of the train's current replayed event: those last
    // handed to SetTrainInput (none until then); a train outside the six gets no buttons.
    void GetTrainInput(u8 train, u32* pushed, u32* held, u32* released) {
        const cInputRecord none{};
        const cInputRecord& event = train < kTrains ? m_Current[train] : none;
        *pushed = event.m_nPushed;
        *held = event.m_nHeld;
        *released = event.m_nReleased;
    }
    // The event the playback has reached for the train (the file's events come with the replay).
    void SetTrainInput(u8 train, u32 pushed, u32 held, u32 released) {
        if (train < kTrains) m_Current[train] = {pushed, held, released};
    }

private:
    enum : u8 { kTrains = 6 };

    cVant_Mgr* m_pMgr = nullptr;
    bool m_bRecording = false;
    bool m_bPlaying = false;
    s32 m_nCapacity = 0;
    s32 m_nTrains = 0;
    s32 m_nSnapshots = 0;
    cInputRecord m_Current[kTrains] = {};
};
