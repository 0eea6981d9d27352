#pragma once
// The race replay: recording the trains' inputs and playing them back. So far only the
// direction switches the game manager drives and the masks a played-back train reads; the
// replay issue builds the recording itself.
#include "Engine/Types.h"

class cReplay {
public:
    void StartRecord() { m_bRecording = true; }
    void StopRecord() { m_bRecording = false; }
    void StartPlay() { m_bPlaying = true; }
    void StopPlay() { m_bPlaying = false; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPlaying() const { return m_bPlaying; }
    // The pushed, held and released masks of the train's current replayed event. Nothing is
    // replayed yet, so a played-back train gets no buttons.
    void GetTrainInput(u8, u32* pushed, u32* held, u32* released) { *pushed = *held = *released = 0; }

private:
    bool m_bRecording = false;
    bool m_bPlaying = false;
};
