/*
 * Sets the start values of the per-car records, names the bones behind the cache slots and drives
 * the speed multiplier. The resets nest: cCarState::Reset clears its three tracks, and each track
 * clears its two bogies, while cCarRailPos::Reset handles the rail snapshot on its own.
 * StartSmoothing and RestoreFactor work against each other on one tween, m_SpeedMul, and decide by
 * its duration, value and target whether a request still counts.
 */
#include "vant/CarState.h"

#include "Core/Assert.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Run-down lengths of the speed multiplier, in frames.
constexpr f32 kSmoothingFast = 300.0f;
constexpr f32 kSmoothingSlow = 600.0f;

void ResetWheel(cCarRailWheel& wheel) {
    wheel.m_RailPos.Clear();
    wheel.m_Spacing = 1.72f;
    wheel.m_Word = 0;
    for (Vector3D& v : wheel.m_Vector) v = Vector3D();
    wheel.m_Value = 0.0f;
    wheel.m_RailPos2.Clear();
}

}  // namespace

// The order must match the kBone enum, because one slot number indexes both. Bogie bones stand
// twice, front then rear, so slots 22 and 23 are both "N_CENTER"; the null entry is slot 30,
// kBoneUnused.
const char* const kCarBoneNames[kBoneSlotCount] = {
    "BODY_DIR", "BODY_BANK", "TRACK_DIR", "TOP", "C00_POS", "C01_POS", "C02_POS", "CENTER_CAM",
    "CENTER_CAM_DIR", "FRONT_CAM_DIR", "TRACK0_POS", "TRACK0", "TRACK1_POS", "TRACK1", "POINT_LIGHT",
    "C_LAST", "LAST", "HAKO_BANK", "HAKO_ROT_LD", "HAKO_ROT_RD", "HUTA", "GN",
    "N_CENTER", "N_CENTER", "LW", "LW", "RW", "RW", "OUT_BONE", "OUT_BONE",
    nullptr,
    "OUT", "NL", "NR", "NL2", "NR2", "FIRE_L00", "FIRE_L01", "FIRE_R00", "FIRE_R01",
};

void cCarRailPos::Reset() {
    for (cCarRailBogie& bogie : m_Bogie) {
        for (cCarRailWheel& wheel : bogie.m_Wheel) ResetWheel(wheel);
        bogie.m_Angles = Vector3D(0.0f, 0.0f, 1.0f);
        bogie.m_Position = Vector3D();
        bogie.m_Spacing = 1.84f;
    }
    m_Angles = Vector3D();
    m_Position = Vector3D();
}

void cBogieTrack::Reset() {
    m_FrontAxle = Vector3D();
    m_RearAxle = Vector3D();
    m_FrontBank = 0.0f;
    m_RearBank = 0.0f;
    m_Center = Vector3D();
    m_Bank = 0.0f;
    m_Angles = Vector3D();
    m_FrontRailPos.Clear();
    m_RearRailPos.Clear();
}

void cCarTrack::Reset() {
    for (cBogieTrack& bogie : m_Bogie) bogie.Reset();
    m_Position = Vector3D();
    m_Angles = Vector3D();
    m_RailPos.Clear();
    m_Spare = Vector3D();
    for (f32& v : m_Value) v = 0.0f;
}

void cCarState::Reset() {
    for (cCarTrack& track : m_Track) track.Reset();
    m_StepDistance = 0.0f;
    // This multiplies the step, so it starts at 1. The smoothed factor starts at 0, with which
    // ResetSpeedFactor also gives 1.0.
    m_RunFactor = 1.0f;
    // The first movement, status pass and coupler test read these before their writers run.
    m_SmoothedFactor = 0.0f;
    m_LastStep = 0.0f;
    m_JointLen = 0.0f;
    m_RearGain = 1.0f;
    m_CouplerGain = 1.0f;
    m_RearCorrection = 0.0f;
    m_ChangeRetry = 0.0f;
    m_SparkTimer[0] = m_SparkTimer[1] = 0.0f;
    for (s32 e = 0; e < kSparkEmitterCount; ++e) {
        m_SparkScale[e] = Vector3D(1.0f, 1.0f, 1.0f);
        m_SparkAngleA[e] = 0;
        m_SparkAngleB[e] = 0;
    }
    // Zero would pass for a bone index, so the cache needs its own mark for a slot that has not
    // been looked up.
    for (s32 slot = 0; slot < kBoneSlotCount; ++slot) *GetBoneSlot(slot) = kBoneNotLooked;
    m_LidOpen.Reset();
    m_GnSlide.Reset();
    m_DriftForce = 0.0f;
    m_DriftAngle = 0.0f;
    m_DriftTime = 0.0f;
    m_DriftSettle.Reset();
    m_DerailSlide.Reset();
    m_DerailLean.Reset();
    m_DerailSlideLen = 0.0f;
    m_DerailMargin = 0.0f;
    m_DriftCoolLeft = 0.0f;
    m_DriftCoolRight = 0.0f;
    // The zero duration is what lets the first StartSmoothing past its test.
    m_SpeedMul.Set(kEaseLinear, 1.0f, 1.0f, 0.0f);
    m_TrackLen = 0.0f;
    m_TurnYaw.Reset();
    m_Bank.Reset();
    m_Swing.Reset();
    m_ChangeBlend[0].Reset();
    m_ChangeBlend[1].Reset();
    m_Flags = 0;
    m_Flags2 = 0;
    m_ArcPhase = 0.0f;
    m_ArcScale = Vector3D(1.0f, 1.0f, 1.0f);
    m_ArcAngle[0] = m_ArcAngle[1] = 0;
    m_BodyLean.Reset();
    m_BodyLeanRatio.Reset();
    // The bogie, drift and spark matrices are written by the pose pass before anything reads them.
    for (Matrix& m : m_HeadMatrix) m.Identity();
    for (Matrix& m : m_TailMatrix) m.Identity();
    for (Matrix& m : m_LightMatrix) m.Identity();
    for (Matrix& m : m_TailLampMatrix) m.Identity();
    m_CameraDir = Vector3D();
}

void cCarState::StartSmoothing(bool fast) {
    const f32 length = fast ? kSmoothingFast : kSmoothingSlow;
    const f32 running = m_SpeedMul.GetDuration();
    // The shorter run-down wins. During a 600-frame one a fast request goes through, as 600 is
    // more than 300; during a 300-frame one a slow request is ignored.
    if (running != 0.0f && running <= length) {
        return;  // a run-down as quick or quicker is under way or done
    }
    m_SpeedMul.Retarget(kEaseQuadOut, 0.0f, length);
}

void cCarState::RestoreFactor() {
    if (m_SpeedMul.GetValue() == 0.0f || m_SpeedMul.GetTarget() == 1.0f) {
        return;
    }
    // With a duration of 0 the tween no longer counts as a run-down, so the next StartSmoothing is
    // accepted.
    m_SpeedMul.Start(kEaseQuadIn, 1.0f, 0.0f);
}

s32* cCarState::GetBoneSlot(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < kBoneSlotCount, "パラメーターが異常です");
    // The slots run on across two arrays: slot 21 is the last of m_BoneCache, slot 22 is
    // m_BoneCache2[0] and slot 39 is m_BoneCache2[17].
    return slot < kBoneBodySlotCount ? &m_BoneCache[slot] : &m_BoneCache2[slot - kBoneBodySlotCount];
}
