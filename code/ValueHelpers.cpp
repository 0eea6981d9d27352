/*
 * Steps small numeric records by one increment per call. cValueFollower is the core: it holds a
 * value, a target and a step, and moves either by the stored signed step or by Ease, which works
 * out its own. cColorFade runs four followers on fractions of 255 and packs them back into bytes,
 * and it also houses the clamps used by the integer and float values. The oscillator and the
 * arithmetic helpers at the end work independently of these.
 */
#include "ValueHelpers.h"

#include <cmath>
#include <initializer_list>

#include "Core/Assert.h"

namespace {

constexpr f32 kValueHelpersTwoPi = Engine::Math::kTwoPi;
// Takes over once the distance is below 0.48, six times this value, and makes the approach end
// instead of shrinking forever. A fade across the full 0..1 range takes 11 calls.
constexpr f32 kMinEaseStep = 0.08f;
constexpr s32 kMaxCarries = 20;

f32 ByteToFraction(s32 byte) { return f32(f64(byte) / 255.0); }

bool IsByte(s32 v) { return v >= 0 && v <= 255; }

f32 Sign(f32 v) {
    if (v > 0.0f) return 1.0f;
    if (v < 0.0f) return -1.0f;
    return 0.0f;
}

f32 Direction(f32 a, f32 b) {
    if (a < b) return 1.0f;
    if (a > b) return -1.0f;
    return 0.0f;
}

// Corrects by one turn at most, so the phase must not move more than a full turn per step. Results
// may be negative: the range is -2π up to, but not including, 2π.
f32 WrapPhase(f32 phase) {
    if (phase >= kValueHelpersTwoPi) {
        phase -= kValueHelpersTwoPi;
    } else if (phase < -kValueHelpersTwoPi) {
        phase += kValueHelpersTwoPi;
    }
    return phase;
}

}  // namespace

// ---- cValueFollower ----

void cValueFollower::Set(f32 value, f32 target, f32 step) {
    m_fValue = value;
    m_fTarget = target;
    m_fStep = step;
}

// The step is negative when the target lies below the value, and StepWrap reads its direction from
// that sign. From 10 to 4 in 3 frames gives -2. frames must not be 0.
void cValueFollower::SetStepByFrames(f32 frames) { m_fStep = (m_fTarget - m_fValue) / frames; }

// The sign of the step picks the direction, not the position of the target, and a zero step does
// nothing. Clamping zeroes the step, so a later SetTarget needs a new step as well. Without clamp,
// value 350 with step 20, target 360 and wrap 360 goes to 370 and then to 10.
void cValueFollower::StepWrap(bool clamp, f32 wrap) {
    if (m_fStep > 0.0f) {
        m_fValue += m_fStep;
        if (m_fValue >= m_fTarget) {
            if (clamp) {
                m_fValue = m_fTarget;
                m_fStep = 0.0f;
            } else {
                m_fValue -= wrap;
            }
        }
    } else if (m_fStep < 0.0f) {
        m_fValue += m_fStep;
        if (m_fValue <= m_fTarget) {
            if (clamp) {
                m_fValue = m_fTarget;
                m_fStep = 0.0f;
            } else {
                m_fValue += wrap;
            }
        }
    }
}

// The target matters only with clamp. Without it the angle turns endlessly and loses one turn on
// reaching ±2π: 6.2 plus 0.2 becomes about 0.117.
void cValueFollower::StepAngle(f32 dt, bool clamp) {
    const f32 inc = m_fStep * dt;
    if (inc > 0.0f) {
        m_fValue += inc;
        if (clamp) {
            if (m_fValue >= m_fTarget) {
                m_fValue = m_fTarget;
                m_fStep = 0.0f;
            }
        } else if (m_fValue >= kValueHelpersTwoPi) {
            m_fValue -= kValueHelpersTwoPi;
        }
    } else if (inc < 0.0f) {
        m_fValue += inc;
        if (clamp) {
            if (m_fValue <= m_fTarget) {
                m_fValue = m_fTarget;
                m_fStep = 0.0f;
            }
        } else if (m_fValue <= -kValueHelpersTwoPi) {
            m_fValue += kValueHelpersTwoPi;
        }
    }
}

