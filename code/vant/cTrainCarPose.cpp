// The pose of a car: view 0's car poses its actors from the car state and keeps the state's
// derived values (drift decay, the lift's return, the bogies' attachment points, the marker
// matrices, the rail flags) up to date; the other view's car only copies the pose.
#include <algorithm>
#include <cstdio>

#include "Core/Assert.h"
#include "vant/CarPose.h"
#include "vant/MapData.h"
#include "vant/Vant_Struct.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"

using Engine::ISceneActor;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

// Bound on the magnitude of m_DriftAngle, applied in UpdatePose after the decay.
constexpr f32 kDriftAngleHold = 500.0f;
// Return times that StepLift gives the swing; a crash comes down over twice the time of a jump.
constexpr f32 kCrashLandTime = 120.0f;
constexpr f32 kJumpLandTime = 60.0f;
constexpr f32 kSparkLandTime = 30.0f;
// Farthest the rear attachment point may move between two poses before StoreMarkers treats the
// span as torn.
constexpr f32 kRearJumpLimit = 18.0f;
constexpr f32 kTipShift = 4.5f;
constexpr f32 kHeadTipHeight = 2.59f;
constexpr f32 kCabPushZ = 25.0f;
constexpr f32 kGnSlide = 0.7f;
// Measured in lane points, where the hundreds give the lane: 210 lies in lane 2.
constexpr s32 kStraddleGap = 30;

// Indices into m_BogieMatrix, written by StoreMarkers (1 and 3) and PoseBogies (4).
enum : s32 { kMatTrack0Pos = 1, kMatTrack1Pos = 3, kMatOut = 4 };

}  // namespace

namespace carpose {

// A full turn is 65536 units, so a quarter turn of 1.5707964 gives 16384. The cast drops the
// fraction toward zero, and angles beyond one turn are not wrapped here.
s32 RadiansToAngle(f32 r) { return s32(f64(r) * 65536.0 / 6.2831854820251465); }

// The same units from degrees: 90 gives 16384 and -90 gives -16384.
s32 DegreesToAngle(f32 d) { return s32(f64(d) * 65536.0 / 360.0); }

Matrix RotX(f32 degrees) { return Matrix::GetRotationX(DegreesToAngle(degrees)); }
Matrix RotY(f32 degrees) { return Matrix::GetRotationY(DegreesToAngle(degrees)); }
Matrix RotZ(f32 degrees) { return Matrix::GetRotationZ(DegreesToAngle(degrees)); }
Matrix Trans(f32 x, f32 y, f32 z) { return Matrix::GetTranslation(x, y, z); }

// Applies only the x and y angles. The callers add the roll themselves with Rotate6, because the
// body rolls by m_Bank while a bogie rolls by its own m_Angles.z.
void PlaceActor(ISceneActor* actor, const Vector3D& position, const Vector3D& angles) {
    actor->SetTranslation(position);
    actor->Rotate4(RadiansToAngle(angles.x));
    actor->Rotate2(RadiansToAngle(angles.y));
}

}  // namespace carpose

using namespace carpose;

// A negative index is ignored, so the result of Bone() can be passed straight in for bones a model
// may lack. The product goes on the right of the local matrix, so repeated calls accumulate and
// their order matters.
void cTrainCar::MultiplyBone(ISceneActor* actor, s32 bone, const Matrix& m) {
    if (bone < 0) return;
    Matrix& local = actor->GetBoneLocalMatrix(bone);
    local = local * m;
}

// Tweens 1 to 3 hold degrees about x, y and z, multiplied in that order; an axis at exactly zero
// is skipped.
void cTrainCar::ApplyCameraRotation(Matrix* m) {
    const cCameraState* camera = m_pMgr->GetCameraState(m_ViewNo);
    const f32 x = camera->m_Tween[1].GetValue();
    const f32 y = camera->m_Tween[2].GetValue();
    const f32 z = camera->m_Tween[3].GetValue();
    if (x != 0.0f) *m = *m * RotX(x);
    if (y != 0.0f) *m = *m * RotY(y);
    if (z != 0.0f) *m = *m * RotZ(z);
}

