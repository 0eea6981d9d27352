// A car on the rails: placing it, walking its bogies along the lanes each frame, the body on
// the bogie centres, the running factor (slope, straddling, drift), the lateral force that
// drives the drift, bogie transfers to a neighbouring lane and the pantograph arc.
#include <cmath>

#include "Core/Assert.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "vant/CarPose.h"
#include "vant/MapData.h"
#include "vant/Vant_Struct.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

using Engine::ISceneActor;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using namespace carpose;

namespace {

constexpr const char* kNoStart = "初期値が取得できませんでした";
constexpr const char* kNoRearAxle = "車輪１の座標が取得できませんでした";
constexpr const char* kNoStep = "加算した値が取得できませんでした";
constexpr f32 kBankTime = 10.0f;
constexpr f32 kStraddleForce = 0.05f;
constexpr f32 kHeadStraddleForce = 0.5f;
constexpr s32 kClashSound = 6;

// Slots of the state's m_BogieMatrix: PlaceAt fills the two Pos slots with the local matrices of
// the body's track bones, and PlaceDerailProbe starts from kMatOut.
enum : s32 { kMatTrack0 = 0, kMatTrack0Pos = 1, kMatTrack1 = 2, kMatTrack1Pos = 3, kMatOut = 4 };

// Compares the rail alone; the lane points may differ.
bool SameRail(const cRailPos& a, const cRailPos& b) { return a.m_nRail == b.m_nRail; }

}  // namespace

// The game is linked through SetGame, not Create, so that has to happen before any call that walks
// the rails.
cVant_Game* cTrainCar::RequireGame() const {
    VANT_ASSERT(m_pGame != nullptr, "シーンがありません");
    return m_pGame;
}

// Moves a point along its lane by `distance`, backwards when negative, and returns the new rail
// position, point and bank. It stores nothing in the car; callers collect the results in locals
// and write them with SetFront. A walk that fails trips the assert with the caller's message.
void cTrainCar::WalkRails(const Vector3D& from, cRailPos at, f32 distance, cRailPos* outPos, Vector3D* outPoint,
                          f32* outBank, const char* error) {
    const bool ok = RequireGame()->MoveRailPos(from, at.m_nRail, at.m_nLanePoint, distance, outPos, outPoint, outBank);
    VANT_ASSERT(ok, error);
}

namespace {

// The rear axle one axle spacing behind the front axle, and the bogie's centre, angles and bank.
void PlaceRearAxleOf(cVant_Game* game, cBogieTrack* bogie, f32 spacing) {
    f32 bank = 0.0f;
    const bool ok = game->MoveRailPos(bogie->m_FrontAxle, bogie->m_FrontRailPos.m_nRail,
                                      bogie->m_FrontRailPos.m_nLanePoint, -spacing, &bogie->m_RearRailPos,
                                      &bogie->m_RearAxle, &bank);
    VANT_ASSERT(ok, kNoRearAxle);
    bogie->m_RearBank = bank;
    // The banks go in front first, although the points below go in rear first; PlaceBody keeps the
    // same order for the two bogies.
    const f32 banks[2] = {bogie->m_FrontBank, bogie->m_RearBank};
    game->GetRailOrientation(bogie->m_RearAxle, bogie->m_FrontAxle, &bogie->m_Center, &bogie->m_Angles, banks,
                             &bogie->m_Bank);
}

// Resets the record before filling it, so `point` and `pos`, both references, must not refer to
// fields of this same bogie.
void SetFront(cBogieTrack* bogie, const Vector3D& point, const cRailPos& pos, f32 bank) {
    bogie->Reset();
    bogie->m_FrontAxle = point;
    bogie->m_FrontRailPos = pos;
    bogie->m_FrontBank = bank;
}

}  // namespace

// Rebuilds everything that follows from the front axle of a bogie on track 0. A bogie not yet on a
// rail, with a negative rail or lane point, is left as it is.
void cTrainCar::PlaceRearAxle(s32 k) {
    if (!IsMainView()) return;
    cBogieTrack& bogie = GetState()->m_Track[0].m_Bogie[k];
    if (bogie.m_FrontRailPos.m_nRail < 0 || bogie.m_FrontRailPos.m_nLanePoint < 0) return;
    PlaceRearAxleOf(RequireGame(), &bogie, m_pKindInfo->m_fAxleSpacing);
}

