// Per-car effects: the wheel sparks on the side of the curve, the squeal reports into the
// train's sounds, and the drawing of the car's actors within the drawing radius.
#include <algorithm>
#include <cmath>

#include "GlobalAccess.h"
#include "Tween.h"
#include "vant/MapData.h"
#include "vant/Vant_Struct.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

using Engine::ISceneActor;
using Engine::Math::Vector3D;

namespace {

constexpr s32 kSparkMeshes = 12;
constexpr s32 kSparkAngleA = 5461;  // 30 degrees
constexpr s32 kSparkAngleB = 2730;  // 15 degrees
// ShowSparks shows nothing for a clock of 3 or more, so this value blanks the sparks; it also lies
// past the wrap limit, so the next UpdateSparks of view 0 sets the clock back to 0.
constexpr f32 kSparkBlankClock = 4.0f;
constexpr f32 kDrawRadius = 612.0f;
constexpr f32 kSquealFullStep = 5.5f;
constexpr f32 kSquealScale = 80.0f;
constexpr f32 kSquealFade = 60.0f;
constexpr s32 kSoundBrakeSqueal = 4;
constexpr s32 kSoundFlangeSqueal = 5;

}  // namespace

void cTrainCar::HideSparks(ISceneActor* emitter) {
    for (s32 m = 0; m < kSparkMeshes; ++m) emitter->SetMeshVisible(m, false);
}

// Shows at most two of the emitter's twelve meshes. Side 1 uses meshes 6 to 11, any other side 0
// to 5; in each half the first three are the normal frames and the next three are added while
// braking. With side 1, a clock of 2.4 and the brake on, meshes 8 and 11 show.
void cTrainCar::ShowSparks(ISceneActor* emitter, s32 side) {
    HideSparks(emitter);
    const s32 base = side == 1 ? 6 : 0;
    cCarState* s = GetState();
    // A drift blanks the sparks of one side. Everything was hidden above, so returning early
    // leaves the emitter dark.
    if (side == 1 && s->TestFlag(kCarFlagDriftMinus)) return;
    if (side != 1 && s->TestFlag(kCarFlagDriftPlus)) return;
    const s32 t = s32(s->m_SparkTimer[0]);
    if (t < 0 || t >= 3) return;
    emitter->SetMeshVisible(base + t, true);
    if (s->TestFlag(kCarFlagBraking)) emitter->SetMeshVisible(base + 3 + t, true);
}

// Picks a new random size and tilt for one emitter. `r` is the distance run per unit of time, so
// faster cars throw larger sparks.
void cTrainCar::RerollSpark(s32 emitter, f32 r) {
    cCarState* s = GetState();
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    Vector3D scale(random->GetFloat(0.3f, 1.5f), random->GetFloat(0.3f, 1.5f), random->GetFloat(0.3f, 1.5f));
    // Stretches the spark along z: a factor of 2 doubles z but leaves x and y as they were, since
    // both are halved again.
    auto boost = [&](f32 k) {
        scale *= k;
        scale.x *= 0.5f;
        scale.y *= 0.5f;
    };
    const bool variant = s->TestFlag2(kCarFlag2SparkVariant);
    if (s->TestFlag(kCarFlagTrainEffect)) {
        // The floor of 0.5 keeps the sparks visible on a slow or standing car: r = 0 gives -0.5
        // here, which becomes 0.5.
        f32 k = variant ? random->GetFloat(1.0f, r * 1.5f) : r * 1.2f - 0.5f;
        boost(std::max(k, 0.5f));
    } else if (variant || (GetBogieCount() < 2 && s->TestFlag(kCarFlagStraddle))) {
        boost(std::max(random->GetFloat(1.0f, r * 1.5f), 0.5f));
    } else {
        // On a car that is not derailed the size grows only from r = 1: r = 1.6 scales by 0.6, and
        // at r = 1 or below the spark shrinks to nothing. A derailed car never scales by less than
        // 1.
        if (!s->IsDerailed()) scale *= std::max(r - 1.0f, 0.0f);
        if (s->IsDerailed()) scale *= std::max(r * 1.1f - 1.0f, 1.0f);
    }
    if (s->TestFlag2(kCarFlag2Smoothing)) {
        f32 k = random->GetFloat(1.5f, 2.5f);
        // Below r of about 0.91 the boost shrinks with the speed: r = 0.5 multiplies it by 0.55.
        if (r * 1.1f < 1.0f) k *= r * 1.1f;
        boost(k);
    }
    s->m_SparkScale[emitter] = scale;
    const s32 a = random->GetInt(0, kSparkAngleA);
    // The first two emitters of a bogie tilt to the negative side and the last two to the
    // positive, mirroring the two sides of the car.
    s->m_SparkAngleA[emitter] = (emitter % 4) < 2 ? a - kSparkAngleA : kSparkAngleA - a;
    s->m_SparkAngleB[emitter] = random->GetInt(0, kSparkAngleB);
}

