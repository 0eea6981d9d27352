#pragma once
// The race replay. While recording, every race frame adds the clock's step and stores each
// train's input masks whenever they change, stamped with the clock; the end of the recording
// writes them to the story's replay file. Playing back feeds each train the recorded masks at
// the recorded times instead of its pads or the CPU driver, shortening a frame's step where a
// recorded time falls inside it, so the race runs through the very same steps again.
// The race scene owns the replay; the game manager holds it and starts and stops it.
#include "Engine/Types.h"
#include "vant/InputRecord.h"
#include "vant/cReplayEventList.h"

class cTrainState;
class cVant_Mgr;
struct cReplayFile;

// The recorded or loaded events and where recording or playback stands.
class cReplayData {
public:
    cReplayData();
    ~cReplayData() { Release(); }
    cReplayData(const cReplayData&) = delete;
    cReplayData& operator=(const cReplayData&) = delete;

    // Room for `capacity` events (the list grows beyond it) and one fresh last event per train.
    void Create(s32 capacity, u8 trainCount);
    void Release();

    s32 GetCapacity() const { return m_Events.GetCapacity(); }
    s32 GetEventCount() const { return m_Events.GetCount(); }
    // Event i of the list; fatal outside it.
    cReplayEvent* GetEvent(s32 i);
    // Recording: the masks last recorded for the train; playback: those it is fed. Fatal for a
    // train outside the train count.
    cReplayEvent* GetLastEvent(s32 train);
    s8 GetTrainCount() const { return m_nTrainCount; }
    f32 GetClock() const { return m_fClock; }
    s32 GetCursor() const { return m_nCursor; }
    s32 GetLoadedCount() const { return m_nLoadedCount; }

private:
    friend class cReplay;

    cReplayEventList m_Events;
    s8 m_nTrainCount;
    cReplayEvent* m_pLastEvents;
    f32 m_fClock;
    s32 m_nCursor;       // recording: events recorded; playback: the next event
    s32 m_nLoadedCount;  // playback: events read from the file
};

// A saved race moment: the clock, the cursor, a copy of every train's state and the cursor of
// every train's CPU route.
struct cReplaySnapshot {
    f32 m_fTime;
    s32 m_nCursor;
    s32 m_nTrainCount;
    cTrainState* m_pTrains;
    s32* m_pRouteCursors;
};

class cReplay {
public:
    enum : u32 { kModeRecord = 0x1, kModePlay = 0x2 };
    enum : s32 { kMaxApplied = 100 };  // stale events applied in one frame at most

    // Without a manager (tools, tests) the replay records and plays but has no file.
    explicit cReplay(cVant_Mgr* manager = nullptr);
    ~cReplay() { Release(); }
    cReplay(const cReplay&) = delete;
    cReplay& operator=(const cReplay&) = delete;

    // The data with room for `capacity` events and `trainCount` last events, and
    // `snapshots` saved moments of the manager's trains.
    void Create(s32 capacity, u8 trainCount, s32 snapshots);
    void Release();

    void StartRecord();
    // Writes the replay file when recording was on.
    void StopRecord();
    void StartPlay();
    void StopPlay();
    bool IsRecording() const { return (m_nMode & kModeRecord) != 0; }
    bool IsPlaying() const { return (m_nMode & kModePlay) != 0; }

    // A race frame's step as a replay can take it: negative → 0.0, not a number or infinite
    // → 1.0; anything else (fast motion too) as it is.
    static f32 SafeStep(f32 step);
    // Once per race frame with the frame's step: while recording after the drivers ran, while
    // playing before them (playback may shorten the step). The step is made safe first.
    void Step(f32* step);
    // Playback of one frame: the events of the time the frame lands on are handed out.
    void PlayStep(f32* step);
    // Recording of one frame: the clock moves on and every train's changed masks are stored.
    void RecordStep(f32 step);
    // Stores the train's masks when they differ from its last event. False only when memory
    // for the event ran out (the recording is then spoilt and will not be written).
    bool AddEvent(s32 train, u32 pushed, u32 held, u32 released);

    // The masks of the train's last event; all zero while the replay holds no data.
    void GetTrainInput(u8 train, u32* pushed, u32* held, u32* released);
    // Hands the train these masks as a played event would.
    void SetTrainInput(u8 train, u32 pushed, u32 held, u32 released);

    // The story's replay file ("<start folder>Replay_<name>"). Writing goes through a
    // temporary file; when it fails the old file stays and the save error box is shown.
    // True when the file was written.
    bool WriteFile();
    // Header only: the recorded formations go to the manager. Full: also the events, for
    // playback. A missing file changes nothing; a damaged one changes nothing either and is
    // named in one line on the standard output. True when the file was taken.
    bool ReadFile(bool headerOnly);
    // The events of a file read in full become the ones to play (the file keeps what the
    // replay held). False, nothing changed, for a file of another train count.
    bool TakeEvents(cReplayFile* file);
    cReplayData* GetData();

    void SaveSnapshot(s32 index);
    void LoadSnapshot(s32 index);
    s32 GetSnapshotCount() const { return m_nSnapshotCount; }

private:
    bool Append(const cReplayEvent& event);
    void ApplyFrame();
    void ApplyEvent(const cReplayEvent& event);
    bool BuildPath(char* out, s32 size);
    void ReportWriteError(const char* path);
    cReplaySnapshot* GetSnapshot(s32 index);
    void CreateSnapshots(s32 count);
    void ReleaseSnapshots();

    cVant_Mgr* m_pManager;
    u32 m_nMode;
    cReplayData* m_pData;
    bool m_bSpoilt;  // an event could not be stored: the recording is not written
    s32 m_nFramesAtClock;  // recorded frames that ended at the clock's present time
    s32 m_nRunsAtClock;    // runs of events (one per frame) recorded at that time
    s32 m_nSnapshotCount;
    cReplaySnapshot* m_pSnapshots;
};
