/*
 * Moves floats along easing curves. Start or Set stores the two ends, the curve type and the
 * duration; Update then adds the caller's step to the elapsed time and asks Ease, which picks a
 * curve by type, for the new value. Start takes the current value as its origin, so a running move
 * can be redirected without a jump. The two- and three-axis classes pass the same calls on to one
 * tween per axis. FastSqrt stands apart and shares no state with the tweens.
 */
#include "Tween.h"

#include <cstring>

namespace {

// No curve checks d for zero. Update puts the value on the target without calling a curve once
// elapsed equals the duration, so a zero duration stepped forward does not get here.
f32 EaseLinear(f32 s, f32 e, f32 d, f32 t) {
    const f32 p = t / d;
    return s + (e - s) * p;
}

f32 EaseQuadIn(f32 s, f32 e, f32 d, f32 t) {
    const f32 p = t / d;
    const f32 p2 = p * p;
    return s + (e - s) * p2;
}

f32 EaseQuadOut(f32 s, f32 e, f32 d, f32 t) {
    const f32 q = (d - t) / d;
    const f32 q2 = q * q;
    return e + (s - e) * q2;
}

f32 EaseQuartIn(f32 s, f32 e, f32 d, f32 t) {
    const f32 p = t / d;
    const f32 p2 = p * p;
    const f32 p4 = p2 * p2;
    return s + (e - s) * p4;
}

f32 EaseQuartOut(f32 s, f32 e, f32 d, f32 t) {
    const f32 q = (d - t) / d;
    const f32 q2 = q * q;
    const f32 q4 = q2 * q2;
    return e + (s - e) * q4;
}

// Three squarings make the eighth power. At half time p8 is about 0.0039, so a move from 0 to 100
// has barely reached 0.4.
f32 EaseOctIn(f32 s, f32 e, f32 d, f32 t) {
    const f32 p = t / d;
    const f32 p2 = p * p;
    const f32 p4 = p2 * p2;
    const f32 p8 = p4 * p4;
    return s + (e - s) * p8;
}

f32 EaseOctOut(f32 s, f32 e, f32 d, f32 t) {
    const f32 q = (d - t) / d;
    const f32 q2 = q * q;
    const f32 q4 = q2 * q2;
    const f32 q8 = q4 * q4;
    return e + (s - e) * q8;
}

// The sine arc: leaves s, reaches e at half the duration and heads back toward s.
f32 EaseSineArc(f32 s, f32 e, f32 d, f32 t) {
    // The angle runs from 0 to 32768 over the duration and is 16384 at the midpoint, where the
    // value peaks at e.
    const s32 angle = s32(t * 32768.0f / d);
    return s + (e - s) * Engine::Math::Sin(angle);
}

using EaseFunc = f32 (*)(f32 s, f32 e, f32 d, f32 t);

// First curve up to the midpoint, second curve from it; the midpoint belongs to the second half.
f32 EaseTwoHalves(EaseFunc first, EaseFunc second, f32 s, f32 e, f32 d, f32 t) {
    // Each half is a complete move with its own ends and duration. With quad in-out from 0 to 100
    // over 10, t = 2.5 gives 12.5 and t = 7.5 gives 87.5; at t = 5 the second curve starts from
    // exactly m, so the halves meet.
    const f32 m = (e + s) / 2.0f;
    const f32 h = d / 2.0f;
    if (t < h) {
        return first(s, m, h, t);
    }
    return second(m, e, d - h, t - h);
}

}  // namespace

cTween::cTween()
    : m_nType(0), m_fStart(0.0f), m_fTarget(0.0f), m_fDuration(0.0f), m_fElapsed(0.0f), m_fValue(0.0f) {}

void cTween::Start(s32 type, f32 target, f32 duration) {
    // Must be read before a zero duration overwrites m_fValue below. In that case elapsed and
    // duration are both 0, so IsDone is true without an Update.
    m_fStart = m_fValue;
    m_nType = type;
    m_fTarget = target;
    m_fDuration = duration;
    m_fElapsed = 0.0f;
    if (duration == 0.0f) {
        m_fValue = target;
    }
}

void cTween::Retarget(s32 type, f32 target, f32 duration) {
    // Only the duration is compared: a different target with the same duration is ignored, even
    // after the earlier move has finished.
    if (m_fDuration != duration) {
        Start(type, target, duration);
    }
}

void cTween::StartIfNewTarget(s32 type, f32 target, f32 duration) {
    // The type and duration are not compared, so a new curve or speed toward the same target has
    // no effect.
    if (m_fTarget != target) {
        Start(type, target, duration);
    }
}

void cTween::Set(s32 type, f32 from, f32 to, f32 duration) {
    m_fStart = from;
    m_fTarget = to;
    m_nType = type;
    m_fDuration = duration;
    m_fElapsed = 0.0f;
    m_fValue = (duration == 0.0f) ? to : from;
}

void cTween::Jump(f32 value) { Start(kEaseQuartOut, value, 0.0f); }

void cTween::Reset() { Start(kEaseQuartOut, 0.0f, 0.0f); }

// Adds to the target, not to the current value, so repeated calls add up even in mid-move: heading
// for 100, two calls with 50 end at 200.
void cTween::StartBy(s32 type, f32 delta, f32 duration) { Start(type, m_fTarget + delta, duration); }