// The step is stored here as a positive size in both directions, so a follower eased downward
// needs a fresh signed step before StepWrap or StepAngle. From 0.98 toward 1 the minimum step
// would reach 1.06, and the check pulls it back to 1. The first block stops at the target at the
// latest, so the second never undoes it.
void cValueFollower::Ease() {
    if (m_fValue < m_fTarget) {
        m_fStep = f32((f64(m_fTarget) - f64(m_fValue)) / 6.0);
        if (m_fStep < kMinEaseStep) m_fStep = kMinEaseStep;
        m_fValue += m_fStep;
        if (m_fValue >= m_fTarget) {
            m_fValue = m_fTarget;
            m_fStep = 0.0f;
        }
    }
    if (m_fValue > m_fTarget) {
        m_fStep = f32((f64(m_fValue) - f64(m_fTarget)) / 6.0);
        if (m_fStep < kMinEaseStep) m_fStep = kMinEaseStep;
        m_fValue -= m_fStep;
        if (m_fValue <= m_fTarget) {
            m_fValue = m_fTarget;
            m_fStep = 0.0f;
        }
    }
}

void cValueFollower::EaseDt(f32 dt) {
    if (m_fValue < m_fTarget) {
        m_fStep = f32((f64(m_fTarget) - f64(m_fValue)) * f64(dt) / 6.0);
        // The minimum is not scaled by dt: with dt 0.5 and a distance of 0.6 the computed 0.05 is
        // raised to 0.08. Close to the target the speed therefore depends on the number of calls.
        if (m_fStep < kMinEaseStep) m_fStep = kMinEaseStep;
        m_fValue += m_fStep;
        if (m_fValue >= m_fTarget) m_fValue = m_fTarget;
    }
    if (m_fValue > m_fTarget) {
        m_fStep = f32((f64(m_fValue) - f64(m_fTarget)) * f64(dt) / 6.0);
        if (m_fStep < kMinEaseStep) m_fStep = kMinEaseStep;
        m_fValue -= m_fStep;
        if (m_fValue <= m_fTarget) m_fValue = m_fTarget;
    }
}

void cValueFollower2::Set(f32 value, f32 target, f32 step) {
    m_X.Set(value, target, step);
    m_Y.Set(value, target, step);
}

void cValueFollower3::Set(f32 value, f32 target, f32 step) {
    m_X.Set(value, target, step);
    m_Y.Set(value, target, step);
    m_Z.Set(value, target, step);
}

// ---- cIntFollower ----

void cIntFollower::Set(s32 value, s32 target, s32 step) {
    m_nValue = value;
    m_nTarget = target;
    m_nStep = step;
}

void cIntFollower::SetStepByFrames(s32 frames) {
    VANT_ASSERT(frames != 0, "パラメーターが異常です");
    // Integer division drops the remainder: 10 over 3 frames steps by 3 and is 1 short after three
    // steps, and a distance smaller than frames gives a step of 0.
    m_nStep = (m_nTarget - m_nValue) / frames;
}

void cIntFollower::TurnToward() {
    // From 0 toward 90 the value climbs by 2 for 30 calls, then snaps across the last 30. Toward
    // 200 it goes down instead, the shorter way round a 360 circle, until the difference reaches
    // 330 at -130, and then snaps to 200. The value itself is not wrapped on the way.
    const s32 d = s32(u32(m_nTarget - m_nValue) & 0xFFFFu);
    if (d >= 31 && d < 330) {
        m_nValue += (d >= 180) ? -2 : 2;
    } else {
        m_nValue = m_nTarget;
    }
}

// ---- clamped values ----

void cIntValue::Set(s32 value, s32 max, s32 min) {
    // The value is stored as given; one outside the limits stays there until the next Add clamps
    // it.
    m_nValue = value;
    m_nMax = max;
    m_nMin = min;
}

void cIntValue::Add(s32 delta) {
    // The sum is formed before the clamp, so value plus delta must itself fit in 32 bits.
    m_nValue += delta;
    cColorFade::StepClamped(this);
}

