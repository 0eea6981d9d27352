#pragma once
// The game manager: the one object that holds what lives longer than a scene or that several
// parts of the game share: the train types, the race's trains, course, CPU driver, scripts and
// sounds, the per-screen engine scenes and views, the race-wide state flags, the game's time
// scale, the play time, the unlocks and the pad map. Built once at start-up by the application
// and reached everywhere through cGlobalAccess or a scene's GetGameManager.
#include "Core/RoundRobin.h"
#include "Core/cScene3DHolder.h"
#include "Engine/Engine.h"
#include "Tween.h"
#include "vant/SaveData.h"
#include "vant/Vant_Struct.h"

class cGlobalAccess;
class cScene3D;
class cSceneView;
class cTrainSE;
class cTrainSoundTap;
class cCPUTrain;
class cComicScriptMgr;
class COMIC_DATA;
class cComicLoadSink;
class cFVT;
class cFVTItem;
class cFileBytes;
class cPlayerInput;
class cGameObjMgr;
class cSkyDoom;
class cSnow;
class cChkStation;
class cReplay;
class CResourceManager;
class cSoundStreamTableReader;

// Race-wide state flags of the game manager (TestFlag).
enum : u32 {
    kStateGoal = 0x1,              // a train reached the goal
    kStateRaceRunning = 0x2,       // the count-down is over
    kStateRaceFinished = 0x4,      // the result is in
    kStateEndRequested = 0x8,      // the end value is valid
    kStateReplayRecordMode = 0x10, // replay direction: record
    kStateReplayRecording = 0x20,
    kStateReplayPlaying = 0x40,
    kStateReplayLocked = 0x80,
    kStateDisplayHidden = 0x100,
    kStateReplayPlayMode = 0x400,  // replay direction: play the saved file
};

class cVant_Mgr {
public:
    enum : s32 {
        kSoundSlotCount = 12,
        kTrainMax = 6,
        kScreenMax = 2,
        kCounterCount = 3,
        kStreamsPerTrain = 9,
        kTrainStreamCount = kTrainMax * kStreamsPerTrain,
        kExtraModelSlots = 7,
        kOptionPartModelSlots = 3,
        kHeadLightSlots = 4,
        kTailLampSlots = 3,
        kFirstRaceSoundSlot = 4,
        kRaceSoundSlots = 8,
        kDriveHuman = 0,
        kDriveCpu = 2,
    };

    explicit cVant_Mgr(cGlobalAccess* globalAccess);
    ~cVant_Mgr();
    cVant_Mgr(const cVant_Mgr&) = delete;
    cVant_Mgr& operator=(const cVant_Mgr&) = delete;

    // Start-up: the table of train types read from "train_data.bin", then the anime-object pool.
    void Create();
    // Frees everything the manager owns and clears the pointers; safe to call again.
    void Release();
    // Reads the formation file (folder "Vant") into the kFormationCount records.
    void LoadFormationInfo(cFormationInfo* table);

    cGlobalAccess* GetGlobalAccess() const { return m_pGlobalAccess; }
    cScene3DHolder* GetScene3DHolder() { return &m_Scene3DHolder; }

    // ---- screens and views ----
    s32 GetScreenCount() const { return m_nScreenCount; }
    void SetScreenCount(s32 count) { m_nScreenCount = count; }
    // Screen 0 or 1; null while no scene is created.
    Engine::IWorldScene* GetScreenScene(s32 screen);
    // The race build registers each screen's engine scene.
    void SetScreenScene(s32 screen, Engine::IWorldScene* scene);
    // View 0 or 1; null unregisters.
    void SetSceneView(s32 view, cSceneView* sceneView);
    // View 0 or 1; a view no scene registered is fatal.
    cSceneView* GetSceneView(s32 view);
    // Eases the light factor of the view's race session (comic scripts).
    void StartLightTween(s32 view, f32 target, f32 time, s32 type);
    // Both screens' engine scenes from the renderer; a scene still there is released first.
    void CreateScreenScenes(u32 capacity, u8 flag);
    // Resets and releases the screens' engine scenes that exist.
    void ReleaseScreenScenes();
    // Teardown when a scene other than a race ends: the screens' engine scenes emptied, the
    // scene holder cleared and the anime-object pool released.
    void EndScene();

