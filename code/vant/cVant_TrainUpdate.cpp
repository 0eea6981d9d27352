// The formation's race frame. View 0 runs, per train, the status pass (frame flags, body lean,
// derailments, couplers, crashes), the move along the rails with the catch-up distances, the
// pose pass with the following cars' track changes and the coupler measurement; then the
// contact rule between every ordered pair of trains; then the sound step (brakes, flanges,
// brake-pressure refill, notch whines). The other view only re-poses its actors.
#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "Tween.h"
#include "vant/Vant_Struct.h"
#include "vant/cLensFlear.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr u32 kCameraSwayBlock = kCarFlagHop | kCarFlagRerailing | kCarFlagCrash;
constexpr u32 kRailFlagShake = 0x400;
constexpr s32 kSoundBrake = 4;
constexpr s32 kSoundFlange = 5;
constexpr s32 kSoundClash = 6;
constexpr s32 kStreamPressure = 1;
// Notch n plays on stream n + 1, so notch 1 uses this stream and notch 4 uses stream 5.
constexpr s32 kStreamNotchFirst = 2;

// Draws a random sound number counting up from kSoundClash, so the numbers just above 6 have to
// stay clash sounds.
s32 Clash() { return kSoundClash + cGlobalAccess::GetRandom()->GetInt(0, 2); }

// Hit parts 3 to 5 belong to side A and 6 to 8 to side B. Parts 1 and 2 lie outside both ranges
// and get their own cases in ApplyContact.
bool IsSideA(s32 part) { return part >= 3 && part <= 5; }
bool IsSideB(s32 part) { return part >= 6 && part <= 8; }

