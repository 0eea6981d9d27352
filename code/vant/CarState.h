#pragma once
// What a race knows of one car: where its body and bogies stand (cCarRailPos, read by the CPU
// driver, the sounds and the story conditions) and everything its movement, pose, drift,
// derailment and effects keep from frame to frame (cCarState). The train state owns one of each
// per car; the car objects of every view share them.
#include "Engine/Math.h"
#include "Engine/Types.h"
#include "Tween.h"
#include "vant/MapData.h"
#include "vant/TrainFlags.h"

// ---------------------------------------------------------------------------------------------
// Rail snapshot of a car
// ---------------------------------------------------------------------------------------------

// One wheel record of a bogie: written by the reset only, read by nothing.
struct cCarRailWheel {
    cRailPos m_RailPos;
    f32 m_Spacing;
    u32 m_Word;
    Engine::Math::Vector3D m_Vector[3];
    f32 m_Value;
    cRailPos m_RailPos2;
};

struct cCarRailBogie {
    cCarRailWheel m_Wheel[2];
    Engine::Math::Vector3D m_Angles;    // radians
    Engine::Math::Vector3D m_Position;  // the train's sounds take the front bogie of car 0
    Engine::Math::Vector3D m_Spare[2];  // written and read by nothing
    f32 m_Spacing;
};

// Where the car body and its bogies are, copied by the pose pass of view 0.
class cCarRailPos {
public:
    void Reset();

    cCarRailBogie m_Bogie[2];           // front and rear
    Engine::Math::Vector3D m_Angles;    // body angles, radians
    Engine::Math::Vector3D m_Position;  // "the position of the car"
};

// ---------------------------------------------------------------------------------------------
// The car on its rails
// ---------------------------------------------------------------------------------------------

// One bogie on the rails.
struct cBogieTrack {
    Engine::Math::Vector3D m_FrontAxle;  // rail point under the front axle
    Engine::Math::Vector3D m_RearAxle;   // rail point one axle spacing behind
    f32 m_FrontBank;
    f32 m_RearBank;
    Engine::Math::Vector3D m_Center;  // where the bogie actor stands
    f32 m_Bank;
    Engine::Math::Vector3D m_Angles;  // rotation about x, y, z, radians
    cRailPos m_FrontRailPos;          // of car 0's front bogie: "the head car's rail"
    cRailPos m_RearRailPos;

    void Reset();
};

// A car on one set of rails: its two bogies (under "TRACK0" and "TRACK1") and its body.
struct cCarTrack {
    cBogieTrack m_Bogie[2];
    Engine::Math::Vector3D m_Position;  // centre of the body
    Engine::Math::Vector3D m_Angles;    // rotation about x, y, z, radians
    cRailPos m_RailPos;                 // this and the fields below: written by the reset only
    Engine::Math::Vector3D m_Spare;
    f32 m_Value[4];

    void Reset();
};

// ---------------------------------------------------------------------------------------------
// Car state
// ---------------------------------------------------------------------------------------------

// Bone-cache slots (cCarState::GetBoneSlot): the engine's index of each bone of the car's
// models, looked up once per car. -10 means not looked up yet, a negative index after the
// lookup that the model lacks the bone.
enum : s32 {
    kBoneBodyDir,
    kBoneBodyBank,
    kBoneTrackDir,
    kBoneTop,
    kBoneC00Pos,
    kBoneC01Pos,
    kBoneC02Pos,
    kBoneCenterCam,
    kBoneCenterCamDir,
    kBoneFrontCamDir,
    kBoneTrack0Pos,
    kBoneTrack0,
    kBoneTrack1Pos,
    kBoneTrack1,
    kBonePointLight,
    kBoneCLast,
    kBoneLast,
    kBoneHakoBank,
    kBoneHakoRotLd,
    kBoneHakoRotRd,
    kBoneHuta,
    kBoneGn,
    kBoneBodySlotCount,                 // 22 slots before the lid and GN tweens
    kBoneNCenter = kBoneBodySlotCount,  // bogie bones: front, then rear bogie
    kBoneLw = kBoneNCenter + 2,
    kBoneRw = kBoneLw + 2,
    kBoneOutBone = kBoneRw + 2,
    kBoneUnused = kBoneOutBone + 2,     // looked up by nothing
    kBoneOut,
    kBoneNl,
    kBoneNr,
    kBoneNl2,
    kBoneNr2,
    kBoneFireL00,
    kBoneFireL01,
    kBoneFireR00,
    kBoneFireR01,
    kBoneSlotCount,                     // 40
    kBoneNotLooked = -10,
};

// The bone name of each cache slot; null for the unused slot.
extern const char* const kCarBoneNames[kBoneSlotCount];

enum : s32 {
    kSparkEmitterCount = 8,  // four per bogie: left 0, left 1, right 0, right 1
    kCarHeadLightMax = 4,
    kCarTailLampMax = 3,
};

// The running state of one car. Plain record: field order as the other car code expects it.
class cFormationInfo;

class cCarState {
public:
    // Every start value (Reset).
    void Reset();

    bool TestFlag(u32 bits) const { return (m_Flags & bits) != 0; }
    void SetFlag(u32 bits, bool on) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
    bool TestFlag2(u32 bits) const { return (m_Flags2 & bits) != 0; }
    void SetFlag2(u32 bits, bool on) { m_Flags2 = on ? (m_Flags2 | bits) : (m_Flags2 & ~bits); }