    // ---- what the selection chose ----
    s32 GetGameKind() const { return m_nGameKind; }
    void SetGameKind(s32 kind) { m_nGameKind = kind; }
    s32 GetStoryNo() const { return m_nStoryNo; }
    void SetStoryNo(s32 story) { m_nStoryNo = story; }
    s32 GetCourseNo() const { return m_nCourseNo; }
    void SetCourseNo(s32 course) { m_nCourseNo = course; }
    s32 GetMapNo() const { return m_nMapNo; }
    void SetMapNo(s32 map) { m_nMapNo = map; }
    s32 GetPlayMode() const { return m_nPlayMode; }
    // Play mode, screens and human players of the game kind: story 1/1/1, versus 2/2/2,
    // course mode 1/1/0; kind 0 is fatal, kinds above 3 change nothing.
    void SetupGameKind();
    // 0..2; anything else is fatal.
    void SetPlayMode(s32 mode);
    s32 GetTrainCount() const { return m_nTrainCount; }
    // A count above the current one first replaces the input records by that many cleared ones.
    void SetTrainCount(s32 count);
    s32 GetPlayerCount() const { return m_nPlayerCount; }
    void SetPlayerCount(s32 count) { m_nPlayerCount = count; }

    // ---- trains of the race ----
    // Every train back to type 0 and a human driver.
    void ClearFormation();
    void SetFormation(s32 train, s32 type);
    s32 GetFormationIndex(s32 train);
    // The train type record of train 0..5.
    cFormationInfo* GetFormationInfo(s32 train);
    void SetDriveKind(s32 train, s32 kind);
    s32 GetDriveKind(s32 train);
    cTrainState* GetTrainState(s32 train);
    cInputRecord* GetInputRecord(s32 train);

    // ---- the course ("Rail%03d.bin" of the map number, folder "Vant") ----
    // Race build steps: a fresh course record (a course still held is fatal) and the sky dome
    // table; the race teardown frees them again (nothing when absent).
    void CreateCourseData();
    void ReleaseCourseData();
    void CreateSkyDoom();
    void ReleaseSkyDoom();
    cSkyDoom* GetSkyDoom() { return m_pSkyDoom; }
    // Waits for an idle loader, then reads the course file of the map number into the fresh
    // course record, loading the course models at once. Every failure is fatal.
    void LoadCourse();
    // Frees what the course record holds (the record stays).
    void FreeCourse();
    // Stores the version, then reads the ten sections in file order.
    void ReadCourseSections(Engine::IFileReader* reader, u8 version);
    // Where course models come from: by default the renderer loads them from "Vant/Model";
    // tools, tests and benchmarks may hand in their own loader (null restores the default).
    using CourseModelLoader = Engine::IModelData* (*)(void* context, const char* name);
    void SetCourseModelLoader(CourseModelLoader loader, void* context) {
        m_pfnCourseModelLoader = loader;
        m_pCourseModelContext = context;
    }

    // ---- snow (nothing in the game creates it) ----
    // A snow effect of `count` flakes made from `model` (borrowed); one already there is fatal.
    void CreateSnow(s32 count, Engine::IModelData* model);
    void InitSnow(const Engine::Math::Vector3D& centre);
    // Steps the flakes when there is snow.
    void UpdateSnow(const Engine::Math::Vector3D& centre, const Engine::Math::Vector3D& second,
                    const Engine::Math::Vector3D& heading);
    void ReleaseSnow();
    // 0 without snow.
    s32 GetSnowCount() const;
    cSnow* GetSnow() { return m_pSnow; }