// Puts the front axle on the rail and derives the rest of the bogie from it. Only view 0 may
// write, as the record is shared.
void cTrainCar::SetBogieRail(s32 k, Vector3D point, const cRailPos* railPos, f32 bank) {
    if (!IsMainView()) return;
    SetFront(&GetState()->m_Track[0].m_Bogie[k], point, *railPos, bank);
    PlaceRearAxle(k);
}

// Places the whole car from the front axle point of bogie 0. The axle spacing has to be measured
// from the bogie model first, since PlaceRearAxle walks back by it, and the body comes last
// because it rests on the bogie centres.
void cTrainCar::PlaceAt(Vector3D point, const cRailPos* railPos, f32 bank) {
    cCarState* s = GetState();
    s->m_RearGain = 1.0f;
    s->m_CouplerGain = 1.0f;
    ISceneActor* bogie0 = m_pBogieActor[0];
    const s32 r0 = RequireBone(bogie0, kBoneFireR00, BogieModelName());
    const s32 r1 = RequireBone(bogie0, kBoneFireR01, BogieModelName());
    m_pKindInfo->SetAxleSpacing(
        std::fabs(bogie0->GetBoneLocalMatrix(r0).GetTranslation().z - bogie0->GetBoneLocalMatrix(r1).GetTranslation().z));
    SetFront(&s->m_Track[0].m_Bogie[0], point, *railPos, bank);
    // Track 0 holds the car's real place and track 1 the lane a transfer leads to; both start from
    // the same point.
    SetFront(&s->m_Track[1].m_Bogie[0], point, *railPos, bank);
    PlaceRearAxle(0);
    if (GetBogieCount() > 1) {
        const s32 track0 = Bone(m_pBodyActor, kBoneTrack0);
        VANT_ASSERT(track0 >= 0, "NULLがありません");
        const s32 track1 = RequireBone(m_pBodyActor, kBoneTrack1, BodyModelName());
        const Matrix& local0 = m_pBodyActor->GetBoneLocalMatrix(track0);
        const Matrix& local1 = m_pBodyActor->GetBoneLocalMatrix(track1);
        s->m_BogieMatrix[kMatTrack0Pos] = local0;
        s->m_BogieMatrix[kMatTrack1Pos] = local1;
        cRailPos reached;
        Vector3D at;
        f32 atBank = 0.0f;
        // The rear bogie lies behind by the gap between the two track bones: bones at z = 7 and z
        // = -7 give a walk of -14.
        WalkRails(point, *railPos, local1.GetTranslation().z - local0.GetTranslation().z, &reached, &at, &atBank,
                  kNoStart);
        SetFront(&s->m_Track[0].m_Bogie[1], at, reached, atBank);
        PlaceRearAxle(1);
    }
    PlaceBody();
}

void cTrainCar::PlaceOnRailPos(cRailPos railPos) {
    const Vector3D p = RequireGame()->GetRailPoint(railPos, 0, 0);
    cRailPos reached;
    Vector3D at;
    f32 bank = 0.0f;
    // A walk of length 0 does not move the point but yields the rail position and bank that
    // PlaceAt needs.
    WalkRails(p, railPos, 0.0f, &reached, &at, &bank, kNoStep);
    PlaceAt(at, &reached, bank);
    // With the step at 0, MoveBogies adds no running distance; it derives the bogies again and
    // measures the distance between their centres.
    GetState()->m_StepDistance = 0.0f;
    MoveBogies(0.0f);
}

// Needs the car ahead to be placed already, as the walk starts at that car's first axle.
void cTrainCar::PlaceBehind(const cTrainCar* ahead) {
    if (!IsMainView()) return;
    // The cast is there because GetState is not const; the car ahead is only read.
    cTrainCar* front = const_cast<cTrainCar*>(ahead);
    // The couplers are needed first here.
    const s32 bJoint = FindRequiredBone(front->m_pBodyActor, "B_JOINT", front->BodyModelName());
    const s32 fJoint = FindRequiredBone(m_pBodyActor, "F_JOINT", BodyModelName());
    const f32 bj = front->m_pBodyActor->GetBoneLocalMatrix(bJoint).GetTranslation().z;
    const f32 fj = m_pBodyActor->GetBoneLocalMatrix(fJoint).GetTranslation().z;
    const cBogieTrack& lead = front->GetState()->m_Track[0].m_Bogie[0];
    cRailPos reached;
    Vector3D at;
    f32 bank = 0.0f;
    // Joins the two couplers: a rear joint at z = -10 and a front joint at z = 10 put this car 20
    // behind the one ahead.
    WalkRails(lead.m_FrontAxle, lead.m_FrontRailPos, bj - fj, &reached, &at, &bank, kNoStart);
    PlaceAt(at, &reached, 0.0f);
}