f32 Distance(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    const Engine::Math::Vector3D d = a - b;
    return FastSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// ---- status pass ----

void cVant_Train::UpdateFlags(f32, f32) {
    if (TestStateFlag(kTrainFlagOut)) return;
    SetStateFlag(kTrainFlagStatusFrame, false);
    // The derailment count is rebuilt each frame: cleared here, then raised once per derailed car
    // in the loop.
    m_pState->ClearDerailCount();
    cCarState* head = GetCar(0)->GetState();
    if (head->GetFactor() <= 0.0f && !head->TestFlag2(kCarFlag2Smoothing)) SetStateFlag(kTrainFlagStopped, true);

    for (s32 k = 0; k < m_nCarCount; ++k) {
        cTrainCar* car = &m_pCars[k];
        cCarState* s = car->GetState();
        // Train-wide flags are copied down to the cars. They are only ever set here, so a car
        // keeps its copy after the train's own flag has gone.
        if (TestStateFlag(kTrainFlagCarEffect)) s->SetFlag(kCarFlagTrainEffect, true);
        if (TestStateFlag(kTrainFlagSparkVariant)) s->SetFlag2(kCarFlag2SparkVariant, true);
        if (TestStateFlag(kTrainFlagSmoothing)) s->SetFlag2(kCarFlag2Smoothing, true);
        if (TestStateFlag(kTrainFlagBrakeFrame)) s->SetFlag(kCarFlagBraking, true);
        // The first car the loop reaches consumes this flag, so only the head car is marked.
        // ApplyContact raises it on the train whose head car was touched, and the contact rule
        // runs after this pass, so the mark arrives one frame later.
        if (TestStateFlag(kTrainFlagNoTraction)) {
            SetStateFlag(kTrainFlagNoTraction, false);
            s->SetFlag(kCarFlagContact, true);
        }
        // Minus wins if both lean flags are set; with neither set the body swings back upright.
        if (TestStateFlag(kTrainFlagLeanMinus)) {
            car->LeanBodyMinus();
        } else if (TestStateFlag(kTrainFlagLeanPlus)) {
            car->LeanBodyPlus();
        } else {
            car->LeanBodyBack();
        }
        if (s->TestFlag(kCarFlagDerailed)) {
            // A derailed car turns into a crash only while it straddles two tracks. The flag set
            // here is picked up by StartCrash further down in the same pass.
            if (!s->TestFlag(kCarFlagCrash) && s->TestFlag(kCarFlagStraddle)) {
                s->SetFlag(kCarFlagCrash, true);
                if (k > 0) s->StartSmoothing(false);
            }
            m_pState->AddDerailCount();
            // A derailed head always reports; a following car reports only while its factor is
            // above 1.
            if (k == 0) {
                SetStateFlag(kTrainFlagHeadDerailed, true);
            } else if (s->GetFactor() > 1.0f) {
                SetStateFlag(kTrainFlagCarDerailed, true);
            }
        }
        // A stretched joint marks the car behind for catching up. UpdateCatchUp drops the mark
        // again in the next move if that car's extra speed is within 0.5 either way.
        if (k < m_nCarCount - 1 && s->m_JointLen > 3.0f) m_pCars[k + 1].SetFlag(kCarFlagCatchUp, true);
        // Bridge and crossing marks are one-shot: the car's flag is cleared as it is passed up to
        // the train.
        if (s->TestFlag(kCarFlagBridge)) {
            s->SetFlag(kCarFlagBridge, false);
            SetStateFlag(k == 0 ? kTrainFlagHeadBridge : kTrainFlagCarBridge, true);
        }
        if (s->TestFlag(kCarFlagCrossing)) {
            s->SetFlag(kCarFlagCrossing, false);
            // The screen count is tested first because a train without a screen has no camera
            // state to ask for. Only the head car, seen in camera mode 0, reports a crossing.
            if (k == 0 && m_pMgr && m_TrainNo < m_pMgr->GetScreenCount() &&
                m_pMgr->GetCameraState(m_TrainNo)->m_nMode == 0) {
                SetStateFlag(kTrainFlagHeadCrossing, true);
            }
        }
        if (s->TestFlag(kCarFlagCrash)) StartCrash(k);
        // kCarFlag2JumpLift makes the lift start once per jump. The speed test reads the head
        // car's last step even when a following car is the one jumping.
        if (s->TestFlag2(kCarFlag2JumpEntered) && !s->TestFlag2(kCarFlag2JumpLift) && head->m_LastStep > 2.0f) {
            s->SetFlag2(kCarFlag2JumpLift, true);
            s->m_Swing.Set(kEaseQuadOut, 0.0f, 12.0f, 60.0f);
        }
    }
}

// Starts the slow motion, camera event, swing and clash sound of a crashing car. UpdateFlags calls
// it every frame while the crash flag stands, so kCarFlagCrashStarted keeps the effects from
// restarting.
void cVant_Train::StartCrash(s32 k) {
    cCarState* s = GetCar(k)->GetState();
    if (s->TestFlag(kCarFlagCrashStarted)) return;
    // A following car whose factor has run out starts nothing and is not latched, so it is tested
    // again next frame. The head car starts its crash even at factor zero.
    if (s->GetFactor() <= 0.0f && k != 0) return;
    s->SetFlag(kCarFlagCrashStarted, true);
    m_pMgr->StartSlowMotion(0.25f, 15.0f, 30.0f);
    m_pMgr->SetCameraEvent(m_TrainNo, k, 30.0f);
    s->m_Swing.Set(kEaseQuadOut, 0.0f, 12.0f, 30.0f);
    m_pMgr->PlayTrainSE(m_TrainNo, Clash(), 100.0f, 0.0f);
}

// ---- move ----

void cVant_Train::UpdateCatchUp(s32 k) {
    cCarState* s = GetCar(k)->GetState();
    const f32 e = m_pExtraSpeed[k];
    // Catching up begins once the extra speed reaches 0.5 in either direction and ends once it is
    // back under that. At 0.6 a car is marked, at 0.9 a later call also starts the stronger
    // smoothing, and at 0.3 the mark goes and a factor below 1 is restored.
    if (!s->TestFlag(kCarFlagCatchUp)) {
        if (e >= 0.5f || e <= -0.5f) {
            s->SetFlag(kCarFlagCatchUp, true);
            if (s->GetFactor() >= 1.0f) s->StartSmoothing(false);
        }
        return;
    }
    if (e >= 0.8f || e <= -0.8f) s->StartSmoothing(true);
    if (e > -0.5f && e < 0.5f) {
        s->SetFlag(kCarFlagCatchUp, false);
        if (s->GetFactor() < 1.0f) s->RestoreFactor();
    }
}

void cVant_Train::Move(f32 dt) {
    if (TestStateFlag(kTrainFlagOut)) return;
    for (s32 k = 0; k < m_nCarCount; ++k) {
        // The gains are refreshed only for a train or car in motion; at a standstill they keep
        // their last values. MeasureCouplers multiplies by m_CouplerGain.
        if (m_pState->m_Speed != 0.0f || m_pExtraSpeed[k] != 0.0f) {
            cCarState* s = m_pCars[k].GetState();
            s->m_RearGain = 0.05f;
            s->m_CouplerGain = 0.1f;
        }
    }
    const f32 run = m_pState->m_ContactFactor.GetValue() * m_pState->m_Speed * m_pState->m_SpeedFactor;
    for (s32 k = 0; k < m_nCarCount; ++k) {
        UpdateCatchUp(k);
        // The head car has no coupler ahead to follow, so it runs at the train's own speed.
        if (k == 0) m_pExtraSpeed[0] = 0.0f;
        // Extra speed counts only as far as the car's factor allows: with run 4, factor 0.5 and
        // extra 0.6 the car moves at 4.3.
        m_pCars[k].Move(run + m_pCars[k].GetState()->GetFactor() * m_pExtraSpeed[k], dt);
    }
}

// ---- pose ----

void cVant_Train::KeepJoints(s32 k) {
    // Each car owns two neighbouring slots, rear joint first: car 2 keeps B_JOINT in slot 4 and
    // F_JOINT in slot 5. MeasureCouplers relies on this layout.
    static const char* const kJointNames[2] = {"B_JOINT", "F_JOINT"};
    Engine::ISceneActor* body = m_pCars[k].GetBodyActor();
    for (s32 j = 0; j < 2; ++j) {
        // A reference, so the bone found below is stored and the name is looked up once. Without a
        // body actor the slot stays unlooked and is tried again on a later pass.
        s32& bone = m_pJointBone[k * 2 + j];
        if (bone == kBoneNotLooked && body) bone = body->FindBone(kJointNames[j]);
        Engine::Math::Matrix& m = m_pJoints[k * 2 + j];
        if (body && bone >= 0) {
            m = body->GetBoneWorldMatrix(bone);
        } else {
            m.Identity();
        }
    }
}

// Turns the gap at each coupler into the extra speed of the car behind, which the next Move
// applies.
void cVant_Train::MeasureCouplers() {
    for (s32 k = 0; k + 1 < m_nCarCount; ++k) {
        // The first pair lacking a joint ends the measurement, and the cars behind it keep the
        // extra speed they had.
        if (m_pJointBone[k * 2] < 0 || m_pJointBone[(k + 1) * 2 + 1] < 0) break;
        const Engine::Math::Vector3D pB = m_pJoints[k * 2].GetTranslation();
        const Engine::Math::Vector3D pF = m_pJoints[(k + 1) * 2 + 1].GetTranslation();
        cCarState* s = m_pCars[k].GetState();
        const Engine::Math::Vector3D c = m_pCars[k].GetBodyActor()->GetPosition();
        // Both distances run from the leading car's body, so the sign tells stretched from
        // squeezed. With gain 0.1, a follower's joint 12 away and the own rear joint 10 away give
        // +0.2, and the follower speeds up; 9 against 10 gives -0.1 and it slows.
        m_pExtraSpeed[k + 1] = s->m_CouplerGain * (Distance(pF, c) - Distance(pB, c));
        s->SetCouplerGap(Distance(pB, pF));
    }
}

void cVant_Train::UpdatePose(f32 dt) {
    if (TestStateFlag(kTrainFlagOut)) return;
    // A brake time that nobody has changed since the last pass stored it counts as over and drops
    // to zero.
    if (m_pState->m_BrakeTime == m_pState->m_LastBrakeTime) m_pState->m_BrakeTime = 0.0f;
    const bool pacing = m_pState->m_Cpu.TestFlag(kCpuFlagPacing);
    for (s32 k = 0; k < m_nCarCount; ++k) {
        cTrainCar* car = &m_pCars[k];
        cCarState* s = car->GetState();
        if (s->TestFlag(kCarFlagPacing) != pacing) s->SetFlag(kCarFlagPacing, pacing);
        if (k > 0) {
            s->m_ChangeRetry -= dt;
            if (s->m_ChangeRetry <= 0.0f) s->m_ChangeRetry = 10.0f;
        }
        // Read once before the pose, so both ChangeTrack calls below act on the same request. If
        // both directions are asked for, plus wins.
        const u32 requests = s->m_Flags & (kCarFlagChangeRequestPlus | kCarFlagChangeRequestMinus);
        const bool right = (requests & kCarFlagChangeRequestPlus) != 0;
        // A following car starts across only while the car ahead is moving its rear bogie and its
        // own bogies are at rest. Going front to back matters: a request that car k sets on car k
        // + 1 is seen later in this same loop.
        if (k > 0 && requests && !s->TestFlag(kCarFlagTransferFront | kCarFlagTransferRear) &&
            m_pCars[k - 1].TestFlag(kCarFlagTransferRear)) {
            ChangeTrack(k, right);
        }
        car->UpdatePose(m_pState->GetCarRailPos(k), dt);
        // Once the pose leaves the car straddling, the same request carries the rear bogie over,
        // since ChangeTrack picks bogie 1 for a straddling car already changing to that side.
        if (requests && s->TestFlag(kCarFlagStraddle)) ChangeTrack(k, right);
        // Has to follow the car's pose, because it reads the body's bone matrices.
        KeepJoints(k);
    }
    if (m_TrainNo == 0) CameraSway(0);
    m_pState->m_TailLampLevel.Update(dt);
    for (s32 i = 0; m_pTrails && i < m_pInfo->m_TailLampCount; ++i) {
        m_pTrails[i].Update(dt, m_pState->m_TailLampLevel.GetValue());
    }
    m_pState->m_LastBrakeTime = m_pState->m_BrakeTime;
    // Needs the joints of both cars at each coupler, so it waits until the whole formation is
    // posed.
    MeasureCouplers();
}

void cVant_Train::UpdatePose2(f32 dt) {
    if (TestStateFlag(kTrainFlagOut)) return;
    // Puts the pose on the actors again without stepping cars, track changes or couplers, which
    // would otherwise advance twice a frame.
    for (s32 k = 0; k < m_nCarCount; ++k) m_pCars[k].ApplyPose();
    // This view's trails follow their lamps too, at the level view 0 has stepped.
    for (s32 i = 0; m_pTrails && i < m_pInfo->m_TailLampCount; ++i) {
        m_pTrails[i].Update(dt, m_pState->m_TailLampLevel.GetValue());
    }
    if (m_TrainNo == 1) CameraSway(1);
}

void cVant_Train::CameraSway(s32 view) {
    cCarState* head = GetCar(0)->GetState();
    // During a hop, rerailing or crash the camera keeps its last roll, unless the car has entered
    // a jump.
    if (head->TestFlag(kCameraSwayBlock) && !head->TestFlag2(kCarFlag2JumpEntered)) return;
    f32 sway = 0.0f;
    const s32 rail = GetHeadRail();
    if (head->TestFlag(kCarFlagDerailed) || (rail >= 0 && (RailFlags(rail) & kRailFlagShake))) {
        // The shake grows with the distance stepped: a step of 0.5 at run factor 1 stays within
        // 0.5 either way, and a standing car does not shake.
        sway = cGlobalAccess::GetRandom()->GetFloat(-1.0f, 1.0f) * head->m_StepDistance * head->m_RunFactor;
    }
    m_pMgr->GetCameraState(view)->SetRoll(sway - head->GetBodyLean() - head->GetVisualDriftAngle());
}

// ---- contact ----

bool cVant_Train::TestContact(Engine::ISceneActor* other, s32* car, s32* otherPart, Engine::Math::Vector3D* point,
                              s32* ownPart) {
    if (TestStateFlag(kTrainFlagOut)) return false;
    for (s32 k = 0; k < m_nCarCount; ++k) {
        Engine::ISceneActor* own = m_pCars[k].GetCollisionActor();
        // The first touching car from the head backwards decides the contact; cars behind it are
        // not tested.
        if (!own || !other->HitTestActor(own)) continue;
        *car = k;
        *ownPart = 0;
        const Engine::cContact theirs = other->GetContact();
        *otherPart = theirs.m_nPart;
        *point = theirs.m_Point;
        // The test is repeated from the own side so that the own actor's contact record holds its
        // part and point too.
        own->HitTestActor(other);
        const Engine::cContact mine = own->GetContact();
        *ownPart = mine.m_nPart;
        OnContact(k, theirs.m_nPart, theirs.m_Point, mine.m_nPart, mine.m_Point);
        return true;
    }
    return false;
}

void cVant_Train::OnContact(s32 k, s32, Engine::Math::Vector3D, s32 ownPart, Engine::Math::Vector3D ownPoint) {
    cTrainCar* car = GetCar(k);
    if (IsSideA(ownPart)) car->SetFlag(kCarFlagTouchedA, true);
    if (IsSideB(ownPart)) car->SetFlag(kCarFlagTouchedB, true);
    m_pMgr->PlayTrainSE3D(ownPoint, m_TrainNo, Clash(), 100.0f, 0.0f);
}

// Tests all cars of this train against the other train's head car only. ContactPass therefore
// needs both orders of a pair, so that either head can be the one running in.
bool cVant_Train::ApplyContact(cVant_Train* other) {
    s32 k = -1;
    s32 otherPart = 0;
    s32 ownPart = 0;
    Engine::Math::Vector3D point;
    if (!TestContact(other->GetCar(0)->GetCollisionActor(), &k, &otherPart, &point, &ownPart)) return false;
    cTrainCar* car = GetCar(k);
    // A car already slowed below factor 1 is thrown into a crash, and the other train is left
    // unaffected.
    if (car->GetState()->GetFactor() < 1.0f) {
        car->SetFlag(kCarFlagCrash, true);
        return true;
    }
    cTrainState* mine = m_pState;
    cTrainState* theirs = other->m_pState;
    theirs->SetFlag(kTrainFlagNoTraction, true);
    const bool straddling = other->GetCar(0)->TestFlag(kCarFlagStraddle);
    auto markSides = [&] {
        if (IsSideA(otherPart)) theirs->SetFlag(kTrainFlagContactSideA, true);
        if (IsSideB(otherPart)) theirs->SetFlag(kTrainFlagContactSideB, true);
        theirs->SetFlag(kTrainFlagHeadContact, true);
    };
    // Kept before the exchange, so the other train receives this train's speed from before the
    // contact.
    const f32 speed = mine->m_Speed;
    const f32 factor = mine->m_SpeedFactor;
    // This head hits with part 1 while faster, so the speeds are traded: at 5 against 4, with both
    // factors 1, this train gets the slow contact with 4 and the other the fast contact with 5.
    if (k == 0 && ownPart == 1) {
        if (straddling) {
            markSides();
        } else if (speed * factor > theirs->m_Speed * theirs->m_SpeedFactor) {
            mine->SetContactSlow(theirs->m_Speed, theirs->m_SpeedFactor);
            theirs->SetContactFast(speed, factor);
        }
    } else if (ownPart == 2) {
        // Part 2 is the mirrored case, with the other train running in faster. If that train
        // carries the contact-crash flag, the touched car crashes instead of trading speeds.
        if (theirs->TestFlag(kTrainFlagContactCrash)) {
            car->SetFlag(kCarFlagCrash, true);
        } else if (speed * factor < theirs->m_Speed * theirs->m_SpeedFactor) {
            mine->SetContactFast(theirs->m_Speed, theirs->m_SpeedFactor);
            theirs->SetContactSlow(speed, factor);
        }
        if (straddling) markSides();
    }
    return true;
}

void cVant_Train::ContactPass(cVant_Train* trains, s32 count) {
    for (s32 i = 0; i < count; ++i) {
        for (s32 j = 0; j < count; ++j) {
            if (i == j || trains[i].TestStateFlag(kTrainFlagOut) || trains[j].TestStateFlag(kTrainFlagOut)) continue;
            trains[i].ApplyContact(&trains[j]);
        }
    }
}

// ---- sound ----

void cVant_Train::UpdateSound(f32 dt) {
    if (TestStateFlag(kTrainFlagOut)) {
        for (s32 k = 0; k < m_nCarCount; ++k) {
            const Engine::Math::Vector3D p = GetCarPoint(k, 4);
            m_pMgr->UpdateTrainSE3D(p, m_TrainNo, kSoundBrake, 0.0f, 60.0f);
            m_pMgr->UpdateTrainSE3D(p, m_TrainNo, kSoundFlange, 0.0f, 60.0f);
        }
        // Every notch whine stops, the fifth notch's too.
        for (s32 stream = kStreamNotchFirst; stream <= kStreamNotchFirst + kNotchMax - 1; ++stream) {
            m_pMgr->StopTrainStream(m_TrainNo, stream);
        }
        return;
    }
    for (s32 k = 0; k < m_nCarCount; ++k) {
        m_pCars[k].UpdateSound(dt);
        cCarState* s = m_pCars[k].GetState();
        // These marks last one frame and are cleared only after the car's own sound step has run.
        s->SetFlag(kCarFlagEffectFrame, false);
        s->SetFlag2(kCarFlag2HeavyBrakeRail, false);
    }
    if (m_pState->m_CompressorLatch) {
        // Refills at 0.25 per unit of dt until full, so going from 4 to a full 5 takes 4 units;
        // then the latch drops and the pressure stream moves to block 2.
        m_pState->m_BrakePressure += dt * 0.25f;
        if (m_pInfo->m_PressureFull <= m_pState->m_BrakePressure) {
            m_pState->m_CompressorLatch = 0;
            m_pMgr->SetTrainStreamBlock(m_TrainNo, kStreamPressure, 2);
        }
    }
    // Only train 0 has notch whines. m_PlayNotch remembers the notch now sounding, so its stream
    // is stopped before the new one starts, and an unchanged notch is left playing.
    if (m_TrainNo == 0 && m_pState->m_Notch != m_pState->m_PlayNotch) {
        if (m_pState->m_PlayNotch > 0) m_pMgr->StopTrainStream(0, m_pState->m_PlayNotch + 1);
        m_pState->m_PlayNotch = m_pState->m_Notch;
        if (m_pState->m_Notch > 0) {
            m_pMgr->PlayTrainStream3D(m_pState->GetCarRailPos(0)->m_Position, 0, m_pState->m_Notch + 1, 100.0f, 0.0f);
        } else {
            for (s32 stream = kStreamNotchFirst; stream <= kStreamNotchFirst + 3; ++stream) {
                m_pMgr->StopTrainStream(0, stream);
            }
        }
    }
    // Cleared at the end of the frame, after the status pass has handed it to the cars; braking
    // has to raise it anew each frame.
    SetStateFlag(kTrainFlagBrakeFrame, false);
}