    // ---- the race: built before the race scene starts, torn down when it ends ----
    // Course record, stream table, CPU driver, comic script manager, views reset, sky dome, pad
    // sampler, train sounds, station font, music volume 100. A race not torn down is fatal.
    void BuildRace();
    // Models, images and streams of every train, then the two shared models.
    void RequestRaceResources();
    // The course music and the race sound effects 4..11 on one channel per train.
    void RequestRaceSounds(CResourceManager* loader);
    // The battle's loading is done: nothing to prepare.
    void OnLoadDone() {}
    // Waits for an idle loader, then frees everything of the race; safe to call again.
    void EndRace();
    // Both views: kind 0 and a reset camera.
    void ResetViews();

    // ---- race build steps of the trains' drivers (each object already there is fatal) ----
    // One train state per train of the race, with the cars of its formation.
    void CreateTrainStates();
    void CreateCpuRouteMgr();
    // The route file "cpu_root<map>_<train>.bin" (folder "Vant") into the CPU driver's route of
    // `train`, once the resource loader is idle (polled every 10 ms). Every failure is fatal.
    void LoadCpuRoute(s32 train);
    // The count and the points of an opened route file, read after its signature.
    void ReadCpuRoute(s32 train, Engine::IFileReader* reader);
    // The routes are not written back anywhere: nothing to do.
    void ExportCpuRouteCsv() {}
    void CreatePlayerInput();
    void CreateTrainSoundMgr();
    // The race's table of train streams, six trains of nine, empty; one already there is fatal.
    void CreateTrainStreams();
    // Reads the play-block tables of every train's nine streams (folder "Vant/SE") into the
    // stream table; a missing or malformed file is fatal.
    void LoadTrainStreams();

    // ---- drive model: a train's notch and speed from its command of the frame ----
    // Per race frame: the human players' pads (or the replay) and the CPU driver drive every
    // train; while recording, the players' masks go into their input records.
    void Update(f32 dt);
    void PowerStep(s32 train, f32 dt);
    // Never below `floor` (internal units).
    void BrakeStep(s32 train, f32 dt, f32 floor);
    void EmergencyBrakeStep(s32 train, f32 dt);
    void CoastStep(s32 train, f32 dt);
    // The brake let go: its sound, and the pressure loss (three times as much when strong).
    void ReleaseBrake(s32 train, f32 dt, bool strong);
    void AccelerateTo(s32 train, f32 dt, f32 kmh);
    void DecelerateTo(s32 train, f32 dt, f32 kmh);
    void SetSpeed(s32 train, f32 speed);
    // With kTrainFlagSmoothing among the bits, every car starts its long run-down either way.
    void SetTrainFlag(s32 train, u32 bits, bool on);

    // ---- race objects (null while no race is built) ----
    cMapData* GetMapData() { return m_pMapData; }
    cCPUTrain* GetCpuRouteMgr() { return m_pCpuTrain; }
    // The race's train sound (null until created).
    cTrainSE* GetTrainSE() { return m_pTrainSE; }
    cComicScriptMgr* GetComicScriptMgr() { return m_pComicScriptMgr; }
    // The race build hands the comic script manager over.
    void SetComicScriptMgr(cComicScriptMgr* mgr) { m_pComicScriptMgr = mgr; }
    cGameObjMgr* GetGameObjMgr() { return m_pGameObjMgr; }
    Engine::IBitmapFont* GetStationFont() { return m_pStationFont; }
    // The manager owns the font from here on (released with the race or the manager).
    void SetStationFont(Engine::IBitmapFont* font) { m_pStationFont = font; }
    cChkStation* GetChkStation() { return m_pChkStation; }
    void SetChkStation(cChkStation* chkStation) { m_pChkStation = chkStation; }
    cReplay* GetReplay() { return m_pReplay; }
    void SetReplay(cReplay* replay) { m_pReplay = replay; }
    void SetObjectsFollowCamera(u8 on) { m_bObjectsFollowCamera = on; }
    u8 IsObjectsFollowCamera() const { return m_bObjectsFollowCamera; }

