// The car state's own steps: the running factor of a step, the drift and derailment of a car,
// the drift as the body shows it, and the targets of the body lean.
#include <algorithm>
#include <cmath>

#include "vant/CarState.h"
#include "vant/Vant_Struct.h"

namespace {

using Engine::Math::Vector3D;

constexpr f32 kDriftAngleLimit = 90.0f;
constexpr f32 kDriftSideAngle = 2.0f;
constexpr f32 kDriftTimeLimit = 30.0f;
constexpr f32 kStrongDriftForce = 0.3f;  // the drift timer rises while |force| reaches this
constexpr f32 kDriftCoolDown = 10.0f;
constexpr f32 kSettleOnBrake = 10.0f;
constexpr f32 kSettleOnTimer = 60.0f;
constexpr f32 kSettleAngleLimit = 10.0f;
constexpr f32 kDerailLeanWeight = 3.0f;
constexpr f32 kDerailTime = 10.0f;
constexpr f32 kDerailLean = 5.0f;
constexpr f32 kDerailSlideX = 1.5f;
constexpr f32 kDerailSlideY = -0.5f;
constexpr f32 kVisualDriftLimit = 10.0f;
constexpr f32 kLeanAngle = 10.0f;
constexpr f32 kLeanTime = 30.0f;
constexpr f32 kLeanBackTime = 15.0f;
constexpr f32 kLeanRatioBackTime = 60.0f;

// Counts a cool-down down and clears its flag once it has run out.
void CountDown(f32* cool, u32 flag, cCarState* s, f32 dt) {
    // A cool-down already at 0 is skipped, so the flag is cleared once, on the call that reaches
    // zero, and not on every later call.
    if (*cool > 0.0f) {
        *cool -= dt;
        if (*cool <= 0.0f) {
            *cool = 0.0f;
            s->SetFlag(flag, false);
        }
    }
}

}  // namespace

void cCarState::SmoothSpeedFactor() {
    // From 1.2 with a kept value of 1.0 the factor becomes 1.18, and 1.18 is kept.
    // ResetSpeedFactor then starts the next step from 1.0 plus a hundredth of it, 1.0118.
    m_RunFactor -= (m_RunFactor - m_SmoothedFactor) * 0.1f;
    m_SmoothedFactor = m_RunFactor;
}

void cCarState::UpdateLeanTweens(f32 dt) {
    m_BodyLean.Update(dt);
    m_BodyLeanRatio.Update(dt);
}

