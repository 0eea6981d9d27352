#pragma once
// The runner of one comic script: it owns the script's data, fourteen picture actors and the
// comic camera, and carries out the script's commands one after another, frame by frame, until
// a command waits. The comic script manager holds one runner per check point of the course
// (two for the opening), steps and draws them every frame and starts and stops them.
//
// A command handler that finishes calls Next (or jumps) and returns 0, so that the next command
// runs in the same frame; one that must wait returns 1 without advancing and runs again next
// frame; one may also call Next and return 1 to end the frame. At most 100 commands run in a
// frame. Searches in the command list only run forward.
#include <initializer_list>

#include "Core/ComicScriptData.h"
#include "Core/cComicActor.h"
#include "Engine/Engine.h"
#include "Tween.h"

class cVant_Mgr;
class cRaceDisp;
class cStationNameDisp;
class cComicRaceQuery;
class cFVT;
class cGameObjMgr;
class cCameraState;
class cComicScriptMgr;
class cVant_Train;

enum : u32 {
    COMIC_FLG_START = 0x1,     // started (Restart); with END clear it runs and draws
    COMIC_FLG_END = 0x2,       // stopped: no update, no drawing; the manager releases it
    COMIC_FLG_FILL = 0x4,      // the screen is filled with the camera's overlay colour
    COMIC_FLG_CAMERA = 0x8,    // the comic camera drives view 0's camera
    COMIC_FLG_SKIP = 0x10,     // the player may skip to the next skip target
    COMIC_FLG_SPEED0 = 0x20,   // the first speed tween holds train 0
    COMIC_FLG_SPEED1 = 0x80,   // the second holds train 1
    COMIC_FLG_SPEED2 = 0x200,  // the third holds train 2
    COMIC_FLG_REPEAT = 0x400,  // may be restarted while started; never released
    COMIC_FLG_NOTIFY = 0x800,  // a signal to the host (the opening waits for it on runner 0)
    COMIC_FLG_RELEASE = 0x1000,  // the manager has released (or is releasing) it
};

class cComicScript {
public:
    enum : s32 {
        kActorCount = 14,
        kObjectSlotCount = 32,
        kSpeedTweenCount = 3,
        kCommandsPerFrame = 100,
        kSearchLimit = 1000,  // no search looks at a command index from here on
    };

    cComicScript();
    ~cComicScript();
    cComicScript(const cComicScript&) = delete;
    cComicScript& operator=(const cComicScript&) = delete;

    // Creates the empty script data and the actors (once; the manager's CreateScripts).
    void Init(cVant_Mgr* owner);
    // Frees the actors and the script data with the engine objects the loader filled in.
    void Release();
    bool IsReleased() const { return m_pData == nullptr; }
    // Starts from the first command. once = 0 makes the runner repeatable; a one-shot runner
    // started a second time is the fatal error "再スタート". A runner without commands (its
    // check point has no script) is left as it is.
    cComicScript* Restart(u8 once);
    void Stop() { SetFlag(COMIC_FLG_END, 1); }
    // One frame with the scene's step.
    void Update(f32 dt);
    // The command loop of one frame.
    void Run(f32 dt);
    // Carries out the current command: 0 go on with the next one, 1 stop for this frame.
    u8 Execute(f32 step);
    void Next();
    // Makes the first command at or after the current one current whose code is `code` and
    // whose first `count` operands equal `operands`.
    void GotoCommand(s32 code, const f32* operands, s32 count);
    void Draw();
    void UpdateActor(s32 i, f32 dt);

    COMIC_DATA* GetData() { return m_pData; }
    const COMIC_DATA* GetData() const { return m_pData; }
    cComicActor* GetActor(s32 i);
    cComicCamera* GetCamera() { return &m_Camera; }
    bool TestFlag(u32 bits) const { return (m_Flag & bits) != 0; }
    cComicScript* SetFlag(u32 bits, u8 on);
    u32 GetFlags() const { return m_Flag; }
    void SetObjectSlot(s32 k, s32 object);
    s32 GetObjectSlot(s32 k) const;
    void ResetRealTime();
    f32 GetRealTime() const { return m_RealTime; }
    void AdvanceRealTime();
    void SetRaceDisp(cRaceDisp* disp) { m_pRaceDisp = disp; }
    void SetStationDisp(cStationNameDisp* disp) { m_pStationDisp = disp; }
    s32 GetCmdNo() const { return m_CmdNo; }
    f32 GetWaitTimer() const { return m_WaitTimer; }
    f32 GetSpeedRate() const { return m_SpeedRate; }
    cTween* GetSpeedTween(s32 k) { return &m_SpeedTween[k]; }