    // ---- model and image slots the race's load requests fill (addresses of the slots) ----
    Engine::IModelData** GetCarBodyModel(s32 train, s32 kind);
    Engine::IModelData** GetCarCollisionModel(s32 train, s32 kind);
    Engine::IModelData** GetCarExtraModel(s32 train, s32 j);
    Engine::IModelData** GetOptionPartModel(s32 train, s32 k);
    Engine::IModelData** GetBogieModel(s32 train);
    Engine::IModelData** GetArcModel() { return &m_pArcModel; }
    Engine::IModelData** GetWheelFireModel() { return &m_pWheelFireModel; }
    Engine::IModelData** GetTrackDriftModel(s32 train);
    Engine::IModelData** GetTrackOutModel(s32 train);
    Engine::ITexture** GetTrainTableA(s32 train, s32 j);
    Engine::ITexture** GetTrainTableB(s32 train, s32 j);
    Engine::ITexture** GetTrainTableC(s32 train, s32 k);
    Engine::ITexture** GetTrainTableD(s32 train, s32 k);
    Engine::IModelData** GetTailLampModel(s32 train, s32 k);
    // Entry train × 9 + stream of the race's stream table.
    cTrainStream* GetTrainStreamSlot(s32 train, s32 stream);
    // The entry's stream (the address its load request fills), its play blocks and their count.
    Engine::IAudioStream** GetTrainStream(s32 train, s32 stream);
    cStreamBlock* GetTrainStreamBlocks(s32 train, s32 stream);
    s8 GetTrainStreamBlockCount(s32 train, s32 stream);

    // ---- sounds ----
    u8 IsSystemSoundQueued() const { return m_bSystemSoundQueued; }
    void SetSystemSoundQueued() { m_bSystemSoundQueued = 1; }
    // Slot 1 cursor, 2 cancel, 3 decide (menus); 4..11 race sounds. The address is the out
    // pointer of a load request. Slot outside 0..11 is fatal.
    Engine::ISoundEffect** GetSoundSlot(s32 slot);
    cRoundRobin* GetSoundChannel(s32 slot);

    // ---- course music ----
    void PlayBgm();
    void SetBgmVolume(f32 target, f32 time);
    void UpdateBgmVolume(f32 dt);
    void StopBgm();
    Engine::IAudioStream** GetBgmSlot() { return &m_pBgm; }
    f32 GetBgmVolume() const { return m_BgmVolume.GetValue(); }
    // The two play blocks the course reader writes.
    cStreamBlock* GetBgmBlocks() { return m_BgmBlock; }