// Works in two stages. A finished swing that is not at zero is sent back to zero; once it has
// finished at zero the car has landed, and the airborne flags are cleared. UpdatePose must advance
// m_Swing first so that IsDone speaks for this step.
void cTrainCar::StepLift() {
    cCarState* s = GetState();
    const cFormationInfo* info = GetFormationInfo();
    if (s->m_Swing.IsDone() && s->m_Swing.GetValue() != 0.0f) {
        // The cases run by priority: crash, then jump, then rerailing, with half the change time
        // as the default. A change time of 40 gives a return of 20.
        f32 time = info->m_ChangeTime / 2.0f;
        if (s->TestFlag(kCarFlagCrash)) {
            time = kCrashLandTime;
        } else if (s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift)) {
            time = kJumpLandTime;
        } else if (s->TestFlag(kCarFlagRerailing)) {
            time = info->m_RecoverTime / 2.0f;
        }
        s->m_Swing.Start(kEaseQuadIn, 0.0f, time);
    } else if (s->m_Swing.IsDone()) {
        // A hop that has landed starts the landing sparks once, since the flag is dropped with
        // them.
        if (s->TestFlag(kCarFlagHop)) {
            s->m_SparkTimer[1] = kSparkLandTime;
            s->SetFlag(kCarFlagHop, false);
        }
        // Crash and jump flags last until the swing rests at zero. A crash raised later in
        // UpdatePose, by StoreMarkers or DeriveRailFlags, is therefore cleared by the next
        // StepLift unless the swing is running or away from zero by then.
        if (s->TestFlag(kCarFlagCrash) || s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift)) {
            s->m_SparkTimer[1] = kSparkLandTime;
            s->SetFlag(kCarFlagCrash | kCarFlagCrashStarted, false);
            s->SetFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift, false);
        }
    }
}

// The camera-mode edits of the head car's camera bones.
void cTrainCar::PoseCameraBones() {
    // Other cars have no camera bones to edit. UpdatePose and ApplyPose both call this before the
    // body's UpdateTransform, so the edits reach the world matrices.
    if (m_CarNo != 0) return;
    ISceneActor* body = m_pBodyActor;
    const cCameraState* camera = m_pMgr->GetCameraState(m_ViewNo);
    if (camera->m_nMode == 2) {
        const s32 c02 = Bone(body, kBoneC02Pos);
        if (c02 >= 0) body->GetBoneLocalMatrix(c02).Translation(0.0f, 0.0f, kCabPushZ);
    } else if (camera->m_nMode == 11) {
        // The front camera's look point is needed only here: a head car may lack it until then.
        ApplyCameraRotation(&body->GetBoneLocalMatrix(RequireBone(body, kBoneCenterCamDir, BodyModelName())));
        ApplyCameraRotation(&body->GetBoneLocalMatrix(RequireBone(body, kBoneFrontCamDir, BodyModelName())));
        // Both camera positions take the same z value from tween 0; a bone the model lacks is
        // passed over.
        for (s32 slot : {kBoneCenterCam, kBoneC02Pos}) {
            const s32 bone = Bone(body, slot);
            if (bone >= 0) body->GetBoneLocalMatrix(bone).Translation(0.0f, 0.0f, camera->m_Tween[0].GetValue());
        }
    }
}

