#pragma once
// What the comic scripts ask of the race and tell it, in one place: the facts of the trains and
// cars that their conditions read, the course's check points their loading reads, the speed a
// script holds a train at, view 0's camera that the comic camera drives, and the composition of
// race view 0 into a view panel. The game's answers come from the race session, the train
// records and the course; tests put in their own with Use.
//
// Trains are counted 0 .. train count - 1 (cVant_Mgr::GetTrainCount); every train question
// first asks the game manager for the train's state record, so a train outside the race stops
// with "パラメーター異常です". Cars are counted from the head car 0.
#include "Engine/Engine.h"

class cVant_Mgr;
class cCameraState;
class cRaceDisp;
class cStationNameDisp;
class cTrainCar;
class cVant_Train;
struct cRailPos;

class cComicRaceQuery {
public:
    virtual ~cComicRaceQuery() = default;

    // The answers in force (the game's unless a test put in its own).
    static cComicRaceQuery* Get();
    // Puts `query` in force (null: the game's again) and returns the one it replaces.
    static cComicRaceQuery* Use(cComicRaceQuery* query);

    // ---- course ----
    // The number of check points of the course (runner i belongs to check point i).
    virtual s32 GetCheckPointCount(cVant_Mgr* mgr);
    // The comic script number of check point i; negative for none.
    virtual s32 GetCheckPointComic(cVant_Mgr* mgr, s32 i);

    // ---- trains ----
    // The cars of the train's formation.
    virtual s32 GetCarCount(cVant_Mgr* mgr, s32 train);
    // The world position of car `car` on the rails (its car rail record's position).
    virtual Engine::Math::Vector3D GetCarPosition(cVant_Mgr* mgr, s32 train, s32 car);
    // The world position of the train's last car on the rails.
    virtual Engine::Math::Vector3D GetLastCarPosition(cVant_Mgr* mgr, s32 train);
    // The translation of the car's "LAST" matrix: the rear point of the car as last posed.
    virtual Engine::Math::Vector3D GetCarTailPoint(cVant_Mgr* mgr, s32 train, s32 car);
    // True when the car's flag word has any of the bits: 0x8 straddling two tracks, 0x10 and
    // 0x20 a track change to one side or the other, 0x100000 crash, 0x200000 and 0x40000000
    // derailed to one side or the other.
    virtual bool TestCarFlag(cVant_Mgr* mgr, s32 train, s32 car, u32 bits);
    // True when the train's flag word has any of the bits: 0x40000 and 0x80000 the body leans
    // to one side or the other.
    virtual bool TestTrainFlag(cVant_Mgr* mgr, s32 train, u32 bits);
    // The train's brake notch: 0 released, 4 service, 5 emergency.
    virtual s32 GetBrakeNotch(cVant_Mgr* mgr, s32 train);
    // How many cars of the train have derailed.
    virtual s32 GetDerailedCars(cVant_Mgr* mgr, s32 train);
    // The distance the car ran in the last finished frame, in internal speed units (per frame).
    virtual f32 GetCarLastStep(cVant_Mgr* mgr, s32 train, s32 car);
    // The rail under the head car: the front rail position of car 0's front bogie, its rail
    // index and its point value (lane x 100 + point index).
    virtual void GetHeadRail(cVant_Mgr* mgr, s32 train, s32* rail, s32* point);
    // Holds the train at `speed` (internal units) for this frame; its speed factor becomes 1.0.
    virtual void SetTrainSpeed(cVant_Mgr* mgr, s32 train, f32 speed);

    // ---- views ----
    // View 0's camera looks from `eye` at `target` with no roll (the comic camera drives it).
    virtual void SetViewCamera(cVant_Mgr* mgr, Engine::Math::Vector3D eye, Engine::Math::Vector3D target);
    // View 0's race session draws `source` of the view's render target into `destination` of the
    // current render target, with the speed blur for `speed` (none when blur is 0) and the
    // second sprite mode when `altDraw` is set.
    virtual void ComposeView(cVant_Mgr* mgr, const Rect2D<f32>& destination, const Rect2D<f32>& source,
                             Engine::ITexture* view, f32 speed, u8 blur, u8 altDraw);

    // ---- what the race-control commands ask of the race, one call each ----
    // The race display plays its start signal (anime 0, or anime 2 when `alternate`).
    virtual void PlaySignal(cRaceDisp* disp, u8 alternate);
    // The race display plays its finish banner (once per display).
    virtual void PlayGoal(cRaceDisp* disp);
    // Station caption `i` of the array jumps to the course's last station.
    virtual void SkipStationToLast(cStationNameDisp* captions, s32 i);
    // A camera state's mode and sub-mode.
    virtual void SetCameraMode(cCameraState* camera, s32 mode, s32 subMode);
    // The camera state follows event camera `index` (0..2; else "エラー") with the two kinds.
    virtual void SetEventCamera(cCameraState* camera, s32 index, s32 cameraKind, s32 targetKind);
    // The mode and sub-mode saved when the event camera was set come back.
    virtual void RestoreCameraDefaults(cCameraState* camera);
    // Camera tween k (0 the push of the head car's camera points, 1..3 the turns about X, Y, Z).
    virtual void StartCameraTween(cCameraState* camera, s32 k, f32 target, f32 time, s32 easing);
    // One step of a change to the left track from car `car`.
    virtual void ChangeTrackLeft(cVant_Train* train, s32 car, u32 option);
    // The turn and hop of a one-bogie train: above 0 right, below 0 left, 0 back to straight.
    virtual void ChangeTrackCommand(cVant_Train* train, s32 direction);
    // The head car stands at `pos`, the other cars behind it.
    virtual void PlaceOnRail(cVant_Train* train, const cRailPos& pos);
    // Bits of the flag word of train `train`, race train t.
    virtual void SetTrainStateFlag(cVant_Mgr* mgr, cVant_Train* train, s32 t, u32 bits, bool on);
    // The car's body actor; null when it has none.
    virtual Engine::ISceneActor* GetCarBodyActor(cTrainCar* car);
};