// Runs one frame in a fixed order: speed factors and step length, lateral force, drift and
// derailing, then the bogies and last the body. Other views only pose their bogie actors from the
// shared record.
void cTrainCar::Move(f32 distance, f32 dt) {
    if (!IsMainView()) {
        PlaceBody();
        return;
    }
    cCarState* s = GetState();
    const cFormationInfo* info = GetFormationInfo();
    if (s->TestFlag2(kCarFlag2SparkVariant)) distance *= cGlobalAccess::GetRandom()->GetFloat(0.95f, 1.05f);
    // The factor is rebuilt each frame, so the reset must precede the straddle, slope and drift
    // scalings; SmoothSpeedFactor follows once all of them are in.
    s->ResetSpeedFactor();
    if (s->TestFlag(kCarFlagStraddle) && !s->TestFlag(kCarFlagCrash)) s->ScaleSpeedFactor(info->m_StraddleSpeedMul);
    s->m_StepDistance = distance * dt;
    s->UpdateFactorTween(dt);
    // The factor tween is advanced first, so the step uses this frame's value.
    s->m_StepDistance *= s->GetFactor();
    ApplySlope(0.0f);
    s->m_DriftForce = ComputeLateralForce(s->m_StepDistance * s->m_RunFactor, dt);
    s->UpdateDrift(dt);
    // Remembered before UpdateDerail so that the clash sounds once, in the frame the car leaves
    // the rails, and not in each frame after.
    const bool wasDerailed = s->IsDerailed();
    s->UpdateDerail(dt, info);
    s->UpdateLeanTweens(dt);
    if (!wasDerailed && s->IsDerailed()) {
        const s32 sound = kClashSound + cGlobalAccess::GetRandom()->GetInt(0, 2);
        m_pMgr->PlayTrainSE3D(s->m_Track[0].m_Bogie[0].m_FrontAxle, m_pTrain->GetTrainIndex(), sound, 100.0f, 0.0f);
    }
    if (s->TestFlag(kCarFlagDriftPlus | kCarFlagDriftMinus)) s->ScaleSpeedFactor(info->m_DriftSpeedMul);
    s->SmoothSpeedFactor();
    UpdateContactSwing(0.0f);
    const cBogieTrack* bogies = s->m_Track[0].m_Bogie;
    // On one rail the rear bogie must not be ahead of the front one; if it is, the car crashes.
    // Only the last two digits of the lane points count, so 203 and 3 are equal, while a front at
    // 3 and a rear at 5 is a crash. Across different rails the numbers say nothing about order.
    if (SameRail(bogies[0].m_FrontRailPos, bogies[1].m_FrontRailPos) && GetBogieCount() > 1 &&
        bogies[0].m_FrontRailPos.m_nLanePoint % 100 < bogies[1].m_FrontRailPos.m_nLanePoint % 100) {
        s->SetFlag(kCarFlagCrash, true);
        s->StartSmoothing(false);
    }
    MoveBogies(0.0f);
    PlaceBody();
}

// Takes the mean slope of the rail under the first axle, from its start to its end, so the factor
// is the same anywhere on that rail. A start 2 higher than the end over a length of 100 gives
// 0.02, which m_SlopePos then scales; a climb comes out negative and uses m_SlopeNeg.
void cTrainCar::ApplySlope(f32) {
    cCarState* s = GetState();
    const s32 r = s->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail;
    if (r < 0) return;
    const cFormationInfo* info = GetFormationInfo();
    const cRailData* rail = GetMap()->GetRail(r);
    const f32 length = rail->GetLength();
    // A rail of no length has no slope to take: bad course data, not a division by zero.
    VANT_ASSERT(length != 0.0f, "異常です");
    f32 v = (rail->m_mtxStart.GetTranslation().y - rail->m_mtxEnd.GetTranslation().y) / length;
    if (v < 0.0f) {
        v *= info->m_SlopeNeg;
    } else if (v > 0.0f) {
        v *= info->m_SlopePos;
    }
    // Keeps the factor below between 0 and 2, so a slope can never turn the running direction
    // round.
    VANT_ASSERT(v >= -1.0f && v <= 1.0f, "異常です");
    s->ScaleSpeedFactor(1.0f + v);
}

