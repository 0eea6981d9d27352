// Changing to the neighbouring track. A step moves one bogie of one car over to the lane a
// probe finds beside it; the rear bogie's move asks the next car to follow, and the pose pass
// runs those requests, so the change runs down the formation. Cars with a single bogie first
// turn toward the side and hop; their next step takes them across or turns them back.
#include <cstring>

#include "Core/cVant_Game.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Train.h"

namespace {

constexpr f32 kTurnAngle = 85.5f;
constexpr f32 kTurnAngleShort = 55.5f;
constexpr f32 kMinChangeSpeed = 0.5f;

// The probe runs between two drift-marker bones the pose pass kept beside the bogie.
using cDriftBoneGetter = Engine::Math::Matrix (cTrainCar::*)(s32);

struct cChangeSide {
    u32 m_Running;
    u32 m_Opposite;
    u32 m_Request;
    f32 m_Sign;
    cDriftBoneGetter m_ProbeA;
    cDriftBoneGetter m_ProbeB;
};

constexpr cChangeSide kRight = {kCarFlagChangePlus,         kCarFlagChangeMinus,       kCarFlagChangeRequestPlus, 1.0f,
                                &cTrainCar::GetDriftBoneNR2, &cTrainCar::GetDriftBoneNL};
constexpr cChangeSide kLeft = {kCarFlagChangeMinus,         kCarFlagChangePlus,        kCarFlagChangeRequestMinus, -1.0f,
                               &cTrainCar::GetDriftBoneNL2, &cTrainCar::GetDriftBoneNR};

}  // namespace

bool cVant_Train::IsNamed(const char* name) const {
    return m_pInfo->m_pName != nullptr && std::strcmp(m_pInfo->m_pName, name) == 0;
}

f32 cVant_Train::TurnAngle(bool right) const {
    const f32 angle = IsNamed("DEKI") ? kTurnAngleShort : kTurnAngle;
    return right ? angle : -angle;
}

void cVant_Train::Turn(cCarState* state, f32 angle) { state->m_TurnYaw.Start(kEaseQuadInOut, angle, m_pInfo->m_ChangeTime * 0.8f); }

void cVant_Train::Hop(cCarState* state) {
    state->m_Swing.Set(kEaseQuadOut, 0.0f, m_pInfo->m_HopSwing, m_pInfo->m_ChangeTime / 2.0f);
}

bool cVant_Train::ChangeTrackRight(s32 car, s32) { return ChangeTrack(car, true); }
bool cVant_Train::ChangeTrackLeft(s32 car, s32) { return ChangeTrack(car, false); }

bool cVant_Train::ChangeTrack(s32 k, bool right) {
    const cChangeSide& side = right ? kRight : kLeft;
    cTrainCar* car = GetCar(k);
    cCarState* state = car->GetState();
    if (m_pState->m_Speed <= kMinChangeSpeed) return false;
    if (state->TestFlag(kCarFlagTransferFront | kCarFlagTransferRear | kCarFlagHop)) return false;
    if (IsNamed("H2300")) return right ? ToggleLeanRight() : ToggleLeanLeft();

    const bool single = m_pInfo->m_BogieCount == 1;
    if (single && state->TestFlag(side.m_Opposite)) {
        state->SetFlag(side.m_Opposite | kCarFlagStraddle, false);
        Turn(state, 0.0f);
        return false;
    }
    s32 b = state->TestFlag(kCarFlagStraddle) && state->TestFlag(side.m_Running) ? 1 : 0;
    if (b >= m_pInfo->m_BogieCount) b = m_pInfo->m_BogieCount - 1;
    if (b < 0) b = 0;
    if (single && !state->TestFlag(side.m_Running)) {
        // The first step only turns the car toward the side.
        state->SetFlag(side.m_Running, true);
        Turn(state, TurnAngle(right));
        Hop(state);
        SetStateFlag(kTrainFlagEmergency, true);
        return true;
    }

    const Engine::Math::Vector3D a = (car->*side.m_ProbeA)(b).GetTranslation();
    const Engine::Math::Vector3D c = (car->*side.m_ProbeB)(b).GetTranslation();
    Engine::ISceneActor* marker = car->GetDriftActor();
    if (marker && car->GetBogieActor(b)) car->PlaceDriftActor(b);
    Engine::cHitRecord hit{};
    s32 rail = -1;
    s32 lanePoint = -1;
    const s32 from = state->m_Track[0].m_Bogie[b].m_FrontRailPos.m_nRail;
    const bool found = m_pGame != nullptr && marker != nullptr &&
                       m_pGame->PickRailNear(k, from, marker, a, c, &hit, &rail, &lanePoint);
    if (found) {
        if (!single) {
            if (b == 0) {
                state->SetFlag(side.m_Running, true);
            } else if (k < m_nCarCount - 1) {
                GetCar(k + 1)->SetFlag(side.m_Request, true);
            }
        } else {
            state->SetFlag(side.m_Running, true);
            Turn(state, TurnAngle(right));
        }
        const bool hop = k == 0 && b == 0;
        const f32 time = hop ? m_pInfo->m_ChangeTime : m_pInfo->m_ChangeTime * 0.8f;
        car->StartRailTransfer(b, hit.m_Point, rail, lanePoint, hop, time);
        return true;
    }
    if (!single) return false;
    // Nothing beside the single-bogie car: it turns back and stays on its track.
    state->SetFlag(kCarFlagStraddle | kCarFlagChangePlus | kCarFlagChangeMinus, false);
    Turn(state, 0.0f);
    Hop(state);
    SetStateFlag(kTrainFlagEmergency, true);
    return true;
}

bool cVant_Train::ChangeTrackCommand(s32 direction) {
    cCarState* state = GetCar(0)->GetState();
    if (direction > 0) {
        state->SetFlag(kCarFlagChangePlus, true);
        Turn(state, TurnAngle(true));
    } else if (direction < 0) {
        state->SetFlag(kCarFlagChangeMinus, true);
        Turn(state, TurnAngle(false));
    } else {
        state->SetFlag(kCarFlagStraddle | kCarFlagChangePlus | kCarFlagChangeMinus, false);
        Turn(state, 0.0f);
    }
    Hop(state);
    SetStateFlag(kTrainFlagEmergency, true);
    return true;
}

bool cVant_Train::ToggleLeanRight() {
    if (TestStateFlag(kTrainFlagLeanMinus)) {
        SetStateFlag(kTrainFlagLeanMinus, false);
    } else if (TestStateFlag(kTrainFlagLeanPlus)) {
        SetStateFlag(kTrainFlagLeanPlus, false);
    } else {
        SetStateFlag(kTrainFlagLeanPlus, true);
    }
    return true;
}

bool cVant_Train::ToggleLeanLeft() {
    if (TestStateFlag(kTrainFlagLeanPlus)) {
        SetStateFlag(kTrainFlagLeanPlus, false);
    } else if (TestStateFlag(kTrainFlagLeanMinus)) {
        SetStateFlag(kTrainFlagLeanMinus, false);
    } else {
        SetStateFlag(kTrainFlagLeanMinus, true);
    }
    return true;
}