    // ---- race state ----
    bool TestFlag(u32 mask) const { return (m_nStateFlags & mask) != 0; }
    u32 GetStateFlags() const { return m_nStateFlags; }
    void StartRace();
    bool IsRaceStarted() const { return TestFlag(kStateRaceRunning); }
    void SetRaceEnd();
    void SetRaceResult(s32 finisher);
    bool IsRaceFinished() const { return TestFlag(kStateRaceFinished); }
    void SetGoal(s32 train);
    // The field as it stands: -1 before the goal; after the result 1 when train 0 finished
    // first and 0 otherwise (the goal camera relies on that).
    s32 GetGoalTrain() const { return m_nGoalTrain; }
    // The goal train for code that indexes the trains with it: fatal unless it names a train
    // of the race.
    s32 GetGoalTrainIndex() const;
    bool IsGoalReached() const { return TestFlag(kStateGoal); }
    void RequestEnd(s32 nextSceneId);
    s32 GetEndValue() const { return m_nEndValue; }
    void HideRaceDisplay();
    // Every scene's constructor: flags cleared, the replay direction kept unless `drop`.
    void InitSceneState(u8 drop);
    void SetReplayMode(bool record);
    // Starts or stops the replay in its direction (recording with flag 0x10, else playing).
    void SetReplayRunning(bool start);
    void StartReplayRecord();
    void StopReplayRecord();
    void StartReplayPlay();
    void StopReplayPlay();
    // A race moment saved into or taken back from the replay (nothing while the replay control
    // is locked; taking one back needs a running playback). No game flow calls them.
    void SaveReplaySnapshot(s32 index);
    void LoadReplaySnapshot(s32 index);
    // The camera of view 0 or 1.
    cCameraState* GetCameraState(s32 view);
    // View 0's camera follows a train's car for `time` (a crash's event camera).
    void SetCameraEvent(s32 train, s32 parameter, f32 time) { GetCameraState(0)->SetEvent(train, parameter, time); }
    // What view 0 or 1 shows (read by the race's view composition).
    void SetViewKind(s32 view, s32 kind);
    s32 GetViewKind(s32 view);
    void LockReplay(bool lock);
    // The decide sound, then the pause flag flipped; the new state.
    bool TogglePause();
    void SetPause() { m_bPause = 1; }
    void ClearPause() { m_bPause = 0; }
    bool IsPause() const { return m_bPause != 0; }

    // ---- script counters ----
    void ClearCounters();
    void AddCounter(s32 i, s32 add);
    bool IsCounterAtLeast(s32 i, s32 value);

    // ---- play time ----
    void AddPlayTime(f32 step);
    s32 GetPlaySeconds() const { return m_nPlaySeconds; }

    // ---- time scale (the step races and the battle take in place of 1.0) ----
    f32 GetTimeScale() const { return m_TimeScale.GetValue(); }
    // Eases to `value` over `time` frames; `hold` frames after this call it eases back to 1.0
    // over 30 frames. A hold of 0 or less never returns by itself.
    void StartSlowMotion(f32 value, f32 time, f32 hold);
    // Once per frame from the main loop.
    void UpdateTimeScale();
    // Frames left before the return starts; -1.0 while no return is pending.
    f32 GetSlowMotionHold() const { return m_fSlowHold; }

    // ---- the application's frame timer (the comic scripts count real time with it) ----
    void ResetFrameTimer();
    f32 GetFrameDelta();