// Rebuilds the probe from the stored matrix each time and shifts it along z by the coming step, so
// the offsets do not add up over the frames.
void cTrainCar::PlaceDerailProbe(s32, f32 step) {
    m_pDerailActor->ResetTransform();
    m_pDerailActor->ApplyMatrix(GetState()->m_BogieMatrix[kMatOut]);
    m_pDerailActor->SetTranslation2XYZ(0.0f, 0.0f, step);
    m_pDerailActor->UpdateTransform();
}

// Asks the game for the sideways force at the derail probe, which therefore must be placed first.
// The result is scaled by the step, so a standing car gets none.
f32 cTrainCar::ComputeLateralForce(f32 step, f32 dt) {
    cCarState* s = GetState();
    Engine::cHitRecord hit;
    PlaceDerailProbe(0, step);
    s32 rail = -1;
    s32 lanePoint = -1;
    f32 force = RequireGame()->PickRail(dt, s->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail, m_pDerailActor, &hit,
                                        &rail, &lanePoint);
    // A car changing lanes with its front bogie, hopping, jumping or crashed takes no lateral
    // force, so nothing new feeds the drift.
    if (s->TestFlag(kCarFlagTransferFront | kCarFlagHop | kCarFlagCrash) ||
        s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift)) {
        force = 0.0f;
    }
    // The two reductions multiply: a straddling car in a train whose first car straddles keeps
    // 0.05 * 0.5 = 0.025 of the force.
    if (s->TestFlag(kCarFlagStraddle | kCarFlagChangePlus | kCarFlagChangeMinus)) force *= kStraddleForce;
    if (m_pTrain != nullptr && m_pTrain->GetCar(0)->TestFlag(kCarFlagStraddle)) force *= kHeadStraddleForce;
    return force * step;
}

// Runs the bogie's place on the target lane forward by the same step as the car, so that the
// transfer blends towards a point moving alongside. It calls PlaceRearAxleOf directly because
// PlaceRearAxle works on track 0 only.
void cTrainCar::MoveTrace(s32 k) {
    cCarState* s = GetState();
    cBogieTrack& trace = s->m_Track[1].m_Bogie[k];
    cRailPos reached;
    Vector3D at;
    f32 bank = 0.0f;
    WalkRails(trace.m_FrontAxle, trace.m_FrontRailPos, s->m_StepDistance, &reached, &at, &bank, kNoStep);
    SetFront(&trace, at, reached, bank);
    PlaceRearAxleOf(RequireGame(), &trace, m_pKindInfo->m_fAxleSpacing);
}