// The body bones of drift, derailment, lean, lid and GN.
void cTrainCar::PoseBodyBones(f32 step) {
    cCarState* s = GetState();
    ISceneActor* body = m_pBodyActor;
    const s32 bodyBank = Bone(body, kBoneBodyBank);
    // Three edits build up on the same bone: drift roll, then derail slide, then derail lean. Each
    // multiplies on the right, so reordering them would move the slide into a different frame.
    MultiplyBone(body, bodyBank, RotZ(-s->GetVisualDriftAngle()));
    const Vector3D slide = s->GetDerailSlide();
    MultiplyBone(body, bodyBank, Trans(slide.x, slide.y, 0.0f));
    MultiplyBone(body, bodyBank, RotZ(s->GetDerailLean()));
    MultiplyBone(body, Bone(body, kBoneHakoBank), RotZ(-s->GetBodyLean()));

    const f32 ratio = s->GetBodyLeanRatio();
    const f32 height = m_CarNo == 0 ? kHeadTipHeight : 0.0f;
    const s32 rd = Bone(body, kBoneHakoRotRd);
    if (rd >= 0) {
        // Only one side tips at a time. A ratio of 0.5 leaves this bone at 0 and turns the other
        // by -45 degrees; -0.5 turns this one by 45 and leaves the other at 0. The sideways shift
        // follows the sign too: 4.5 * -0.5 = -2.25.
        MultiplyBone(body, rd, RotZ(std::max(-90.0f * ratio, 0.0f)));
        if (ratio < 0.0f) body->GetBoneLocalMatrix(rd).Translation(kTipShift * ratio, height, 0.0f);
    }
    const s32 ld = Bone(body, kBoneHakoRotLd);
    if (ld >= 0) {
        MultiplyBone(body, ld, RotZ(std::min(-90.0f * ratio, 0.0f)));
        if (ratio > 0.0f) body->GetBoneLocalMatrix(ld).Translation(kTipShift * ratio, height, 0.0f);
    }
    PoseCameraBones();
    const s32 lid = Bone(body, kBoneHuta);
    if (lid >= 0) {
        // The tween advances only on models that have this bone; on others it stays where it is.
        s->m_LidOpen.Update(step);
        body->GetBoneLocalMatrix(lid).Translation(0.0f, -s->m_LidOpen.GetValue(), 0.0f);
    }
    const s32 gn = Bone(body, kBoneGn);
    if (gn >= 0) {
        s->m_GnSlide.Update(step);
        // A tween value of 1 puts the part 0.7 back along z.
        body->GetBoneLocalMatrix(gn).Translation(0.0f, 0.0f, -kGnSlide * s->m_GnSlide.GetValue());
    }
}

// Reads world matrices, so the body's UpdateTransform must come first. The bogie centres stored
// here are where PoseBogies then places the bogies, so this must also run before it.
void cTrainCar::StoreMarkers() {
    cCarState* s = GetState();
    ISceneActor* body = m_pBodyActor;
    cCarTrack& track = s->m_Track[0];
    const s32 track0 = Bone(body, kBoneTrack0Pos);
    if (track0 >= 0) {
        s->m_BogieMatrix[kMatTrack0Pos] = body->GetBoneWorldMatrix(track0);
        track.m_Bogie[0].m_Center = s->m_BogieMatrix[kMatTrack0Pos].GetTranslation();
    }
    const s32 track1 = Bone(body, kBoneTrack1Pos);
    if (track1 >= 0) {
        s->m_BogieMatrix[kMatTrack1Pos] = body->GetBoneWorldMatrix(track1);
        const Vector3D p = s->m_BogieMatrix[kMatTrack1Pos].GetTranslation();
        // The centre from the previous pose is needed for both the distance and the direction
        // test, so it is read before being overwritten below.
        const Vector3D old = track.m_Bogie[1].m_Center;
        const f32 d = FastSqrt((p - old).LengthSq());
        // Raising the crash flag here also makes the test below skip the correction for this pose.
        if (d > kRearJumpLimit) {
            s->SetFlag(kCarFlagSpanTorn | kCarFlagCrash, true);
            s->StartSmoothing(false);
        }
        // While crashed, m_RearCorrection keeps its last value.
        if (!s->TestFlag(kCarFlagCrash)) {
            const Vector3D front = track.m_Bogie[0].m_Center;
            // The sign tells whether the rear point moved away from the front one. With a gain of
            // 0.5, going from 10 to 12 units straight away gives -1, and going from 10 to 8 gives
            // +1.
            const bool movedAway = (old - front).LengthSq() < (p - front).LengthSq();
            s->m_RearCorrection = movedAway ? -(d * s->m_RearGain) : d * s->m_RearGain;
        }
        track.m_Bogie[1].m_Center = p;
    }
    // The remaining markers depend on the car's place in a formation, so a car without a train
    // stores none of them.
    if (m_pTrain == nullptr) return;
    const cFormationInfo* info = GetFormationInfo();
    if (m_CarNo == 0) {
        // The order of this list fixes the indices of m_HeadMatrix, from 0 for kBoneTop to 4 for
        // kBoneCenterCam. A missing bone leaves the earlier matrix in place.
        const s32 slots[5] = {kBoneTop, kBoneC00Pos, kBoneC01Pos, kBoneC02Pos, kBoneCenterCam};
        for (s32 k = 0; k < 5; ++k) {
            const s32 bone = Bone(body, slots[k]);
            if (bone >= 0) s->m_HeadMatrix[k] = body->GetBoneWorldMatrix(bone);
        }
        const s32 dir = Bone(body, kBoneCenterCamDir);
        if (dir >= 0) s->m_CameraDir = body->GetBoneWorldMatrix(dir).GetTranslation();
        const s32 light = Bone(body, kBonePointLight);
        if (light >= 0) s->m_TailMatrix[2] = body->GetBoneWorldMatrix(light);
        // Bounded by the array size as well as by the formation's count, so a larger count cannot
        // write past m_LightMatrix.
        for (s32 k = 0; k < info->m_HeadLightCount && k < kCarHeadLightMax; ++k) {
            char name[16];
            std::snprintf(name, sizeof(name), "L%02d_POS", k);
            const s32 bone = body->FindBone(name);
            // A missing light bone falls back to bone 0, whereas a missing tail lamp below keeps
            // its earlier matrix.
            s->m_LightMatrix[k] = body->GetBoneWorldMatrix(bone >= 0 ? bone : 0);
        }
    }
    // Not an alternative to the head case: in a formation of one car, car 0 runs both blocks.
    if (m_CarNo == info->m_CarCount - 1) {
        const s32 cLast = Bone(body, kBoneCLast);
        if (cLast >= 0) s->m_TailMatrix[0] = body->GetBoneWorldMatrix(cLast);
        const s32 last = Bone(body, kBoneLast);
        if (last >= 0) s->m_TailMatrix[1] = body->GetBoneWorldMatrix(last);
        for (s32 k = 0; k < info->m_TailLampCount && k < kCarTailLampMax; ++k) {
            char name[16];
            std::snprintf(name, sizeof(name), "TAIL%02d", k);
            const s32 bone = body->FindBone(name);
            if (bone >= 0) s->m_TailLampMatrix[k] = body->GetBoneWorldMatrix(bone);
        }
    }
}