    // ---- the race's CPU driver and train sounds: they must exist (race built) ----
    void CpuDrive(s32 train, f32 dt);
    void CreateTrainSE();
    void StartTrainSE();
    void FadeOutTrainSE(f32 time);
    void SetTrainSEFlag(s32 train, u32 bits, u8 on);
    void SetTrainSEListener(Engine::Math::Vector3D position);
    void PlayTrainSE(s32 train, s32 sound, f32 volume, f32 fadeTime);
    void PlayTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    void PlayTrainStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume, f32 fadeTime);
    void SetTrainStreamBlock(s32 train, s32 stream, s32 block);
    void StopTrainStream(s32 train, s32 stream);
    void UpdateTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime);
    void UpdateTrainSE(f32 dt);
    // With a tap set, the positional train sounds go to it instead of the train sound manager.
    void SetTrainSoundTap(cTrainSoundTap* tap) { m_pTrainSoundTap = tap; }

    // ---- save data ("System.dat") and pad map ("Pad.dat") in the start folder ----
    void LoadSystem();
    void SaveSystem();
    void LoadKeyConfig();
    void SaveKeyConfig();
    cSystemData* GetSystemData() { return &m_SystemData; }
    // The error box of a save file (or the replay) that could not be written; the game goes on.
    void ReportSaveError(const char* name) const;
    cKeyConfig* GetKeyConfig() { return &m_KeyConfig; }

    // Story 6 keeps characters 2, 3, 7 and 8 out of reach whatever the save data says.
    bool IsCharOpen(s32 i) const;
    bool IsStoryOpen(s32 i) const { return m_SystemData.IsStoryOpen(i); }
    bool IsModeOpen(s32 i) const { return m_SystemData.IsModeOpen(i); }
    bool IsCourseOpen(s32 i) const { return m_SystemData.IsCourseOpen(i); }
    bool OpenChar(s32 i) { return m_SystemData.OpenChar(i); }
    bool OpenStory(s32 i) { return m_SystemData.OpenStory(i); }
    bool OpenMode(s32 i) { return m_SystemData.OpenMode(i); }
    bool OpenCourse(s32 i) { return m_SystemData.OpenCourse(i); }

    // The race build creates the comic script manager, which the manager then owns.
    void CreateComicMgr();
    // Comic scripts, run on the loader thread: request kinds 10 (the course's scripts: runner i
    // for check point i), 11 (the opening's script 999 in runner 0 of two) and 12 (release of a
    // runner), and the comic readers.
    void LoadCourseComics();
    void LoadStoryComic();
    void CreateComicScripts(s32 count);
    void ReleaseComicScript(s32 runner);
    // Reads "Comic%03d.bin" into the runner's data and queues its pictures, sounds and music.
    void LoadComic(s32 runner, s32 number);
    COMIC_DATA* GetComicData(s32 runner);
    // Builds the cut-in list of the loaded scripts (through the comic script manager), reads its
    // files and queues faces and voices.
    void LoadCutIns();
    // The steps of the comic loads. They take the file access, the list and the request sink
    // they work on, so the readers run the same way without a running game.
    // The pictures (kind 1, "Vant/Comic"), sound effects (kind 3) and music (kind 4, "Vant/BGM")
    // of a loaded script, in that order, each into the record's own slot.
    static void RequestComicResources(COMIC_DATA* data, cComicLoadSink* sink);
    // The file "%03d.fvt" of every item of the list from "Vant/Comic", in item order; a file
    // that does not open or lacks the signature stops with "ファイルが開けませんでした".
    static void LoadCutInFiles(Engine::IFileAccess* files, cFVT* list);
    // One cut-in file's bytes (signature first) into its item.
    static void ReadCutInFile(cFVTItem* item, cFileBytes& reader);
    // A picture request "FACE%03d.bmp" for every item with a face (0 or above) and a sound
    // request "VO%04d.wav" for every item with a voice, in item order.
    static void RequestCutInResources(cFVT* list, cComicLoadSink* sink);