// Moves one bogie. Without a transfer it simply walks its lane. During one, track 0 keeps walking
// the old lane, track 1 holds the target, and track 2 receives the share of the gap between them
// that the blend has reached.
void cTrainCar::MoveBogie(s32 k, f32 d) {
    cCarState* s = GetState();
    const u32 transferFlag = k == 0 ? kCarFlagTransferFront : kCarFlagTransferRear;
    cBogieTrack& bogie = s->m_Track[0].m_Bogie[k];
    cBogieTrack& offset = s->m_Track[2].m_Bogie[k];
    cRailPos reached;
    Vector3D at;
    f32 bank = 0.0f;
    if (!s->TestFlag(transferFlag)) {
        WalkRails(bogie.m_FrontAxle + offset.m_FrontAxle, bogie.m_FrontRailPos, d, &reached, &at, &bank, kNoStep);
        SetBogieRail(k, at, &reached, bank);
        return;
    }
    cTween& blend = s->m_ChangeBlend[k];
    const f32 t = blend.GetValue();
    if (!blend.IsDone()) {
        WalkRails(bogie.m_FrontAxle, bogie.m_FrontRailPos, d, &reached, &at, &bank, kNoStep);
        SetBogieRail(k, at, &reached, bank);
    }
    const cBogieTrack& trace = s->m_Track[1].m_Bogie[k];
    offset.m_FrontRailPos = trace.m_FrontRailPos;
    // With the target lane 4 to the side and a blend of 0.25, the bogie is shown 1 off its own
    // lane; PlaceBody adds the centre and bank offsets.
    offset.m_FrontAxle = (trace.m_FrontAxle - bogie.m_FrontAxle) * t;
    offset.m_RearAxle = (trace.m_RearAxle - bogie.m_RearAxle) * t;
    offset.m_Center = (trace.m_Center - bogie.m_Center) * t;
    offset.m_Angles = (trace.m_Angles - bogie.m_Angles) * t;
    offset.m_Bank = (trace.m_Bank - bogie.m_Bank) * t;
    if (!blend.IsDone()) return;
    // The blend is over, so the offset has to go; kept, it would be added on top of the lane the
    // bogie now stands on.
    s->m_Track[2].Reset();
    // A cancelled transfer has blended back to 0, so the bogie keeps its old lane and the target
    // is not taken over.
    if (s->TestFlag(kCarFlagTransferCancelled)) {
        s->SetFlag(kCarFlagTransferCancelled | kCarFlagTransferFront | kCarFlagTransferRear, false);
        return;
    }
    // The target lane becomes the bogie's own. This is why the walk above is skipped in the last
    // frame: the trace has already made that step.
    bogie.m_FrontRailPos = trace.m_FrontRailPos;
    bogie.m_FrontAxle = trace.m_FrontAxle;
    bogie.m_RearAxle = trace.m_RearAxle;
    bogie.m_Center = trace.m_Center;
    bogie.m_Angles = trace.m_Angles;
    bogie.m_Bank = trace.m_Bank;
    s->m_Track[1].m_Bogie[k].Reset();
    s->SetFlag(kCarFlagTransferFront, false);
    // The change requests outlast the front bogie's transfer and are dropped when one ends with
    // the rear flag set.
    if (s->TestFlag(kCarFlagTransferRear)) {
        s->SetFlag(kCarFlagTransferRear | kCarFlagChangeRequestPlus | kCarFlagChangeRequestMinus, false);
    }
}

// The traces move first, because MoveBogie blends towards their places in this same frame. The
// rear bogie also gets m_RearCorrection on top of the step. A car with one bogie leaves m_TrackLen
// alone.
void cTrainCar::MoveBogies(f32) {
    cCarState* s = GetState();
    if (s->TestFlag(kCarFlagTransferFront)) MoveTrace(0);
    if (s->TestFlag(kCarFlagTransferRear)) MoveTrace(1);
    for (s32 k = 0; k < GetBogieCount(); ++k) {
        MoveBogie(k, s->m_StepDistance + (k == 1 ? s->m_RearCorrection : 0.0f));
    }
    if (GetBogieCount() > 1) {
        const cBogieTrack* bogies = s->m_Track[0].m_Bogie;
        s->m_TrackLen = FastSqrt((bogies[0].m_Center - bogies[1].m_Center).LengthSq());
    }
}

// Poses the bogie actors of this view and, in view 0, derives the car's position and angles from
// the bogie centres. It has to follow MoveBogies, which sets those centres.
void cTrainCar::PlaceBody() {
    cCarState* s = GetState();
    cCarTrack& track = s->m_Track[0];
    const cCarTrack& offset = s->m_Track[2];
    f32 banks[2] = {0.0f, 0.0f};
    for (s32 k = 0; k < GetBogieCount(); ++k) {
        cBogieTrack& bogie = track.m_Bogie[k];
        banks[k] = bogie.m_Bank + offset.m_Bogie[k].m_Bank;
        ISceneActor* actor = m_pBogieActor[k];
        actor->ResetTransform();
        actor->SetTranslation(bogie.m_Center + Vector3D(0.0f, s->m_Swing.GetValue(), 0.0f) + offset.m_Bogie[k].m_Center);
        actor->Rotate4(RadiansToAngle(bogie.m_Angles.x));
        actor->Rotate2(RadiansToAngle(bogie.m_Angles.y));
        actor->Rotate6(RadiansToAngle(bogie.m_Angles.z));
        actor->UpdateTransform();
        const s32 centre = Bone(actor, kBoneNCenter + k);
        VANT_ASSERT(centre >= 0, "中心座標がありません");
        // The centre is replaced by the world position of the model's centre bone, so the body
        // follows the bogies as shown, with swing and transfer offset included.
        bogie.m_Center = actor->GetBoneWorldMatrix(centre).GetTranslation();
    }
    if (!IsMainView()) return;
    if (GetBogieCount() < 2) {
        track.m_Position = track.m_Bogie[0].m_Center;
        track.m_Angles = track.m_Bogie[0].m_Angles;
    } else {
        RequireGame()->GetRailOrientation(track.m_Bogie[1].m_Center, track.m_Bogie[0].m_Center, &track.m_Position,
                                          &track.m_Angles, banks, nullptr);
    }
    // Starts the ease only when the target changes; starting it again every frame would keep it
    // from ever reaching its end.
    if (track.m_Angles.z != s->m_Bank.GetTarget()) s->m_Bank.Start(kEaseQuartOut, track.m_Angles.z, kBankTime);
}