    // ---- conditions the flow commands test ----
    bool IsBgmIdle();
    bool IsCpuNear(f32 distance);
    bool IsCpuOrder(s32 kind);
    bool IsPlayerAction(s32 kind);
    bool IsDerailed(s32 train, s32 kind);
    bool IsSpeedOver(s32 train, f32 kmh);
    bool IsPlayTimeWithin(f32 seconds);
    bool IsOnRail(s32 train, s32 rail, s32 point);
    void AllowSkip(s32 on);

    // ---- what the picture, camera, sound and screen commands use ----
    // Shows sprite `sprite` of the script on the actor (its picture at its own size) and
    // unhides it.
    void ActorShowSprite(s32 actor, s32 sprite);
    // Makes the actor a visible w x h panel showing race view 0, sized at once.
    void ActorShowRaceView(s32 actor, s32 w, s32 h);
    void ActorMoveTo(s32 actor, f32 x, f32 y, f32 time, s32 easing);
    void ActorFade(s32 actor, f32 from, f32 to, f32 time, s32 easing);
    void ActorSetFlag(s32 actor, u32 bits, u8 on);
    // The actor's position, size or alpha still moves.
    bool IsActorBusy(s32 actor);
    void HideAllActors();
    void CameraPanTo(f32 x, f32 y, f32 time, s32 easing);
    void CameraZoomTo(f32 zoom, f32 time, s32 easing);
    // The cut-ins of the manager's list, by id.
    void StartCutIn(s32 id);
    bool IsCutInDone(s32 id);
    void StopCutIn(s32 id);
    void CloseMessageWindow();
    void PlaySE(s32 effect, s32 channel, u8 flag);
    void StopSE(s32 effect, s32 channel);
    bool IsSEDone(s32 effect, s32 channel);
    void PlayBgm(s32 music, s32 value, f32 volume);
    void StopBgm(s32 music, f32 time);
    void FadeBgm(s32 music, f32 target, f32 time);
    // The race music's volume (0..100) eases to `target` over `time` frames.
    void SetRaceBgmVolume(f32 target, f32 time);
    s32 GetRandomSE() const { return m_RandomSe; }

    // ---- what the race-control commands use ----
    // Sets (on) or clears the bits of every CPU train's behaviour flag word, in train order.
    void SetCpuFlags(u32 bits, u8 on);
    // A CPU train's behaviour mode and parameters; human trains and trains outside the race
    // are left alone.
    void SetCpuBehaviour(s32 train, s32 mode, const f32 params[8]);
    void StartSlowMotion(f32 scale, f32 time, f32 hold);
    // View 0's camera follows event camera `camera` with the two kinds of the command's tables;
    // a negative kind puts back the camera the event camera replaced.
    void SetEventCamera(s32 camera, s32 cameraKind, s32 targetKind);
    void StartLightTween(s32 view, f32 target, f32 time, s32 easing);
    void TweenViewCameraOffset(f32 target, f32 time, s32 easing);
    void TweenViewCameraTurnX(f32 target, f32 time, s32 easing);
    void TweenViewCameraTurnY(f32 target, f32 time, s32 easing);
    void TweenViewCameraTurnZ(f32 target, f32 time, s32 easing);
    // Shows or hides mesh 5 of every car body of the train that has the bone `bone`.
    void ShowCarMesh(s32 train, const char* bone, s32 unused, u8 on);
    s32 GetRandomSEChannel() const { return m_RandomSeCh; }

    // The handler of one command code.
    using Handler = u8 (cComicScript::*)(const COMIC_CMD& cmd, f32 step);

private:
    // The handler of a code; null for codes without one.
    static Handler FindHandler(s32 code);
    bool IsRunnable() const;
    const COMIC_CMD& Command(s32 i) const { return *m_pData->GetCommand(i); }
    void SkipToTarget();
    void UpdateSpeedTweens(f32 dt);
    void UpdateCamera(f32 dt);
    // Forward search from `start` for the first command with one of `codes` (and p0 equal to
    // `id` when `withId`): every command passed is stepped over with Next; the match becomes
    // current. Returns its index.
    s32 SearchForward(s32 start, std::initializer_list<s16> codes, bool withId, f32 id);
    u8 Advance();