// The car's own map takes precedence over the manager's. The result can still be null, which
// DeriveRailFlags tests for.
cMapData* cTrainCar::GetMap() const { return m_pMapData != nullptr ? m_pMapData : m_pMgr->GetMapData(); }

// Compares the rails of the two bogies to tell whether the car straddles lanes, then raises flags
// from the front bogie's rail. It runs for both views and uses rail positions only, not the posed
// actors.
void cTrainCar::DeriveRailFlags() {
    cCarState* s = GetState();
    const cCarTrack& track = s->m_Track[0];
    const cRailPos& front = track.m_Bogie[0].m_FrontRailPos;
    const cRailPos& rear = track.m_Bogie[1].m_FrontRailPos;
    cMapData* map = GetMap();
    if (GetBogieCount() >= 2) {
        if (front.m_nRail > 0 && map != nullptr) {
            // A front at 210 and a rear at 110 give a gap of 100, which passes the limit of 30. A
            // gap alone does not prove straddling, because lane numbers may change across a joint,
            // so the links are followed next.
            const s32 gap = front.m_nLanePoint - rear.m_nLanePoint;
            if (gap > kStraddleGap || gap < -kStraddleGap) {
                cRailData* rail = map->GetRail(front.m_nRail);
                const s32 lane = front.m_nLanePoint / 100;
                // The front bogie's lane must be one of its rail's lanes before its link is read.
                if (lane >= 0 && lane < rail->m_nLaneCount) {
                    const cRailLink& link = rail->GetLink(lane);
                    const s32 r2 = link.m_nNextRail;
                    // Straddling is declared only if neither the linked rail nor the one linked
                    // after it is the rear bogie's rail. A negative link ends the search and
                    // leaves the flags as they are.
                    if (r2 != rear.m_nRail && r2 >= 0) {
                        const s32 k2 = link.m_nNextPoint / 100;
                        cRailData* next = map->GetRail(r2);
                        if (k2 < next->m_nLaneCount && next->GetLink(k2).m_nNextRail != rear.m_nRail) {
                            s->SetFlag(kCarFlagStraddle, true);
                        }
                    }
                }
            } else if (!s->TestFlag(kCarFlagTransferFront | kCarFlagTransferRear)) {
                // With the lanes level again the change is over, unless a transfer is still under
                // way.
                s->SetFlag(kCarFlagStraddle | kCarFlagChangePlus | kCarFlagChangeMinus, false);
            }
        }
    } else if (s->TestFlag(kCarFlagChangePlus | kCarFlagChangeMinus)) {
        // A car with a single bogie has no second rail to compare, so it counts as straddling for
        // as long as a lane change is flagged.
        s->SetFlag(kCarFlagStraddle, true);
    } else {
        s->SetFlag(kCarFlagStraddle | kCarFlagChangePlus | kCarFlagChangeMinus, false);
    }
    // Rail numbers of 0 and below are not looked up.
    if (front.m_nRail <= 0 || map == nullptr) return;
    const u32 flags = map->GetRail(front.m_nRail)->m_nFlags;
    // These flags are only raised here; a rail without the bit does not lower them.
    if (flags & kRailBridge) s->SetFlag(kCarFlagBridge, true);
    if (flags & kRailCrossing) s->SetFlag(kCarFlagCrossing, true);
    if (flags & kRailHeavyBrake) s->SetFlag2(kCarFlag2HeavyBrakeRail, true);
    // The straddle flag counts as just derived above, so this test has to follow that step.
    if ((flags & kRailCarFlag40) && GetBogieCount() >= 2 &&
        s->TestFlag(kCarFlagTransferFront | kCarFlagTransferRear | kCarFlagStraddle)) {
        s->SetFlag(kCarFlagCrash, true);
    }
    // Marks the moment of entry: the front bogie is on a jump rail and the rear one is not yet.
    // StepLift clears the flag after landing.
    if ((flags & kRailJump) && rear.m_nRail >= 0 && !(map->GetRail(rear.m_nRail)->m_nFlags & kRailJump)) {
        s->SetFlag2(kCarFlag2JumpEntered, true);
    }
}