void cFloatValue::Set(f32 value, f32 max, f32 min) {
    m_fValue = value;
    m_fMax = max;
    m_fMin = min;
}

void cFloatValue::Add(f32 delta) {
    m_fValue += delta;
    cColorFade::StepClampedF(this);
}

void cShortValue::Set(s16 value, s16 max, s16 min) {
    m_sValue = value;
    m_sMax = max;
    m_sMin = min;
}

void cShortValue::Add(s16 delta) {
    // The sum is cut to 16 bits before the limits are tested, so value plus delta has to fit in an
    // s16 for the clamp to work on the true sum.
    m_sValue = s16(m_sValue + delta);
    if (m_sValue > m_sMax) m_sValue = m_sMax;
    if (m_sValue < m_sMin) m_sValue = m_sMin;
}

// ---- cColorFade ----

void cColorFade::SetAll(s32 red, s32 green, s32 blue, s32 alpha) {
    const f32 r = ByteToFraction(red);
    const f32 g = ByteToFraction(green);
    const f32 b = ByteToFraction(blue);
    const f32 a = ByteToFraction(alpha);
    // With value equal to target the fade is settled at once, so Step leaves the colour alone
    // until a new target is set.
    m_Red.Set(r, r, r);
    m_Green.Set(g, g, g);
    m_Blue.Set(b, b, b);
    m_Alpha.Set(a, a, a);
}

void cColorFade::SetARGB(u32 argb) {
    // Masking keeps every channel within 0..255, so all four targets are replaced. 0x80FF0000 sets
    // alpha 128, red 255, and green and blue 0.
    SetChannels(s32((argb >> 16) & 0xFF), s32((argb >> 8) & 0xFF), s32(argb & 0xFF), s32((argb >> 24) & 0xFF));
}

void cColorFade::SetChannels(s32 red, s32 green, s32 blue, s32 alpha) {
    // An argument such as -1 therefore means keep this channel's target, which allows fading alpha
    // alone.
    if (IsByte(red)) m_Red.SetTarget(ByteToFraction(red));
    if (IsByte(green)) m_Green.SetTarget(ByteToFraction(green));
    if (IsByte(blue)) m_Blue.SetTarget(ByteToFraction(blue));
    if (IsByte(alpha)) m_Alpha.SetTarget(ByteToFraction(alpha));
}

// These steps serve StepWrap; Step goes through Ease, which computes its own and overwrites them.
void cColorFade::SetStepByFrames(f32 frames) {
    m_Red.SetStepByFrames(frames);
    m_Green.SetStepByFrames(frames);
    m_Blue.SetStepByFrames(frames);
    m_Alpha.SetStepByFrames(frames);
}

void cColorFade::Step() {
    m_Red.Ease();
    m_Green.Ease();
    m_Blue.Ease();
    m_Alpha.Ease();
}

void cColorFade::StepWrap(bool clamp) {
    // The 360 is used only when clamp is false.
    m_Red.StepWrap(clamp, 360.0f);
    m_Green.StepWrap(clamp, 360.0f);
    m_Blue.StepWrap(clamp, 360.0f);
    m_Alpha.StepWrap(clamp, 360.0f);
}

// Cuts toward zero, so a fraction just below a byte shows the lower one: 0.999 gives 254.
// PackTarget rounds instead and gets back the byte the target was set from.
u8 cColorFade::ChannelByte(const cValueFollower& channel) { return u8(s32(channel.GetValue() * 255.0f) & 0xFF); }

cArgbColor cColorFade::Pack() const { return cArgbColor(GetRed(), GetGreen(), GetBlue(), GetAlpha()); }

cArgbColor cColorFade::PackTarget() const {
    auto byteOf = [](const cValueFollower& c) { return u8(std::lround(c.GetTarget() * 255.0f) & 0xFF); };
    return cArgbColor(byteOf(m_Red), byteOf(m_Green), byteOf(m_Blue), byteOf(m_Alpha));
}

bool cColorFade::IsSettled() const {
    for (const cValueFollower* c : {&m_Red, &m_Green, &m_Blue, &m_Alpha}) {
        // Exact comparison works because the followers assign the target itself on arrival.
        if (c->GetValue() != c->GetTarget()) return false;
    }
    return true;
}