// Works in a fixed order: cool-downs, drift timer, angle, the end of a drift, a settling under
// way, and last the start of a new settling. The later stages rely on the timer, angle and side
// flags the earlier ones have just updated.
void cCarState::UpdateDrift(f32 dt) {
    CountDown(&m_DriftCoolLeft, kCarFlagDriftEndedMinus, this, dt);
    CountDown(&m_DriftCoolRight, kCarFlagDriftEndedPlus, this, dt);

    // The timer climbs while the force is strong in either direction and falls at the same rate
    // otherwise, so short breaks in a drift do not start it again from zero.
    if (std::fabs(m_DriftForce) >= kStrongDriftForce) {
        m_DriftTime = std::min(m_DriftTime + dt, kDriftTimeLimit);
    } else {
        m_DriftTime = std::max(m_DriftTime - dt, 0.0f);
    }

    // The force is the change in degrees for each call; dt plays no part in it.
    m_DriftAngle = std::clamp(m_DriftAngle + m_DriftForce, -kDriftAngleLimit, kDriftAngleLimit);
    // The side flags latch: once past 2 degrees a flag stays set while the angle shrinks, until
    // the drift ends. An angle that swings across without landing on exactly 0 can set both.
    if (m_DriftAngle > kDriftSideAngle) SetFlag(kCarFlagDriftPlus, true);
    if (m_DriftAngle < -kDriftSideAngle) SetFlag(kCarFlagDriftMinus, true);

    // A drift that comes back to exactly 0 without settling ends here, and its side flag turns
    // into an ended flag held for 10. A drift that never passed 2 degrees has no side flag and so
    // gets no cool-down.
    if (m_DriftAngle == 0.0f) {
        if (!TestFlag(kCarFlagDriftSettling)) {
            if (TestFlag(kCarFlagDriftPlus)) {
                SetFlag(kCarFlagDriftEndedPlus, true);
                m_DriftCoolRight = kDriftCoolDown;
            }
            if (TestFlag(kCarFlagDriftMinus)) {
                SetFlag(kCarFlagDriftEndedMinus, true);
                m_DriftCoolLeft = kDriftCoolDown;
            }
        }
        SetFlag(kCarFlagDriftPlus | kCarFlagDriftMinus | kCarFlagDriftSettling, false);
        m_DriftTime = 0.0f;
    }

    f32 settleOver = 0.0f;
    if (TestFlag(kCarFlagDriftSettling)) {
        m_DriftSettle.Update(dt);
        if (m_DriftSettle.IsDone()) {
            if (TestFlag(kCarFlagDriftMinus)) {
                SetFlag(kCarFlagDriftEndedMinus, true);
                m_DriftCoolLeft = kDriftCoolDown;
            } else if (TestFlag(kCarFlagDriftPlus)) {
                SetFlag(kCarFlagDriftEndedPlus, true);
                m_DriftCoolRight = kDriftCoolDown;
            }
            // The raw angle was not eased by the tween, only the shown one, so it has to be
            // cleared here or the old drift would reappear once the settling flag is gone.
            m_DriftAngle = m_DriftTime = m_DriftForce = 0.0f;
            SetFlag(kCarFlagDriftPlus | kCarFlagDriftMinus | kCarFlagDriftSettling, false);
        }
        // Leaving here keeps the brake and timer tests from starting a second settling over the
        // running one.
        return;
    }
    // Braking takes precedence and settles a marked drift over 10. Without braking, a full timer
    // of 30 settles it over 60. A settleOver of 0 means neither applies.
    if (TestFlag(kCarFlagBraking)) {
        if (TestFlag(kCarFlagDriftPlus | kCarFlagDriftMinus)) settleOver = kSettleOnBrake;
    } else if (m_DriftTime >= kDriftTimeLimit) {
        settleOver = kSettleOnTimer;
    }
    if (settleOver > 0.0f) {
        // The settling starts from the capped angle the body shows, not the raw one: with a step
        // of 1 or more, a drift of 40 settles from 10.
        f32 v = std::clamp(m_DriftAngle, -kSettleAngleLimit, kSettleAngleLimit);
        const f32 q = m_StepDistance * m_RunFactor;
        if (q < 1.0f) v *= q;
        SetFlag(kCarFlagDriftSettling, true);
        m_DriftSettle.Set(kEaseOctIn, v, 0.0f, settleOver);
    }
}

void cCarState::UpdateDerail(f32 dt, const cFormationInfo* info) {
    // A touch is used up even when the car is already derailed, so it cannot derail the car again
    // after recovery. If both flags are set, the second waits for the next call.
    if (TestFlag(kCarFlagTouchedA)) {
        SetFlag(kCarFlagTouchedA, false);
        if (!IsDerailed()) StartDerailPositive(info);
    } else if (TestFlag(kCarFlagTouchedB)) {
        SetFlag(kCarFlagTouchedB, false);
        if (!IsDerailed()) StartDerailNegative(info);
    }

    if (!TestFlag(kCarFlagPacing) && !IsDerailed()) {
        // Leaning to either side raises the limit by three times the lean: a full lean of 10 adds
        // 30 degrees. UpdateDrift clamps the angle to 90, so a limit of 90 or more is out of its
        // reach.
        const f32 limit = info->m_DerailAngle + m_DerailMargin + kDerailLeanWeight * std::fabs(m_BodyLean.GetValue());
        if (m_DriftAngle > limit) {
            StartDerailPositive(info);
        } else if (m_DriftAngle < -limit) {
            StartDerailNegative(info);
        }
    }

    m_DerailSlide.Update(dt);
    m_DerailLean.Update(dt);
    if (m_DerailSlideLen > 0.0f) m_DerailSlideLen -= dt;

    // Recovery waits for both the slide countdown and the tween, whichever takes longer.
    if (!IsDerailed() || m_DerailSlideLen > 0.0f || !m_DerailSlide.IsDone()) return;
    // The sideways offset tells the two stages apart. After sliding out it rests at 1.5 or -1.5
    // and the way back is started below; when that tween is done it is 0 and the derailment ends.
    // A car that stands still stays off until it has a step again.
    if (m_DerailSlide.GetX() == 0.0f) {
        m_DriftAngle = m_DriftTime = m_DriftForce = 0.0f;
        SetFlag(kCarFlagDriftPlus | kCarFlagDriftMinus | kCarFlagDriftSettling | kCarFlagDerailed | kCarFlagRerailing,
                false);
        // Both sides get a cool-down here, whichever side the car left the rails on, unlike the
        // end of a drift.
        SetFlag(kCarFlagDriftEndedMinus | kCarFlagDriftEndedPlus, true);
        m_DriftCoolLeft = m_DriftCoolRight = kDriftCoolDown;
    } else if (m_StepDistance != 0.0f) {
        const f32 time = info->m_RecoverTime / 2.0f;
        m_DerailSlide.Start(kEaseLinear, 0.0f, 0.0f, time);
        m_DerailLean.Start(kEaseLinear, 0.0f, time);
        if (!TestFlag(kCarFlagCrash)) {
            m_Swing.Start(kEaseQuadIn, info->m_RecoverSwing, time);
            SetFlag(kCarFlagRerailing, true);
        }
    }
}