// One drift actor serves both bogies, so its bone matrices must be read before it is placed on the
// next one. The bogie's own transform must already be up to date.
void cTrainCar::PlaceDriftActor(s32 bogie) {
    m_pDriftActor->ResetTransform();
    m_pDriftActor->ApplyMatrix(m_pBogieActor[bogie]->GetWorldMatrix());
    m_pDriftActor->UpdateTransform();
}

Matrix cTrainCar::GetDriftBone(s32 slot, s32 bogie) {
    // The first index of m_DriftMatrix is the marker, in the order of the slots list in
    // PoseBogies, and the second is the bogie.
    VANT_ASSERT(bogie >= 0 && bogie < 2, "エラー");
    return GetState()->m_DriftMatrix[slot][bogie];
}

Matrix cTrainCar::GetDriftBoneNL(s32 bogie) { return GetDriftBone(0, bogie); }
Matrix cTrainCar::GetDriftBoneNR(s32 bogie) { return GetDriftBone(1, bogie); }
Matrix cTrainCar::GetDriftBoneNL2(s32 bogie) { return GetDriftBone(2, bogie); }
Matrix cTrainCar::GetDriftBoneNR2(s32 bogie) { return GetDriftBone(3, bogie); }

// Each bogie is placed at its stored centre, edited bone by bone, then finalised before any of its
// markers are read.
void cTrainCar::PoseBogies(f32) {
    cCarState* s = GetState();
    const f32 v = s->GetVisualDriftAngle();
    for (s32 b = 0; b < GetBogieCount(); ++b) {
        ISceneActor* actor = m_pBogieActor[b];
        const cBogieTrack& bogie = s->m_Track[0].m_Bogie[b];
        actor->ResetTransform();
        PlaceActor(actor, bogie.m_Center, bogie.m_Angles);
        // The wheel sides and the derail bone are needed only while drifting or derailed.
        if (v > 0.0f) MultiplyBone(actor, RequireBone(actor, kBoneLw + b, BogieModelName()), RotZ(-v));
        // The sign of the drift picks the wheel side, so at most one side turns. Bone slots for
        // the two bogies are adjacent, hence the + b.
        if (v < 0.0f) MultiplyBone(actor, RequireBone(actor, kBoneRw + b, BogieModelName()), RotZ(-v));
        if (s->IsDerailed()) {
            const Vector3D slide = s->GetDerailSlide();
            MultiplyBone(actor, RequireBone(actor, kBoneOutBone + b, BogieModelName()), Trans(slide.x, slide.y, 0.0f));
        }
        actor->Rotate6(RadiansToAngle(bogie.m_Angles.z));
        // A single bogie takes the whole turn while the body takes half: a yaw of 30 turns the
        // bogie by 30 and the body by 15.
        if (GetBogieCount() < 2) MultiplyBone(actor, Bone(actor, kBoneTrackDir), RotY(s->m_TurnYaw.GetValue()));
        if (b == 0) {
            const s32 out = Bone(actor, kBoneOut);
            // Shifts the front bogie's out bone by the step distance before the update, so the
            // matrix stored next includes the shift.
            MultiplyBone(actor, out, Trans(0.0f, 0.0f, s->m_StepDistance));
            actor->UpdateTransform();
            if (out >= 0) s->m_BogieMatrix[kMatOut] = actor->GetBoneWorldMatrix(out);
        } else {
            actor->UpdateTransform();
        }
        // The markers below go into the state, which only the main view keeps up to date.
        if (!IsMainView()) continue;
        if (Bone(m_pDriftActor, kBoneNl) >= 0) {
            PlaceDriftActor(b);
            const s32 slots[4] = {kBoneNl, kBoneNr, kBoneNl2, kBoneNr2};
            for (s32 k = 0; k < 4; ++k) {
                const s32 bone = Bone(m_pDriftActor, slots[k]);
                if (bone >= 0) s->m_DriftMatrix[k][b] = m_pDriftActor->GetBoneWorldMatrix(bone);
            }
        }
        const s32 fire[4] = {kBoneFireL00, kBoneFireL01, kBoneFireR00, kBoneFireR01};
        for (s32 k = 0; k < 4; ++k) {
            const s32 bone = Bone(actor, fire[k]);
            // Each bogie has four entries: the third marker of bogie 1 goes to index 4 * 1 + 2 =
            // 6.
            if (bone >= 0) s->m_SparkMatrix[4 * b + k] = actor->GetBoneWorldMatrix(bone);
        }
    }
}

