#pragma once
// The race replay: recording the trains' inputs and playing them back. So far only the
// direction switches the game manager drives; the replay issue builds the recording itself.

class cReplay {
public:
    void StartRecord() { m_bRecording = true; }
    void StopRecord() { m_bRecording = false; }
    void StartPlay() { m_bPlaying = true; }
    void StopPlay() { m_bPlaying = false; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPlaying() const { return m_bPlaying; }

private:
    bool m_bRecording = false;
    bool m_bPlaying = false;
};
