#pragma once
// What the race notices as each train's head car runs through the course's boxes:
//   cStationNameDisp    one per train: the stations in course order; a station's name shows as
//                       a caption at the top right (only train 0's is drawn); the goal station
//                       records the finisher and plays the finish or the goal check point's comic
//   cCourseEventTrigger one per train: the event triggers in course order; a trigger naming the
//                       train hands it a CPU behaviour
//   cChkStation         one per race: the check points, passed in order by every train, each
//                       passage restarting the check point's comic
// The race scene owns them, initialises them on its first frame after loading and updates them
// every race frame after the race sessions. The head point of a train is the "TOP" point of its
// head car.
#include "Engine/Engine.h"
#include "Tween.h"

class cRaceDisp;
class cTrainState;
class cVant_Mgr;

// Check-point types.
enum : u8 {
    kChkPointHuman = 0,   // for human trains; a CPU train counts it passed without touching it
    kChkPointCpu = 1,     // for CPU trains; a human train counts it passed without touching it
    kChkPointShared = 2,  // the first train to touch it passes it for every train
    kChkPointGoal = 3,    // never tested; the goal station plays its comic
};

// Station types.
enum : s32 {
    kStationName = 0,
    kStationName2 = 1,
    kStationGoal = 2,
};

class cStationNameDisp {
public:
    enum : s32 {
        kTargetWidth = 512,
        kTargetHeight = 48,
        kTextSize = 64,      // the caption text buffer, terminator included
        kShowFrames = 300,
        kInFrames = 30,
        kOutFrames = 60,
        kScreenWidth = 1280,
        kRightMargin = 10,
        kTop = 36,
    };

    cStationNameDisp();
    ~cStationNameDisp();
    cStationNameDisp(const cStationNameDisp&) = delete;
    cStationNameDisp& operator=(const cStationNameDisp&) = delete;

    // Stores them and creates the caption's render target; none is fatal. The race display
    // may be null (no finish animation then).
    void Init(cVant_Mgr* manager, s32 train, cRaceDisp* raceDisp);
    // Once per race frame: the next station's test, then the caption's animation (1.0 a frame).
    void Update();
    void Draw();
    // The next station becomes the last one; nothing on a course without stations.
    void SkipToLast();

    s32 GetNextStation() const { return m_nNextStation; }
    bool IsFinished() const { return m_bFinished != 0; }
    const Rect2D<f32>& GetScreenRect() const { return m_ScreenRect; }
    const Rect2D<f32>& GetSourceRect() const { return m_SourceRect; }
    cArgbColor GetColor() const { return m_Color; }
    f32 GetTimer() const { return m_fTimer; }
    Engine::ITexture* GetTarget() const { return m_pTarget; }

private:
    void OnStation(s32 index);
    void OnGoal();
    void RenderCaption(const char* text, s32* width, s32* height);
    void StepCaption();

    Engine::ITexture* m_pTarget;
    cVant_Mgr* m_pManager;
    s32 m_nTrain;
    cRaceDisp* m_pRaceDisp;
    s32 m_nNextStation;
    Rect2D<f32> m_ScreenRect;
    Rect2D<f32> m_SourceRect;
    cArgbColor m_Color;
    cTween m_Alpha;
    f32 m_fTimer;
    cTween m_X;
    u8 m_bFinished;
};

class cCourseEventTrigger {
public:
    cCourseEventTrigger();

    void Init(cVant_Mgr* manager, s32 train, cTrainState* state);
    // Once per race frame: the next trigger's test.
    void Update();

    s32 GetNextTrigger() const { return m_nNextTrigger; }
    bool IsDone() const { return m_bDone != 0; }

private:
    void Fire();

    cVant_Mgr* m_pManager;
    s32 m_nTrain;
    cTrainState* m_pState;
    s32 m_nNextTrigger;
    s32 m_bDone;
};

class cChkStation {
public:
    cChkStation();
    ~cChkStation() { Release(); }
    cChkStation(const cChkStation&) = delete;
    cChkStation& operator=(const cChkStation&) = delete;

    // Every train starts at check point 1 (0 is the start, never tested).
    void Init(cVant_Mgr* manager);
    void Release();
    // Once per race frame: at most one check point per train.
    void Update();

    bool IsPassed(s32 train, s32 point);
    void SetPassed(s32 train, s32 point, u8 passed);
    void SetPassedForAll(s32 point);
    // The train's next check point passed, its index moved on (at most to the count).
    void Advance(s32 train);
    // The comic of the train's next check point restarted, then Advance.
    void StartComicAndAdvance(s32 train);
    s32 GetNextPoint(s32 train);

private:
    s32 PointCount();
    u8* PassedFlag(s32 train, s32 point);
    void UpdateTrain(s32 train);

    cVant_Mgr* m_pManager;
    s32 m_nTrainCount;
    s32* m_pNext;
    u8* m_pPassed;
};