// Both actors hang on the body's bank bone, so the body must already be updated. The lean was
// applied to a different bone of the body, so it is repeated here on their bone 0.
void cTrainCar::PoseExtraParts(f32 step) {
    cCarState* s = GetState();
    ISceneActor* body = m_pBodyActor;
    const s32 bodyBank = Bone(body, kBoneBodyBank);
    const s32 hakoBank = Bone(body, kBoneHakoBank);
    if (m_pExtraActor != nullptr) {
        m_pExtraActor->ResetTransform();
        if (bodyBank >= 0) {
            m_pExtraActor->ApplyMatrix(body->GetBoneWorldMatrix(bodyBank));
            MultiplyBone(m_pExtraActor, 0, RotY(s->m_TurnYaw.GetValue() / 2.0f));
        } else {
            m_pExtraActor->ApplyMatrix(body->GetWorldMatrix());
        }
        if (hakoBank >= 0) MultiplyBone(m_pExtraActor, 0, RotZ(-s->GetBodyLean()));
        m_pExtraActor->UpdateTransform();
        UpdateArc(step);
    }
    // Unlike the extra actor, the collision actor is used without a null test and must exist.
    m_pCollisionActor->ResetTransform();
    m_pCollisionActor->ApplyMatrix(bodyBank >= 0 ? body->GetBoneWorldMatrix(bodyBank) : body->GetWorldMatrix());
    if (hakoBank >= 0) MultiplyBone(m_pCollisionActor, 0, RotZ(-s->GetBodyLean()));
    m_pCollisionActor->UpdateTransform();
}

void cTrainCar::PoseOptionParts() {
    for (s32 k = 0; k < 3; ++k) {
        if (m_pOptionActor[k] == nullptr) continue;
        char name[16];
        std::snprintf(name, sizeof(name), "FOR%02d", k);
        const s32 bone = m_pBodyActor->FindBone(name);
        // Without its mount bone the part keeps its last transform.
        if (bone < 0) continue;
        const Matrix mount = m_pBodyActor->GetBoneWorldMatrix(bone);
        m_pOptionActor[k]->ResetTransform();
        m_pOptionActor[k]->ApplyMatrix(mount);
        m_pOptionActor[k]->UpdateTransform();
    }
}