// Elapsed time, duration and target stay, so a running move carries on from the same point in time
// along a curve with the new origin.
void cTween::SetStartValue(f32 value) {
    m_fStart = value;
    m_fValue = value;
}

void cTween::Update(f32 dt) {
    m_fElapsed += dt;
    if (m_fElapsed >= m_fDuration) {
        m_fElapsed = m_fDuration;
    }
    // When start and target are equal, elapsed still advances, so IsDone waits out the full
    // duration. At the end the value is set to the target itself for every type, the sine arc
    // included, which leaves no rounding error.
    if (m_fStart == m_fTarget || m_fElapsed == m_fDuration) {
        m_fValue = m_fTarget;
        return;
    }
    m_fValue = Ease(m_nType, m_fStart, m_fTarget, m_fDuration, m_fElapsed, m_fValue);
}

f32 cTween::Ease(s32 type, f32 s, f32 e, f32 d, f32 t, f32 current) {
    switch (type) {
        case kEaseLinear: return EaseLinear(s, e, d, t);
        case kEaseQuadIn: return EaseQuadIn(s, e, d, t);
        case kEaseQuadOut: return EaseQuadOut(s, e, d, t);
        case kEaseQuartIn: return EaseQuartIn(s, e, d, t);
        case kEaseQuartOut: return EaseQuartOut(s, e, d, t);
        case kEaseOctIn: return EaseOctIn(s, e, d, t);
        case kEaseOctOut: return EaseOctOut(s, e, d, t);
        case kEaseQuadInOut: return EaseTwoHalves(EaseQuadIn, EaseQuadOut, s, e, d, t);
        case kEaseQuadOutIn: return EaseTwoHalves(EaseQuadOut, EaseQuadIn, s, e, d, t);
        case kEaseQuartInOut: return EaseTwoHalves(EaseQuartIn, EaseQuartOut, s, e, d, t);
        case kEaseQuartOutIn: return EaseTwoHalves(EaseQuartOut, EaseQuartIn, s, e, d, t);
        case kEaseOctInOut: return EaseTwoHalves(EaseOctIn, EaseOctOut, s, e, d, t);
        case kEaseOctOutIn: return EaseTwoHalves(EaseOctOut, EaseOctIn, s, e, d, t);
        case kEaseSineArc: return EaseSineArc(s, e, d, t);
        // Update passes its present value as current, so an unknown type holds still until the
        // duration is over and then lands on the target.
        default: return current;
    }
}

void cTween2::Reset() {
    m_X.Reset();
    m_Y.Reset();
}

void cTween2::Start(s32 type, f32 x, f32 y, f32 duration) {
    m_X.Start(type, x, duration);
    m_Y.Start(type, y, duration);
}

void cTween2::Set(s32 type, f32 fromX, f32 fromY, f32 toX, f32 toY, f32 duration) {
    m_X.Set(type, fromX, toX, duration);
    m_Y.Set(type, fromY, toY, duration);
}

// IsDone of the pair needs both axes, so it turns false again until y has arrived.
void cTween2::StartY(s32 type, f32 y, f32 duration) { m_Y.Start(type, y, duration); }

void cTween2::Update(f32 dt) {
    m_X.Update(dt);
    m_Y.Update(dt);
}

void cTween3::Reset() {
    m_X.Reset();
    m_Y.Reset();
    m_Z.Reset();
}

void cTween3::Start(s32 type, f32 x, f32 y, f32 z, f32 duration) {
    m_X.Start(type, x, duration);
    m_Y.Start(type, y, duration);
    m_Z.Start(type, z, duration);
}

void cTween3::StartLinear(const Engine::Math::Vector3D& target, f32 duration) {
    Start(kEaseLinear, target.x, target.y, target.z, duration);
}

void cTween3::Set(s32 type, f32 fromX, f32 fromY, f32 fromZ, f32 toX, f32 toY, f32 toZ, f32 duration) {
    m_X.Set(type, fromX, toX, duration);
    m_Y.Set(type, fromY, toY, duration);
    m_Z.Set(type, fromZ, toZ, duration);
}

void cTween3::Update(f32 dt) {
    m_X.Update(dt);
    m_Y.Update(dt);
    m_Z.Update(dt);
}

Engine::Math::Vector3D cTween3::GetVector() const {
    return {m_X.GetValue(), m_Y.GetValue(), m_Z.GetValue()};
}

Engine::Math::Vector3D cTween3::GetTargetVector() const {
    return {m_X.GetTarget(), m_Y.GetTarget(), m_Z.GetTarget()};
}

f32 FastSqrt(f32 x) {
    s32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Dropping the sign bit gives |x|. Subtracting the bits of 1.0f, halving and adding them back
    // halves the exponent: 4.0 is 0x40800000, which becomes 0x01000000, then 0x00800000, then
    // 0x40000000, which is 2.0. The mantissa is halved along with it, so 2.0 gives 1.5 instead of
    // 1.414. Zero gives a tiny positive number, about 8e-20, so don't compare the result with 0.
    bits &= 0x7FFFFFFF;
    bits -= 0x3F800000;
    bits >>= 1;  // arithmetic: keeps the sign of the exponent difference
    bits += 0x3F800000;
    f32 result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}