// View 0 advances the shared spark clock, re-rolls sizes and picks the meshes to show; every view
// then poses its own emitters from the shared record. It reads m_StepDistance, so it has to run
// after Move and before UpdateSound, which clears that value.
void cTrainCar::UpdateSparks(f32 dt) {
    if (m_pGame == nullptr) return;
    cCarState* s = GetState();
    const s32 bogies = GetBogieCount();
    if (IsMainView()) {
        // Cleared once before the bogie loop, so the flags gather the result of both bogies;
        // UpdateSound reads them for the flange squeal.
        s->SetFlag(kCarFlagSparkOneSide | kCarFlagSparkOtherSide | kCarFlagSparkBothSides, false);
        if (s->m_SparkTimer[1] > 0.0f) s->m_SparkTimer[1] -= dt;
        const s32 before = s32(s->m_SparkTimer[0]);
        s->m_SparkTimer[0] += dt;
        if (s32(s->m_SparkTimer[0]) != before) {
            // dt of 0 keeps the clock's whole part: nothing is re-rolled.
            const f32 r = s->m_StepDistance / dt;
            for (s32 e = 0; e < bogies * 4; ++e) RerollSpark(e, r);
        }
        // The wrap comes after the re-roll test, so going from 2.9 to 3.1 still re-rolls before
        // the clock returns to 0.
        if (s->m_SparkTimer[0] > 3.0f) s->m_SparkTimer[0] = 0.0f;
        cMapData* map = GetMap();
        for (s32 b = 0; b < bogies; ++b) {
            ISceneActor** emitters = &m_pSparkActor[b * 4];
            const s32 rail = s->m_Track[0].m_Bogie[b].m_FrontRailPos.m_nRail;
            if (rail < 0 || map == nullptr) {
                for (s32 e = 0; e < 4; ++e) HideSparks(emitters[e]);
                continue;
            }
            const f32 c = map->GetRail(rail)->m_vBend.y;
            // Tested for bogie 0 only, but before any mesh is chosen, so the blank clock darkens
            // the sparks of both bogies.
            if (b == 0 && (s->TestFlag(kCarFlagCrash | kCarFlagRerailing | kCarFlagHop) ||
                           s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift))) {
                s->m_SparkTimer[0] = kSparkBlankClock;
            }
            // Step and threshold both scale with dt, so the test amounts to speed times bend above
            // 8, whatever the frame length: speed 2 on a bend of 5 gives 10 and sparks. Straddling
            // lowers the limit to 1.6. The value -1 stays negative after the division, so even a
            // standing car passes.
            f32 threshold = dt * 8.0f;
            if (s->TestFlag(kCarFlagTransferFront) || s->m_SparkTimer[1] > 0.0f) threshold = -1.0f;
            if (s->TestFlag(kCarFlagStraddle)) threshold /= 5.0f;
            bool forcedLeft = false;
            bool forcedRight = false;
            if (s->TestFlag(kCarFlagDerailed | kCarFlagTrainEffect | kCarFlagBraking) ||
                s->TestFlag2(kCarFlag2SparkVariant | kCarFlag2Smoothing) ||
                (bogies < 2 && s->TestFlag(kCarFlagStraddle))) {
                forcedLeft = forcedRight = true;
            }
            if (s->TestFlag(kCarFlagDriftEndedMinus)) forcedRight = true;
            if (s->TestFlag(kCarFlagDriftEndedPlus)) forcedLeft = true;
            if (forcedLeft) {
                ShowSparks(emitters[0], 0);
                ShowSparks(emitters[1], 0);
            }
            if (forcedRight) {
                ShowSparks(emitters[2], 1);
                ShowSparks(emitters[3], 1);
            }
            // Leaves a forced side alone, because hiding it here would undo the ShowSparks calls
            // above.
            auto side = [&](bool left, bool show) {
                if (left ? forcedLeft : forcedRight) return;
                for (s32 e = left ? 0 : 2; e < (left ? 2 : 4); ++e) {
                    if (show) {
                        ShowSparks(emitters[e], left ? 0 : 1);
                    } else {
                        HideSparks(emitters[e]);
                    }
                }
            };
            // The flags set here follow the bend even when both sides are forced, so the flange
            // squeal depends on the curve and not on which meshes show.
            if (s->m_StepDistance * std::fabs(c) > threshold) {
                bool left = true;
                bool right = true;
                if (s->TestFlag(kCarFlagTransferFront | kCarFlagStraddle) || s->m_SparkTimer[1] > 0.0f) {
                    s->SetFlag(kCarFlagSparkBothSides, true);
                } else if (c > 0.0f) {
                    s->SetFlag(kCarFlagSparkOneSide, true);
                    right = false;
                } else if (c < 0.0f) {
                    s->SetFlag(kCarFlagSparkOtherSide, true);
                    left = false;
                } else {
                    s->SetFlag(kCarFlagSparkBothSides, true);
                }
                side(true, left);
                side(false, right);
            } else {
                side(true, false);
                side(false, false);
            }
        }
    }
    for (s32 e = 0; e < bogies * 4; ++e) {
        ISceneActor* emitter = m_pSparkActor[e];
        emitter->ResetTransform();
        emitter->ApplyMatrix(s->m_SparkMatrix[e]);
        const Vector3D& scale = s->m_SparkScale[e];
        emitter->SetScale(scale.x, scale.y, scale.z);
        emitter->Rotate2(s->m_SparkAngleA[e]);
        emitter->Rotate6(s->m_SparkAngleB[e]);
        emitter->UpdateTransform();
    }
}