// Handles a car that touched something: a running transfer is marked cancelled and sent back.
// Without the contact flag nothing happens.
void cTrainCar::UpdateContactSwing(f32) {
    cCarState* s = GetState();
    if (!s->TestFlag(kCarFlagContact)) return;
    const cFormationInfo* info = GetFormationInfo();
    if (s->TestFlag(kCarFlagTransferFront | kCarFlagTransferRear | kCarFlagHop)) s->SetFlag(kCarFlagTransferCancelled, true);
    if (s->TestFlag(kCarFlagHop | kCarFlagRerailing | kCarFlagCrash) ||
        s->TestFlag2(kCarFlag2JumpEntered | kCarFlag2JumpLift)) {
        // Starts from the present height, so the car does not jump; a swing at 1 with m_HopSwing 3
        // rises to 4 in half the change time.
        const f32 now = s->m_Swing.GetValue();
        s->m_Swing.Set(kEaseQuadOut, now, now + info->m_HopSwing, info->m_ChangeTime / 2.0f);
    }
    if (s->TestFlag(kCarFlagTransferFront)) {
        // Runs the blend back from where it stands, for example from 0.4 to 0, instead of snapping
        // the bogie to its old lane. MoveBogie clears the flags when it arrives.
        s->m_ChangeBlend[0].Set(kEaseLinear, s->m_ChangeBlend[0].GetValue(), 0.0f, info->m_ChangeTime);
    } else if (s->TestFlag(kCarFlagTransferRear)) {
        s->m_ChangeBlend[1].Set(kEaseLinear, s->m_ChangeBlend[1].GetValue(), 0.0f, info->m_ChangeTime);
    }
}

// Looks along the track without moving the car: the walks write into locals only. During a front
// transfer it walks both lanes and mixes the two points by the current blend, so the result lies
// between them.
Vector3D cTrainCar::GetPointAhead(f32 distance) {
    cCarState* s = GetState();
    const cBogieTrack& bogie = s->m_Track[0].m_Bogie[0];
    cRailPos reached;
    Vector3D at;
    f32 bank = 0.0f;
    WalkRails(bogie.m_FrontAxle + s->m_Track[2].m_Bogie[0].m_FrontAxle, bogie.m_FrontRailPos, distance, &reached, &at,
              &bank, kNoStep);
    if (s->TestFlag(kCarFlagTransferFront)) {
        const cBogieTrack& trace = s->m_Track[1].m_Bogie[0];
        Vector3D target;
        WalkRails(trace.m_FrontAxle, trace.m_FrontRailPos, distance, &reached, &target, &bank, kNoStep);
        at = at + (target - at) * s->m_ChangeBlend[0].GetValue();
    }
    return at;
}