namespace {

// Sets up a derailment to one side: for side 1 the car slides to x 1.5 and y -0.5 and leans to -5
// over 10. The countdown is fixed from the step at this moment, so a slide factor of 20 and a step
// of 2 give 40, and later speed changes do not alter it. The drift is wiped so that none is left
// over after recovery.
void StartDerail(cCarState* s, const cFormationInfo* info, f32 side, u32 flag) {
    s->m_DerailLean.Set(kEaseOctOut, 0.0f, -side * kDerailLean, kDerailTime);
    s->m_DerailSlide.Set(kEaseOctOut, 0.0f, 0.0f, side * kDerailSlideX, kDerailSlideY, kDerailTime);
    s->SetFlag(flag, true);
    s->m_DerailSlideLen = info->m_SlideFactor * s->m_StepDistance * s->m_RunFactor;
    s->m_DriftAngle = s->m_DriftTime = s->m_DriftForce = 0.0f;
    s->SetFlag(kCarFlagDriftPlus | kCarFlagDriftMinus | kCarFlagDriftSettling, false);
}

}  // namespace

void cCarState::StartDerailPositive(const cFormationInfo* info) { StartDerail(this, info, 1.0f, kCarFlagDerailedPlus); }

void cCarState::StartDerailNegative(const cFormationInfo* info) {
    StartDerail(this, info, -1.0f, kCarFlagDerailedMinus);
}

f32 cCarState::GetVisualDriftAngle() const {
    if (IsDerailed()) return 0.0f;
    // Outside settling, an angle of 20 is capped to 10 and, at a step of 0.5, shown as 5; a
    // standing car shows none.
    f32 v = TestFlag(kCarFlagDriftSettling) ? m_DriftSettle.GetValue() : m_DriftAngle;
    v = std::clamp(v, -kVisualDriftLimit, kVisualDriftLimit);
    const f32 q = m_StepDistance * m_RunFactor;
    if (q < 1.0f) v *= q;
    return v;
}

Vector3D cCarState::GetDerailSlide() const { return Vector3D(m_DerailSlide.GetX(), m_DerailSlide.GetY(), 0.0f); }

void cCarState::SetLeanMinus() {
    m_BodyLean.StartIfNewTarget(kEaseQuadOut, -kLeanAngle, kLeanTime);
    m_BodyLeanRatio.StartIfNewTarget(kEaseQuadOut, -1.0f, kLeanTime);
}

void cCarState::SetLeanPlus() {
    m_BodyLean.StartIfNewTarget(kEaseQuadOut, kLeanAngle, kLeanTime);
    m_BodyLeanRatio.StartIfNewTarget(kEaseQuadOut, 1.0f, kLeanTime);
}

void cCarState::SetLeanRest() {
    // The lean and its ratio move together on the way out, but here the lean is back after 15
    // while the ratio takes 60.
    m_BodyLean.StartIfNewTarget(kEaseQuadOut, 0.0f, kLeanBackTime);
    m_BodyLeanRatio.StartIfNewTarget(kEaseQuadOut, 0.0f, kLeanRatioBackTime);
}
