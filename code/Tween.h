#pragma once
// Value tweens: a float that moves from a start value to a target over a duration, shaped by
// one of fourteen easing curves and advanced by the caller's step (frames in menus, the game's
// time scale in races and the battle). Fades, slides, volumes and camera moves are all tweens.
#include "Engine/Math.h"
#include "Engine/Types.h"

// Easing curves of cTween. The in-out and out-in pairs run their first curve to the midpoint
// over the first half of the duration and their second curve from there to the target.
enum : s32 {
    kEaseLinear = 0,
    kEaseQuadIn = 1,
    kEaseQuadOut = 2,
    kEaseQuartIn = 3,
    kEaseQuartOut = 4,
    kEaseOctIn = 5,
    kEaseOctOut = 6,
    kEaseQuadInOut = 7,
    kEaseQuadOutIn = 8,
    kEaseQuartInOut = 9,
    kEaseQuartOutIn = 10,
    kEaseOctInOut = 11,
    kEaseOctOutIn = 12,
    kEaseSineArc = 13,
    kEaseTypeCount = 14,
};

// One tweened float. Plain record: copied by value, no virtual table.
class cTween {
public:
    cTween();
    ~cTween() {}

    // From the current value toward `target`; a duration of 0 jumps there at once.
    void Start(s32 type, f32 target, f32 duration);
    // From `from` toward `to`; shows `from` until the first update (or `to` at once for duration 0).
    void Set(s32 type, f32 from, f32 to, f32 duration);
    // The value is there at once and the tween is done.
    void Jump(f32 value);
    // Value 0, done.
    void Reset();
    void Update(f32 dt);
    // Start toward the current target plus `delta`.
    void StartBy(s32 type, f32 delta, f32 duration);
    // Start from the current value, unless a move of exactly this duration is already set:
    // repeating the call every frame then leaves the running move alone.
    void Retarget(s32 type, f32 target, f32 duration);
    // Start, unless the tween already heads for this target.
    void StartIfNewTarget(s32 type, f32 target, f32 duration);
    void SetStartValue(f32 value);
    void SetElapsed(f32 elapsed) { m_fElapsed = elapsed; }

    f32 GetValue() const { return m_fValue; }
    f32 GetTarget() const { return m_fTarget; }
    f32 GetDuration() const { return m_fDuration; }
    bool IsDone() const { return m_fElapsed >= m_fDuration; }

    // The easing of `type` from s to e over d at time t; a type outside 0..13 gives `current`.
    static f32 Ease(s32 type, f32 s, f32 e, f32 d, f32 t, f32 current);

private:
    s32 m_nType;
    f32 m_fStart;
    f32 m_fTarget;
    f32 m_fDuration;
    f32 m_fElapsed;
    f32 m_fValue;
};
static_assert(sizeof(cTween) == 24);

// Two tweens (x, y) started together with one type and duration.
class cTween2 {
public:
    void Reset();
    void Start(s32 type, f32 x, f32 y, f32 duration);
    void Set(s32 type, f32 fromX, f32 fromY, f32 toX, f32 toY, f32 duration);
    // Only y, from its current value; x runs on as it was.
    void StartY(s32 type, f32 y, f32 duration);
    void Update(f32 dt);
    f32 GetX() const { return m_X.GetValue(); }
    f32 GetY() const { return m_Y.GetValue(); }
    bool IsDone() const { return m_X.IsDone() && m_Y.IsDone(); }

private:
    cTween m_X;
    cTween m_Y;
};

// Three tweens (x, y, z) started together with one type and duration.
class cTween3 {
public:
    void Reset();
    void Start(s32 type, f32 x, f32 y, f32 z, f32 duration);
    void StartLinear(const Engine::Math::Vector3D& target, f32 duration);
    void Set(s32 type, f32 fromX, f32 fromY, f32 fromZ, f32 toX, f32 toY, f32 toZ, f32 duration);
    void Update(f32 dt);
    Engine::Math::Vector3D GetVector() const;
    Engine::Math::Vector3D GetTargetVector() const;
    f32 GetX() const { return m_X.GetValue(); }
    f32 GetY() const { return m_Y.GetValue(); }
    f32 GetZ() const { return m_Z.GetValue(); }
    bool IsDone() const { return m_X.IsDone() && m_Y.IsDone() && m_Z.IsDone(); }

private:
    cTween m_X;
    cTween m_Y;
    cTween m_Z;
};

// Approximate square root of |x| from the float's bits: exact on powers of 4, otherwise a few
// per cent high. Distances for streaming and culling use it.
f32 FastSqrt(f32 x);