void cColorFade::StepClamped(cIntValue* value) {
    if (value->m_nValue > value->m_nMax) value->m_nValue = value->m_nMax;
    if (value->m_nValue < value->m_nMin) value->m_nValue = value->m_nMin;
}

void cColorFade::StepClampedF(cFloatValue* value) {
    if (value->m_fValue > value->m_fMax) value->m_fValue = value->m_fMax;
    if (value->m_fValue < value->m_fMin) value->m_fValue = value->m_fMin;
}

// ---- cOscillator ----

void cOscillator::Set(f32 amplitude, f32 phase, f32 speed, f32 base, f32 offset) {
    // m_fValue is left untouched, so GetValue and GetTotal mean nothing for a new record until an
    // Update or Step call has run.
    m_fAmplitude = amplitude;
    m_fPhase = phase;
    m_fSpeed = speed;
    m_fBase = base;
    m_fOffset = offset;
}

void cOscillator::UpdateSin() { m_fValue = std::sin(m_fPhase) * m_fAmplitude + m_fOffset; }

void cOscillator::UpdateCos() { m_fValue = std::cos(m_fPhase) * m_fAmplitude + m_fOffset; }

void cOscillator::StepSin() {
    // The phase runs backward here and forward in StepCos, and it moves before the wave is
    // evaluated. A speed of 2π completes one cycle in 60 calls.
    m_fPhase = WrapPhase(m_fPhase - m_fSpeed / 60.0f);
    UpdateSin();
}

void cOscillator::StepCos() {
    m_fPhase = WrapPhase(m_fPhase + m_fSpeed / 60.0f);
    UpdateCos();
}

// ---- free helpers ----

f32 DegToRad(f32 degrees) { return degrees / 360.0f * kValueHelpersTwoPi; }

Engine::Math::Vector3D SignVector(f32 x, f32 y, f32 z) { return {Sign(x), Sign(y), Sign(z)}; }

Engine::Math::Vector3D DirectionSigns(f32 ax, f32 ay, f32 az, f32 bx, f32 by, f32 bz) {
    return {Direction(ax, bx), Direction(ay, by), Direction(az, bz)};
}

void CarryOver(u32* low, u32* high, u32 unit) {
    // With low 250, high 1 and unit 100 the result is 50 and 3. The cap also ends the loop for a
    // unit of 0; a low of 2500 stops at 500 with 20 carried.
    for (s32 i = 0; i < kMaxCarries && *low >= unit; ++i) {
        *low -= unit;
        *high += 1;
    }
}

void ScaleCarry(u32* low, u32* high, u32 factor, u32 unit) {
    *low *= factor;
    // High is not multiplied, it only receives the carries: low 40 times 3 with unit 100 leaves 20
    // and adds 1. The product wraps at 32 bits.
    CarryOver(low, high, unit);
}

void ScaleCarryPair(u32* a, u32* b, u32 factor, u32 unit) {
    u32 low = *a;
    u32 high = *b;
    ScaleCarry(&low, &high, factor, unit);
    *a = low;
    *b = high;
}

void AddMixedRadix(s32* a, s32* b, s32* /*borrow*/, s32 c, s32 d, s32 radix) {
    VANT_ASSERT(radix != 0, "パラメーターが異常です");
    // On entry *b counts the radix units, on return *a does. With a 5, b 2, c 7, d 1 and radix 10
    // the total is 25 + 17 = 42, giving a 4 and b 2. A negative total leaves a negative or zero
    // remainder.
    const s64 total = (s64(*a) + s64(*b) * radix) + (s64(c) + s64(d) * radix);
    *a = s32(total / radix);
    *b = s32(total % radix);
}

s32 SaturatingAdd(s32 a, s32 b) {
    // Two s32 values always fit in an s64 sum, so the range tests see the true result.
    const s64 sum = s64(a) + s64(b);
    if (sum > std::numeric_limits<s32>::max()) return std::numeric_limits<s32>::max();
    if (sum < std::numeric_limits<s32>::min()) return std::numeric_limits<s32>::min();
    return s32(sum);
}