    // The speed multiplier as it stands.
    f32 GetFactor() const { return m_SpeedMul.GetValue(); }
    // The car's step of this frame: step distance × running factor × speed multiplier.
    f32 GetScaledFactor() const { return m_StepDistance * m_RunFactor * m_SpeedMul.GetValue(); }
    // Runs the speed multiplier down to 0.0 over 300 frames (fast) or 600, unless a run-down of
    // that length or shorter is already under way or done.
    void StartSmoothing(bool fast);
    // Puts the multiplier back to 1.0 at once, unless it stands at exactly 0.0 (stopped) or
    // already heads for 1.0.
    void RestoreFactor();
    // The distance between this car's rear coupler and the next car's front one, as the
    // formation's coupler pass measured it.
    void SetCouplerGap(f32 gap) { m_JointLen = gap; }

    bool IsDerailed() const { return TestFlag(kCarFlagDerailed); }

    // ---- running factor of a step ----
    void ResetSpeedFactor() { m_RunFactor = 1.0f + 0.01f * m_SmoothedFactor; }
    void ScaleSpeedFactor(f32 value) { m_RunFactor *= value; }
    // Eases the running factor a tenth of the way back to the last frame's and keeps it.
    void SmoothSpeedFactor();
    void UpdateFactorTween(f32 dt) { m_SpeedMul.Update(dt); }
    void UpdateLeanTweens(f32 dt);

    // ---- drift and derailment ----
    void UpdateDrift(f32 dt);
    void UpdateDerail(f32 dt, const cFormationInfo* info);
    void StartDerailPositive(const cFormationInfo* info);
    void StartDerailNegative(const cFormationInfo* info);
    // Degrees: the drift as body and wheels show it (0 while derailed, the settling value
    // while it settles, at most 10 either way, scaled down below a step of 1).
    f32 GetVisualDriftAngle() const;
    Engine::Math::Vector3D GetDerailSlide() const;
    f32 GetDerailLean() const { return m_DerailLean.GetValue(); }
    f32 GetBodyLean() const { return m_BodyLean.GetValue(); }
    f32 GetBodyLeanRatio() const { return m_BodyLeanRatio.GetValue(); }

    // ---- body lean targets (repeating one does not restart it) ----
    void SetLeanMinus();
    void SetLeanPlus();
    void SetLeanRest();

    // Slot 0..kBoneSlotCount-1 of the bone cache; anything else is fatal.
    s32* GetBoneSlot(s32 slot);

    cCarTrack m_Track[3];  // [0] on its rails, [1] the rail trace, [2] the transfer offset
    f32 m_StepDistance;
    f32 m_RunFactor;
    f32 m_SmoothedFactor;
    f32 m_LastStep;
    f32 m_RearGain;
    f32 m_CouplerGain;
    f32 m_RearCorrection;
    f32 m_ChangeRetry;
    f32 m_SparkTimer[2];  // [0] the spark clock, [1] the spark countdown
    Engine::Math::Vector3D m_SparkScale[kSparkEmitterCount];
    s32 m_SparkAngleA[kSparkEmitterCount];  // engine angle units
    s32 m_SparkAngleB[kSparkEmitterCount];
    s32 m_BoneCache[kBoneBodySlotCount];
    cTween m_LidOpen;  // bone "HUTA"
    cTween m_GnSlide;  // bone "GN"
    s32 m_BoneCache2[kBoneSlotCount - kBoneBodySlotCount];
    f32 m_DriftForce;
    f32 m_DriftAngle;  // degrees, -500..500
    f32 m_DriftTime;
    cTween m_DriftSettle;
    cTween2 m_DerailSlide;
    cTween m_DerailLean;
    f32 m_DerailSlideLen;
    f32 m_DerailMargin;
    f32 m_DriftCoolLeft;
    f32 m_DriftCoolRight;
    cTween m_SpeedMul;
    f32 m_TrackLen;
    f32 m_JointLen;
    cTween m_TurnYaw;
    cTween m_Bank;  // radians
    cTween m_Swing;
    cTween m_ChangeBlend[2];
    u32 m_Flags;
    u32 m_Flags2;
    f32 m_ArcPhase;
    Engine::Math::Vector3D m_ArcScale;
    s32 m_ArcAngle[2];
    cTween m_BodyLean;
    cTween m_BodyLeanRatio;
    Engine::Math::Matrix m_BogieMatrix[5];  // "TRACK0", "TRACK0_POS", "TRACK1", "TRACK1_POS", "OUT"
    Engine::Math::Matrix m_DriftMatrix[4][2];  // "NL", "NR", "NL2", "NR2" of the drift marker, per bogie
    Engine::Math::Matrix m_SparkMatrix[kSparkEmitterCount];  // "FIRE_L00", "FIRE_L01", "FIRE_R00", "FIRE_R01", per bogie
    Engine::Math::Matrix m_HeadMatrix[5];   // "TOP", "C00_POS", "C01_POS", "C02_POS", "CENTER_CAM"
    Engine::Math::Vector3D m_CameraDir;     // translation of "CENTER_CAM_DIR"
    Engine::Math::Matrix m_TailMatrix[3];   // "C_LAST", "LAST", "POINT_LIGHT"
    Engine::Math::Matrix m_LightMatrix[kCarHeadLightMax];     // "L%02d_POS"
    Engine::Math::Matrix m_TailLampMatrix[kCarTailLampMax];   // "TAIL%02d"
};