private:
    void CreateInputRecords();
    void FreeInputRecords();
    void AllocInputRecords();
    void ReleaseModelSlots();
    void ReleaseLampSlots();
    void ReleaseTrainStreams();
    void ReleaseTrainStates();
    // The race's model, image and stream slots and the course music.
    void ReleaseRaceSlots();
    // The race's sound effects, slots 4..11.
    void ReleaseRaceSounds();
    void ReleaseComicScripts();
    void DestroyComicScriptMgr();
    void ReleaseFormationTable();
    void ReleaseSoundSlots();
    cTrainSE* RequireTrainSE();
    void CreateStationFont();
    void RequestTrainResources(s32 train);
    void WaitLoaderIdle();
    void ReadTrainStreamFile(s32 train, s32 stream, Engine::IFileReader* reader);
    void ReadTrainStreamBlocks(s32 train, s32 stream, cSoundStreamTableReader* reader);
    void ReadCourseModels(Engine::IFileReader* reader);
    void ReadCourseMusic(Engine::IFileReader* reader);
    void ReadCourseCarSuffix(Engine::IFileReader* reader);
    void ReadCourseSkyLayers(Engine::IFileReader* reader);
    void ReadCourseStarts(Engine::IFileReader* reader);
    void ReadCourseRails(Engine::IFileReader* reader);
    void ReadCourseStations(Engine::IFileReader* reader);
    void ReadCourseCameraPaths(Engine::IFileReader* reader);
    void ReadCourseTriggers(Engine::IFileReader* reader);
    void ReadCourseCheckPoints(Engine::IFileReader* reader);
    void ReadCourseRail(Engine::IFileReader* reader, s32 i);
    Engine::IModelData* LoadCourseModel(const char* name);
    cMapData* RequireMapData();
    void ApplyDerailDrag(cTrainState* state, cFormationInfo* info, f32 dt);

    bool BuildSavePath(char* out, s32 size, const char* name) const;

    cScene3DHolder m_Scene3DHolder;
    u32 m_nStateFlags;
    s32 m_nEndValue;
    u8 m_bSystemSoundQueued;
    u8 m_bPause;
    Engine::IWorldScene* m_pScreenScene[kScreenMax];
    cSceneView* m_pSceneView[kScreenMax];
    cGlobalAccess* m_pGlobalAccess;
    cFormationInfo* m_pFormationInfo;
    cTrainState* m_pTrainState;
    cTrainSE* m_pTrainSE;
    cTrainSoundTap* m_pTrainSoundTap = nullptr;
    s32 m_nGameKind;
    s32 m_nStoryNo;
    s32 m_nCourseNo;
    s32 m_nCounter[kCounterCount];
    s32 m_nMapNo;
    cMapData* m_pMapData;
    cCPUTrain* m_pCpuTrain;
    cComicScriptMgr* m_pComicScriptMgr;
    cPlayerInput* m_pPlayerInput;
    cGameObjMgr* m_pGameObjMgr;
    cSkyDoom* m_pSkyDoom;
    u8 m_bObjectsFollowCamera;
    cSnow* m_pSnow;
    CourseModelLoader m_pfnCourseModelLoader;
    void* m_pCourseModelContext;
    cChkStation* m_pChkStation;
    s32 m_nGoalTrain;
    Engine::IBitmapFont* m_pStationFont;
    Engine::IModelData* m_pCarBodyModel[kTrainMax][kCarKindCount];
    Engine::IModelData* m_pCarCollisionModel[kTrainMax][kCarKindCount];
    Engine::IModelData* m_pCarExtraModel[kTrainMax][kExtraModelSlots];
    Engine::IModelData* m_pOptionPartModel[kTrainMax][kOptionPartModelSlots];
    Engine::IModelData* m_pBogieModel[kTrainMax];
    Engine::IModelData* m_pArcModel;
    Engine::IModelData* m_pWheelFireModel;
    Engine::IModelData* m_pTrackDriftModel[kTrainMax];
    Engine::IModelData* m_pTrackOutModel[kTrainMax];
    Engine::ITexture* m_pTrainTableA[kTrainMax][kHeadLightSlots];
    Engine::ITexture* m_pTrainTableB[kTrainMax][kHeadLightSlots];
    Engine::ITexture* m_pTrainTableC[kTrainMax][kTailLampSlots];
    Engine::ITexture* m_pTrainTableD[kTrainMax][kTailLampSlots];
    Engine::IModelData* m_pTailLampModel[kTrainMax][kTailLampSlots];
    Engine::IAudioStream* m_pBgm;
    cStreamBlock m_BgmBlock[2];
    cTween m_BgmVolume;
    cTrainStream* m_pTrainStream;
    s32 m_nPlayMode;
    s32 m_nTrainCount;
    s32 m_nPlayerCount;
    s32 m_nFormation[kTrainMax];
    s32 m_nDriveKind[kTrainMax];
    s32 m_nScreenCount;
    cViewSlot m_ViewSlot[kScreenMax];
    Engine::ISoundEffect* m_pSoundSlot[kSoundSlotCount];
    cRoundRobin m_SoundChannel[kSoundSlotCount];
    cTween m_TimeScale;
    f32 m_fSlowHold;
    f32 m_fPlayTimeAcc;
    s32 m_nPlaySeconds;
    cReplay* m_pReplay;
    cInputRecord* m_pInputRecord;
    cSystemData m_SystemData;
    cKeyConfig m_KeyConfig;
};