    // Flow commands.
    u8 CmdEnd(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitButton(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitFrames(const COMIC_CMD& cmd, f32 step);
    u8 CmdSkipTarget(const COMIC_CMD& cmd, f32 step);
    u8 CmdAllowSkip(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitUntil(const COMIC_CMD& cmd, f32 step);
    u8 CmdMarker(const COMIC_CMD& cmd, f32 step);
    u8 CmdIfGoalTrain(const COMIC_CMD& cmd, f32 step);
    u8 CmdResetClock(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitClock(const COMIC_CMD& cmd, f32 step);
    u8 CmdAddCounter(const COMIC_CMD& cmd, f32 step);
    u8 CmdIfCounter(const COMIC_CMD& cmd, f32 step);
    u8 CmdElseIfCounter(const COMIC_CMD& cmd, f32 step);
    u8 CmdEndIfCounter(const COMIC_CMD& cmd, f32 step);
    u8 CmdNotify(const COMIC_CMD& cmd, f32 step);
    u8 CmdRandomIf(const COMIC_CMD& cmd, f32 step);
    u8 CmdRandomElse(const COMIC_CMD& cmd, f32 step);
    u8 CmdIfPlayTime(const COMIC_CMD& cmd, f32 step);
    u8 CmdGoto(const COMIC_CMD& cmd, f32 step);
    u8 CmdGotoByFormation(const COMIC_CMD& cmd, f32 step);
    u8 CmdGotoRandom(const COMIC_CMD& cmd, f32 step);
    u8 CmdGotoByButton(const COMIC_CMD& cmd, f32 step);
    bool TestWaitCondition(const COMIC_CMD& cmd);
    void GotoLabel(f32 label);

    // Picture, camera, sound and screen commands.
    u8 CmdPlayRaceBgm(const COMIC_CMD& cmd, f32 step);
    u8 CmdCameraMove(const COMIC_CMD& cmd, f32 step);
    u8 CmdCameraLookAt(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitCamera(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorSprite(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorMove(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorFade(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitActor(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorRaceView(const COMIC_CMD& cmd, f32 step);
    u8 CmdShowOverlay(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorRaceViewOff(const COMIC_CMD& cmd, f32 step);
    u8 CmdCameraPan(const COMIC_CMD& cmd, f32 step);
    u8 CmdCameraZoom(const COMIC_CMD& cmd, f32 step);
    u8 CmdFadeOverlay(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitOverlay(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitCameraPan(const COMIC_CMD& cmd, f32 step);
    u8 CmdCutIn(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitCutIn(const COMIC_CMD& cmd, f32 step);
    u8 CmdCloseMessage(const COMIC_CMD& cmd, f32 step);
    u8 CmdStopCutIn(const COMIC_CMD& cmd, f32 step);
    u8 CmdPlaySE(const COMIC_CMD& cmd, f32 step);
    u8 CmdStopSE(const COMIC_CMD& cmd, f32 step);
    u8 CmdPlayBgm(const COMIC_CMD& cmd, f32 step);
    u8 CmdStopBgm(const COMIC_CMD& cmd, f32 step);
    u8 CmdFadeBgm(const COMIC_CMD& cmd, f32 step);
    u8 CmdHideActors(const COMIC_CMD& cmd, f32 step);
    u8 CmdRaceBgmVolume(const COMIC_CMD& cmd, f32 step);
    u8 CmdSpawnObject(const COMIC_CMD& cmd, f32 step);
    u8 CmdObjectPosition(const COMIC_CMD& cmd, f32 step);
    u8 CmdMoveObject(const COMIC_CMD& cmd, f32 step);
    u8 CmdStopObject(const COMIC_CMD& cmd, f32 step);
    u8 CmdFade(const COMIC_CMD& cmd, f32 step);
    u8 CmdPlayObject(const COMIC_CMD& cmd, f32 step);
    u8 CmdSpawnFreeObject(const COMIC_CMD& cmd, f32 step);
    u8 CmdTweenObjectX(const COMIC_CMD& cmd, f32 step);
    u8 CmdTweenObjectY(const COMIC_CMD& cmd, f32 step);
    u8 CmdTweenObjectZ(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorAltDraw(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorBlur(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorBlurSpeed(const COMIC_CMD& cmd, f32 step);
    u8 CmdObjectsStopFollowCamera(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorShake(const COMIC_CMD& cmd, f32 step);
    u8 CmdPlayRandomSE(const COMIC_CMD& cmd, f32 step);
    u8 CmdActorScale(const COMIC_CMD& cmd, f32 step);
    u8 CmdWaitRandomSE(const COMIC_CMD& cmd, f32 step);

    // Race-control commands.
    u8 CmdStartRace(const COMIC_CMD& cmd, f32 step);
    u8 CmdEndRace(const COMIC_CMD& cmd, f32 step);
    u8 CmdCameraToView(const COMIC_CMD& cmd, f32 step);
    u8 CmdStartSignal(const COMIC_CMD& cmd, f32 step);
    u8 CmdStartSignalAlt(const COMIC_CMD& cmd, f32 step);
    u8 CmdCpuFlags(const COMIC_CMD& cmd, f32 step);
    u8 CmdCpuBehaviour(const COMIC_CMD& cmd, f32 step);
    u8 CmdSlowMotion(const COMIC_CMD& cmd, f32 step);
    u8 CmdEventCamera(const COMIC_CMD& cmd, f32 step);
    u8 CmdReplay(const COMIC_CMD& cmd, f32 step);
    u8 CmdGoal(const COMIC_CMD& cmd, f32 step);
    u8 CmdSpeedTween(const COMIC_CMD& cmd, f32 step);
    u8 CmdSetTrainFlags(const COMIC_CMD& cmd, f32 step);
    u8 CmdLightTween(const COMIC_CMD& cmd, f32 step);
    u8 CmdViewCameraOffset(const COMIC_CMD& cmd, f32 step);
    u8 CmdViewCameraTurnX(const COMIC_CMD& cmd, f32 step);
    u8 CmdViewCameraTurnY(const COMIC_CMD& cmd, f32 step);
    u8 CmdViewCameraTurnZ(const COMIC_CMD& cmd, f32 step);
    u8 CmdTrackChangeRight(const COMIC_CMD& cmd, f32 step);
    u8 CmdTrackChangeLeft(const COMIC_CMD& cmd, f32 step);
    u8 CmdPlaceOnRail(const COMIC_CMD& cmd, f32 step);
    u8 CmdSetOutOfRace(const COMIC_CMD& cmd, f32 step);
    u8 CmdBogieMarkers(const COMIC_CMD& cmd, f32 step);
    u8 CmdRestartScript(const COMIC_CMD& cmd, f32 step);
    u8 CmdOpenStory(const COMIC_CMD& cmd, f32 step);
    u8 CmdOpenMode(const COMIC_CMD& cmd, f32 step);
    u8 CmdOpenChar(const COMIC_CMD& cmd, f32 step);
    u8 CmdSaveSystem(const COMIC_CMD& cmd, f32 step);
    u8 CmdSetTrainFlags2(const COMIC_CMD& cmd, f32 step);
    u8 CmdHideRaceDisplay(const COMIC_CMD& cmd, f32 step);
    u8 CmdOpenCourse(const COMIC_CMD& cmd, f32 step);
    u8 CmdEndSpeedTween(const COMIC_CMD& cmd, f32 step);
    u8 CmdStopScript(const COMIC_CMD& cmd, f32 step);
    u8 CmdTrackChange(const COMIC_CMD& cmd, f32 step);
    u8 CmdSkipStations(const COMIC_CMD& cmd, f32 step);
    u8 CmdShowCarPart(const COMIC_CMD& cmd, f32 step);
    u8 CmdTailLampTween(const COMIC_CMD& cmd, f32 step);
    u8 CmdMoveHuta(const COMIC_CMD& cmd, f32 step);
    u8 CmdMoveGn(const COMIC_CMD& cmd, f32 step);
    // The race session of view 0 and its train t.
    cVant_Train* ViewTrain(s32 t);
    cCameraState* ViewCamera();
    cComicScriptMgr* ScriptMgr();
    void PlaySignal(u8 alternate);
    // While player 0 holds the decide button, this frame's motion runs at twice the rate.
    void HurryWhileHeld();
    cFVT* CutInList();
    cGameObjMgr* ObjectPool();

    cVant_Mgr* m_pGameMgr;
    cRaceDisp* m_pRaceDisp;
    cStationNameDisp* m_pStationDisp;
    cTween m_SpeedTween[kSpeedTweenCount];
    s32 m_ObjectSlot[kObjectSlotCount];
    f32 m_RealTime;
    u32 m_Flag;
    COMIC_DATA* m_pData;
    s32 m_CmdNo;
    cComicCamera m_Camera;
    s32 m_ActorCnt;
    cComicActor* m_pActor;
    f32 m_SpeedRate;
    u8 m_bCmdInit;
    f32 m_WaitTimer;
    s32 m_RandomSe;
    s32 m_RandomSeCh;
};