// Starts moving bogie `b` to another lane; MoveBogies carries it out over the next frames. While
// the front bogie is still changing, any new request is ignored, for the rear bogie too. A
// negative `time` stands for the formation's change time, and `hop` counts for bogie 0 only.
void cTrainCar::StartRailTransfer(s32 b, Vector3D point, s32 rail, s32 lanePoint, bool hop, f32 time) {
    VANT_ASSERT(IsMainView(), "パラメーター取得位置を変更してください");
    VANT_ASSERT(b >= 0 && b < GetBogieCount(), "パラメーターが異常です");
    cCarState* s = GetState();
    if (s->TestFlag(kCarFlagTransferFront)) return;
    const cFormationInfo* info = GetFormationInfo();
    if (time < 0.0f) time = info->m_ChangeTime;
    s->m_ChangeBlend[b].Set(kEaseLinear, 0.0f, 1.0f, time);
    if (b == 0) {
        if (hop) {
            s->m_Swing.Set(kEaseQuadOut, 0.0f, info->m_HopSwing, info->m_ChangeTime / 2.0f);
            s->SetFlag(kCarFlagHop, true);
        }
        s->SetFlag(kCarFlagTransferFront, true);
    } else {
        s->SetFlag(kCarFlagTransferRear, true);
    }
    s->m_Track[2].Reset();
    // Only the front axle of the target is known here; MoveTrace works out its rear axle, centre
    // and bank on the first move.
    SetFront(&s->m_Track[1].m_Bogie[b], point, cRailPos(rail, lanePoint), 0.0f);
}

// Makes the arc flicker over a clock running from 0 to 3: mesh 0 shows in phase 0, mesh 1 in phase
// 2, and neither in phase 1.
void cTrainCar::UpdateArc(f32 step) {
    if (!IsMainView() || m_pArcActor == nullptr) return;
    cCarState* s = GetState();
    // As m_StepDistance grows with the frame time too, this is a speed limit: the arc needs a
    // speed of 2, or 1.5 with the heavy brake flag.
    f32 threshold = step * 2.0f;
    if (s->TestFlag2(kCarFlag2HeavyBrakeRail)) threshold *= 0.75f;
    if (s->m_StepDistance < threshold) {
        m_pArcActor->ResetTransform();
        m_pArcActor->UpdateTransform();
        return;
    }
    const s32 oldPhase = s32(s->m_ArcPhase);
    s->m_ArcPhase += step;
    if (s->m_ArcPhase > 3.0f) s->m_ArcPhase = 0.0f;
    m_pArcActor->ResetTransform();
    Engine::cHitRecord hit;
    // The extra part must touch a rail section for an arc to show; the hit point is where it is
    // placed.
    if (!RequireGame()->TestRailSection(m_pExtraActor, &hit)) {
        m_pArcActor->SetMeshVisible(0, false);
        m_pArcActor->SetMeshVisible(1, false);
    } else {
        m_pArcActor->SetTranslation(hit.m_Point);
        const s32 phase = s32(s->m_ArcPhase);
        // New sizes and angles are drawn only on entering a visible phase, so the arc keeps its
        // shape while it shows.
        if ((phase == 0 || phase == 2) && phase != oldPhase) {
            Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
            // About one arc in twenty is a large flash of 1 to 2 times the model size; the others
            // stay well below that.
            if (random->GetInt(0, 1000) > 950) {
                s->m_ArcScale.x = random->GetFloat(1.0f, 2.0f);
                s->m_ArcScale.y = random->GetFloat(1.0f, 2.0f);
                s->m_ArcScale.z = random->GetFloat(1.0f, 2.0f);
            } else {
                const bool heavy = s->TestFlag2(kCarFlag2HeavyBrakeRail);
                const f32 lo = heavy ? 0.5f : 0.05f;
                const f32 hi = heavy ? 0.8f : 0.2f;
                s->m_ArcScale.x = random->GetFloat(lo, hi);
                s->m_ArcScale.y = random->GetFloat(lo, hi);
                s->m_ArcScale.z = random->GetFloat(lo, hi);
            }
            // 0x10000 is a full turn, so the arc may point in any direction.
            s->m_ArcAngle[0] = random->GetInt(0, 0x10000);
            s->m_ArcAngle[1] = random->GetInt(0, 0x10000);
        }
        m_pArcActor->SetScale(s->m_ArcScale.x, s->m_ArcScale.y, s->m_ArcScale.z);
        m_pArcActor->Rotate2(s->m_ArcAngle[0]);
        m_pArcActor->Rotate6(s->m_ArcAngle[1]);
        m_pArcActor->SetMeshVisible(0, phase == 0);
        m_pArcActor->SetMeshVisible(1, phase == 2);
    }
    m_pArcActor->UpdateTransform();
}