void cTrainCar::UpdatePose(cCarRailPos* out, f32 step) {
    cCarState* s = GetState();
    const cFormationInfo* info = GetFormationInfo();
    f32 decay = info->m_DriftDecay;
    // Longer steps scale the decay, but shorter ones do not reduce it: with a decay of 2, a step
    // of 3 takes 6 and a step of 0.5 still takes 2.
    if (step > 1.0f) decay *= step;
    // The decay stops at zero instead of crossing it: an angle of 3 with a decay of 5 ends at 0,
    // not -2.
    if (s->m_DriftAngle > 0.0f) s->m_DriftAngle = std::max(s->m_DriftAngle - decay, 0.0f);
    if (s->m_DriftAngle < 0.0f) s->m_DriftAngle = std::min(s->m_DriftAngle + decay, 0.0f);
    s->m_DriftAngle = std::clamp(s->m_DriftAngle, -kDriftAngleHold, kDriftAngleHold);

    ISceneActor* body = m_pBodyActor;
    body->ResetTransform();
    s->m_Bank.Update(step);
    s->m_Swing.Update(step);
    s->m_TurnYaw.Update(step);
    for (s32 b = 0; b < GetBogieCount(); ++b) s->m_ChangeBlend[b].Update(step);
    StepLift();

    cCarTrack& track = s->m_Track[0];
    PlaceActor(body, track.m_Position, track.m_Angles);
    if (GetBogieCount() < 2) MultiplyBone(body, Bone(body, kBoneBodyDir), RotY(s->m_TurnYaw.GetValue() / 2.0f));
    body->Rotate6(RadiansToAngle(s->m_Bank.GetValue()));
    PoseBodyBones(step);
    body->UpdateTransform();

    // The order matters from here on. The markers give the bogie centres and may raise the crash
    // flag, the bogies are then placed on those centres, and the sparks step after the bogies have
    // stored this step's spark matrices.
    if (IsMainView()) StoreMarkers();
    DeriveRailFlags();
    PoseBogies(step);
    UpdateSparks(step);
    PoseExtraParts(step);
    PoseOptionParts();

    // The caller may pass null. The bogie positions handed out are the centres StoreMarkers has
    // just refreshed.
    if (out != nullptr) {
        out->m_Position = track.m_Position;
        out->m_Angles = track.m_Angles;
        for (s32 b = 0; b < GetBogieCount(); ++b) {
            out->m_Bogie[b].m_Position = track.m_Bogie[b].m_Center;
            out->m_Bogie[b].m_Angles = track.m_Bogie[b].m_Angles;
        }
    }
}

// Advances no tween and writes nothing to the state, so it shows what UpdatePose last left there.
// The body and bogie bone edits for drift, lean and derailment are not applied.
void cTrainCar::ApplyPose() {
    cCarState* s = GetState();
    const cCarTrack& track = s->m_Track[0];
    ISceneActor* body = m_pBodyActor;
    body->ResetTransform();
    PlaceActor(body, track.m_Position, track.m_Angles);
    body->Rotate6(RadiansToAngle(s->m_Bank.GetValue()));
    PoseCameraBones();
    body->UpdateTransform();
    for (s32 b = 0; b < GetBogieCount(); ++b) {
        ISceneActor* actor = m_pBogieActor[b];
        const cBogieTrack& bogie = track.m_Bogie[b];
        actor->ResetTransform();
        PlaceActor(actor, bogie.m_Center, bogie.m_Angles);
        actor->Rotate6(RadiansToAngle(bogie.m_Angles.z));
        actor->UpdateTransform();
    }
    if (m_pExtraActor != nullptr) {
        const s32 bodyBank = Bone(body, kBoneBodyBank);
        m_pExtraActor->ResetTransform();
        // Follows the bank bone or the whole body as in PoseExtraParts, but without the added yaw
        // and lean.
        m_pExtraActor->ApplyMatrix(bodyBank >= 0 ? body->GetBoneWorldMatrix(bodyBank) : body->GetWorldMatrix());
        m_pExtraActor->UpdateTransform();
    }
    PoseOptionParts();
}