// Once PlaceBody has run, the centres are those read back from the posed bogie actors, so they
// include the lift and any transfer offset.
Vector3D cTrainCar::GetStatePoint(s32 k) {
    const cCarTrack& track = GetState()->m_Track[0];
    switch (k) {
        case 0: return track.m_Bogie[0].m_FrontAxle;
        case 1: return track.m_Bogie[0].m_RearAxle;
        case 2: return track.m_Bogie[1].m_FrontAxle;
        case 3: return track.m_Bogie[1].m_RearAxle;
        case 4: return track.m_Bogie[0].m_Center;
        case 5: return track.m_Bogie[1].m_Center;
        default: return track.m_Position;
    }
}

// Reports both squeals with 0 and a fade first, then raises those whose conditions hold, so a
// squeal that no longer applies is left with the fading report.
void cTrainCar::UpdateSound(f32) {
    if (!IsMainView() || m_pTrain == nullptr) return;
    cCarState* s = GetState();
    const s32 train = m_pTrain->GetTrainIndex();
    f32 v = 1.0f;
    if (s->m_StepDistance < kSquealFullStep) v = s->TestFlag(kCarFlagTrainEffect) ? 1.0f : s->m_StepDistance;
    v *= kSquealScale;
    m_pMgr->UpdateTrainSE3D(GetStatePoint(4), train, kSoundBrakeSqueal, 0.0f, kSquealFade);
    m_pMgr->UpdateTrainSE3D(GetStatePoint(4), train, kSoundFlangeSqueal, 0.0f, kSquealFade);
    if (!s->TestFlag(kCarFlagCrash | kCarFlagHop) && !s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift)) {
        if (s->TestFlag(kCarFlagDerailed | kCarFlagDriftEndedMinus | kCarFlagDriftEndedPlus | kCarFlagBraking |
                        kCarFlagTrainEffect)) {
            m_pMgr->UpdateTrainSE3D(GetStatePoint(4), train, kSoundBrakeSqueal, v, 0.0f);
            m_pMgr->UpdateTrainSE3D(GetStatePoint(5), train, kSoundBrakeSqueal, v, 0.0f);
        }
        if (s->TestFlag(kCarFlagSparkOneSide | kCarFlagSparkOtherSide | kCarFlagSparkBothSides)) {
            m_pMgr->UpdateTrainSE3D(GetStatePoint(4), train, kSoundFlangeSqueal, v, 0.0f);
            m_pMgr->UpdateTrainSE3D(GetStatePoint(5), train, kSoundFlangeSqueal, v, 0.0f);
        }
    }
    s->m_LastStep = s->GetScaledFactor();
    // Clears the step once the frame's sounds have used it; UpdateSparks and UpdateArc need the
    // value and must come earlier in the frame.
    s->m_StepDistance = 0.0f;
}

void cTrainCar::DrawSparks() {
    for (ISceneActor* emitter : m_pSparkActor) {
        if (emitter != nullptr) emitter->Render();
    }
}

// The arc is drawn only along with the extra part. Apart from the body, every actor may be null.
void cTrainCar::Draw() {
    m_pBodyActor->Render();
    if (m_pExtraActor != nullptr) {
        m_pExtraActor->Render();
        if (m_pArcActor != nullptr) m_pArcActor->Render();
    }
    for (ISceneActor* option : m_pOptionActor) {
        if (option != nullptr) option->Render();
    }
    for (ISceneActor* bogie : m_pBogieActor) {
        if (bogie != nullptr) bogie->Render();
    }
    DrawSparks();
}

// The position comes from the record shared by the views, while `point` is the caller's; a car at
// exactly 612 is still drawn.
void cTrainCar::DrawIfNear(Vector3D point) {
    const Vector3D d = GetState()->m_Track[0].m_Position - point;
    if (FastSqrt(d.LengthSq()) <= kDrawRadius) Draw();
}
