#pragma once
// Small value records stepped once per call by their owner: followers that chase a target,
// a four-channel colour fade, clamped values, an oscillator, and a few sign and carry helpers.
// The dialog widgets use the colour fade and the clamped values (hover and press colours,
// list positions, bars).
#include <limits>
#include <type_traits>

#include "Engine/Math.h"
#include "Engine/Types.h"
#include "Engine/ValueTypes.h"

// A float moving toward a target.
class cValueFollower {
public:
    void Set(f32 value, f32 target, f32 step);
    void SetTarget(f32 target) { m_fTarget = target; }
    void SetStep(f32 step) { m_fStep = step; }
    f32 GetValue() const { return m_fValue; }
    f32 GetTarget() const { return m_fTarget; }
    f32 GetStep() const { return m_fStep; }

    // Step so that the target is reached in `frames` calls of StepWrap.
    void SetStepByFrames(f32 frames);
    // A fixed step toward the target; on passing it either stop there (clamp) or wrap back by `wrap`.
    void StepWrap(bool clamp, f32 wrap);
    // An angle in radians turning by step × dt; without clamp it wraps once past ±2π.
    void StepAngle(f32 dt, bool clamp);
    // A sixth of the remaining distance per call, never less than 0.08; stops on the target.
    void Ease();
    // As Ease with the distance scaled by dt; the step is kept on arrival.
    void EaseDt(f32 dt);

private:
    f32 m_fValue;
    f32 m_fTarget;
    f32 m_fStep;
};

// x and y followers moved together.
class cValueFollower2 {
public:
    void Set(f32 value, f32 target, f32 step);
    cValueFollower m_X;
    cValueFollower m_Y;
};

// x, y and z followers moved together.
class cValueFollower3 {
public:
    void Set(f32 value, f32 target, f32 step);
    cValueFollower m_X;
    cValueFollower m_Y;
    cValueFollower m_Z;
};

// Integer form of the follower.
class cIntFollower {
public:
    void Set(s32 value, s32 target, s32 step);
    void SetTarget(s32 target) { m_nTarget = target; }
    void SetStep(s32 step) { m_nStep = step; }
    s32 GetValue() const { return m_nValue; }
    s32 GetStep() const { return m_nStep; }
    // Integer step toward the target over `frames`; 0 frames is a fatal error.
    void SetStepByFrames(s32 frames);
    // Turns the value toward the target by 2 while the difference (low 16 bits) is 31..329,
    // otherwise snaps onto it.
    void TurnToward();

private:
    s32 m_nValue;
    s32 m_nTarget;
    s32 m_nStep;
};

// A clamped integer.
class cIntValue {
public:
    void Set(s32 value, s32 max, s32 min);
    void Add(s32 delta);
    s32 GetValue() const { return m_nValue; }

    s32 m_nValue;
    s32 m_nMax;
    s32 m_nMin;
};

// A clamped float.
class cFloatValue {
public:
    void Set(f32 value, f32 max, f32 min);
    void Add(f32 delta);
    f32 GetValue() const { return m_fValue; }

    f32 m_fValue;
    f32 m_fMax;
    f32 m_fMin;
};

// A clamped 16-bit integer.
class cShortValue {
public:
    void Set(s16 value, s16 max, s16 min);
    void Add(s16 delta);
    s16 GetValue() const { return m_sValue; }

    s16 m_sValue;
    s16 m_sMax;
    s16 m_sMin;
};

// A colour whose channels (fractions 0..1 of 255) ease toward target channels.
class cColorFade {
public:
    // Value, target and step of every channel := byte / 255.
    void SetAll(s32 red, s32 green, s32 blue, s32 alpha);
    // New targets from a packed 0xAARRGGBB.
    void SetARGB(u32 argb);
    // New targets; a byte outside 0..255 leaves that channel's target alone.
    void SetChannels(s32 red, s32 green, s32 blue, s32 alpha);
    void SetStepByFrames(f32 frames);
    void Step();
    void StepWrap(bool clamp);
    cArgbColor Pack() const;
    // The targets as bytes (rounded) packed the same way.
    cArgbColor PackTarget() const;
    // Whether every channel has reached its target.
    bool IsSettled() const;
    u8 GetRed() const { return ChannelByte(m_Red); }
    u8 GetGreen() const { return ChannelByte(m_Green); }
    u8 GetBlue() const { return ChannelByte(m_Blue); }
    u8 GetAlpha() const { return ChannelByte(m_Alpha); }

    // Clamps into max..min; with max below min the value ends at min.
    static void StepClamped(cIntValue* value);
    static void StepClampedF(cFloatValue* value);

private:
    static u8 ChannelByte(const cValueFollower& channel);

    cValueFollower m_Red;
    cValueFollower m_Green;
    cValueFollower m_Blue;
    cValueFollower m_Alpha;
};

// A sine or cosine wave: value = wave(phase) × amplitude + offset.
class cOscillator {
public:
    void Set(f32 amplitude, f32 phase, f32 speed, f32 base, f32 offset);
    void UpdateSin();
    void UpdateCos();
    // One frame of the wave (speed in radians per second at 60 frames per second).
    void StepSin();
    void StepCos();
    f32 GetValue() const { return m_fValue; }
    f32 GetPhase() const { return m_fPhase; }
    f32 GetTotal() const { return m_fBase + m_fValue; }

private:
    f32 m_fAmplitude;
    f32 m_fPhase;
    f32 m_fSpeed;
    f32 m_fBase;
    f32 m_fValue;
    f32 m_fOffset;
};

// A float turned into the integer type T by one fixed rule, for values that come from data
// (script operands, tweens driven by them): NaN gives 0, a value beyond T's range gives the
// nearer end of it, and every other value is cut toward zero as a plain conversion would.
template <typename T, typename F>
T ClampToInt(F value) {
    static_assert(std::is_integral_v<T> && std::is_floating_point_v<F>);
    const double v = double(value);
    if (v != v) return T(0);
    if (v >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    if (v <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    return T(v);
}

// a + b held to the s32 range instead of overflowing.
s32 SaturatingAdd(s32 a, s32 b);

f32 DegToRad(f32 degrees);
// Per component 1, -1 or 0 by the sign.
Engine::Math::Vector3D SignVector(f32 x, f32 y, f32 z);
// Per axis 1 when a < b, -1 when a > b, 0 when equal.
Engine::Math::Vector3D DirectionSigns(f32 ax, f32 ay, f32 az, f32 bx, f32 by, f32 bz);
// Moves whole units from *low into *high, at most 20 of them.
void CarryOver(u32* low, u32* high, u32 unit);
void ScaleCarry(u32* low, u32* high, u32 factor, u32 unit);
void ScaleCarryPair(u32* a, u32* b, u32 factor, u32 unit);
// total := (*a + *b × radix) + (c + d × radix); *a := total / radix, *b := total mod radix.
// `borrow` is not touched. A radix of 0 is a fatal error.
void AddMixedRadix(s32* a, s32* b, s32* borrow, s32 c, s32 d, s32 radix);
