#pragma once
// The race replay: recording the trains' inputs and playing them back. So far only the
// direction switches the game manager drives and the masks a played-back train reads; the
// replay issue builds the recording itself.
#include "Engine/Types.h"
#include "vant/InputRecord.h"

class cReplay {
public:
    void StartRecord() { m_bRecording = true; }
    void StopRecord() { m_bRecording = false; }
    void StartPlay() { m_bPlaying = true; }
    void StopPlay() { m_bPlaying = false; }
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

    bool m_bRecording = false;
    bool m_bPlaying = false;
    cInputRecord m_Current[kTrains] = {};
};
