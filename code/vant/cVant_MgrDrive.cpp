// The drive model: one frame's command of a train (power, service brake, emergency brake, coast,
// brake release, the CPU driver's catch-up and fall-back) turned into its new notch and speed,
// with the constants of its train type and the flags of the rail under its head car.
//
// Speeds are internal units per time unit. Every step is single-precision arithmetic evaluated
// in the order written: replays and the CPU driver's learnt limits depend on the exact values,
// so this file is compiled without contraction into fused multiply-adds.
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "vant/cPlayerInput.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;

constexpr f32 kCoastLoss = 0.00001f;         // speed lost per time unit while coasting
constexpr f32 kStrongBrakeAfter = 30.0f;     // continuous service braking switches to the strong rate
constexpr s8 kBrakeNotchService = 4;
constexpr s8 kBrakeNotchEmergency = 5;
constexpr s32 kBrakeReleaseSound = 9;        // 9..11: "BREAKE_OUT00.wav" .. "BREAKE_OUT02.wav"
constexpr s32 kCompressorStream = 1;
constexpr f32 kCompressorStartPressure = 3.0f;

// The rail under car 0's front bogie; negative while the head car stands on none.
s32 LeadBogieRail(cTrainState* state) { return state->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail; }

// The head car's position, where the brake sounds play.
Engine::Math::Vector3D HeadPosition(cTrainState* state) { return state->GetCarRailPos(0)->m_Position; }

// The automatic notch stepping while powering: one notch up per frame while
// base − speed × slope falls below the next notch's value; from the top notch one down when it
// rises above the top notch's value. Middle notches never step down.
void StepNotch(cTrainState* state, cFormationInfo* info) {
    const f32 x = info->m_NotchBase - state->m_Speed * info->m_NotchSlope;
    if (state->m_Notch < info->m_NotchCount) {
        if (x < info->GetNotch(state->m_Notch + 1)->m_fValue) {
            ++state->m_Notch;
        }
    } else if (state->m_Notch > 1) {
        if (x > info->GetNotch(state->m_Notch)->m_fValue) {
            --state->m_Notch;
        }
    }
}

// Acceleration toward the notch speed, fading linearly to nothing at it; the power gauge
// blends between the empty- and full-gauge rates.
void Accelerate(cTrainState* state, cFormationInfo* info, f32 notchSpeed, f32 dt) {
    const f32 a = (info->m_AccelFull - info->m_AccelEmpty) * state->m_PowerGauge / info->m_GaugeFull +
                  info->m_AccelEmpty;
    f32 r = 1.0f - state->m_Speed / notchSpeed;
    if (r < 0.0f) r = 0.0f;
    if (r > 1.0f) r = 1.0f;
    state->m_Speed = state->m_Speed + a * r * dt;
}

}  // namespace

// ---- per frame ----

void cVant_Mgr::Update(f32 dt) {
    VANT_ASSERT(m_pPlayerInput != nullptr, "ポインタがNULLです");
    m_pPlayerInput->Update(dt, GetReplay());
    if (!TestFlag(kStateReplayRecording)) {
        return;
    }
    for (s32 i = 0; i < m_nPlayerCount; ++i) {
        cInputRecord* record = GetInputRecord(i);
        record->m_nPushed = cGlobalAccess::GetButtonBits(kButtonPushed, i);
        record->m_nHeld = cGlobalAccess::GetButtonBits(kButtonHeld, i);
        record->m_nReleased = cGlobalAccess::GetButtonBits(kButtonReleased, i);
    }
}

// ---- drive steps ----

void cVant_Mgr::PowerStep(s32 train, f32 dt) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    VANT_ASSERT(state->m_Notch >= 0, kBadParameter);
    state->m_BrakeNotch = 0;
    if (state->TestFlag(kTrainFlagStopped)) {
        state->m_Speed = 0.0f;
        state->m_SpeedFactor = 0.0f;
        return;
    }
    StepNotch(state, info);
    const f32 notchSpeed = info->GetNotch(state->m_Notch)->m_fSpeed;
    if (notchSpeed > state->m_Speed) {
        if (!state->TestFlag(kTrainFlagNoTraction)) {
            Accelerate(state, info, notchSpeed, dt);
        }
        ApplyDerailDrag(state, info, dt);
    }
    if (state->m_DriveKind == kDriveHuman && state->m_Speed > info->GetTopSpeed()) {
        state->m_Speed = info->GetTopSpeed();  // CPU trains have no top speed here
    }
    if (state->m_Speed < 0.0f) {
        state->m_Speed = 0.0f;
    }
}

// The derailment drag of the power step. A train at or above the derailed floor speed is held
// there; one that reaches 0 while derailed stops for good. On a heavy-brake rail the drag counts
// twice; a fast rail raises the floor to 1.5 times its speed.
void cVant_Mgr::ApplyDerailDrag(cTrainState* state, cFormationInfo* info, f32 dt) {
    const s32 rail = LeadBogieRail(state);
    const u32 railFlags = rail >= 0 ? RequireMapData()->GetRail(rail)->m_nFlags : 0;
    const f32 k = (railFlags & kRailHeavyBrake) ? 2.0f : 1.0f;
    const f32 before = state->m_Speed;
    if (state->TestFlag(kTrainFlagHeadDerailed)) {
        state->m_Speed = state->m_Speed - info->m_HeadDerailDrag * dt * k;
    }
    if (state->TestFlag(kTrainFlagCarDerailed)) {
        state->m_Speed = state->m_Speed - f32(state->m_DerailedCars) * info->m_CarDerailDrag * dt * k;
    }
    if (state->m_CarCount > 1 && state->m_DerailedCars >= state->m_CarCount - 1) {
        state->m_Speed = state->m_Speed - 2.0f * info->m_HeadDerailDrag * dt;
    }
    if (rail >= 0) {
        const f32 floor =
            (railFlags & kRailFast) ? info->m_DerailFloorSpeed * 1.5f : info->m_DerailFloorSpeed;
        if (before >= floor && state->m_Speed < floor) {
            state->m_Speed = floor;
        }
    }
    if (state->m_Speed <= 0.0f && state->TestFlag(kTrainFlagHeadDerailed | kTrainFlagCarDerailed)) {
        state->SetFlag(kTrainFlagStopped, true);
    }
}

void cVant_Mgr::BrakeStep(s32 train, f32 dt, f32 floor) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    VANT_ASSERT(state->m_BrakeNotch >= 0, kBadParameter);
    state->m_Notch = 0;
    if (state->m_DriveKind == kDriveHuman) {
        state->m_BrakeNotch = kBrakeNotchService;
    }
    // A CPU train's brake notch stays 0: its service brake lights the lamps but takes no speed off.
    const f32 ratio = f32(state->m_BrakeNotch) * 0.25f;
    if (state->m_Speed != 0.0f) {
        state->SetFlag(kTrainFlagBrake, true);
    }
    state->m_BrakeTime = state->m_BrakeTime + dt;
    if (state->m_BrakeTime < kStrongBrakeAfter) {
        state->m_Speed = state->m_Speed - info->m_BrakeWeak * dt * ratio;
    } else {
        state->m_Speed = state->m_Speed - info->m_BrakeStrong * dt * ratio;
    }
    if (state->m_Speed < floor) {
        state->m_Speed = floor;
    }
}

void cVant_Mgr::EmergencyBrakeStep(s32 train, f32 dt) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    state->m_Notch = 0;
    if (state->m_DriveKind == kDriveHuman) {
        state->m_BrakeNotch = kBrakeNotchEmergency;
    }
    if (state->m_Speed != 0.0f) {
        state->SetFlag(kTrainFlagBrake | kTrainFlagEmergency, true);
    }
    state->m_Speed = state->m_Speed - info->m_BrakeEmergency * dt;
    if (state->m_Speed < 0.0f) {
        state->m_Speed = 0.0f;
    }
}

void cVant_Mgr::CoastStep(s32 train, f32 dt) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    state->m_Notch = 0;
    // The speed before this frame's losses: a derailed train coasting at the floor speed stays
    // there instead of sinking below it by the rolling loss and then on to a stop.
    const f32 before = state->m_Speed;
    state->m_Speed = state->m_Speed - kCoastLoss * dt;
    if (state->TestFlag(kTrainFlagHeadDerailed)) {
        state->m_Speed = state->m_Speed - info->m_HeadDerailDrag * dt;
    }
    if (state->TestFlag(kTrainFlagCarDerailed)) {
        state->m_Speed = state->m_Speed - f32(state->m_DerailedCars) * info->m_CarDerailDrag * dt;
    }
    if (state->TestFlag(kTrainFlagHeadDerailed | kTrainFlagCarDerailed) && before >= info->m_DerailFloorSpeed &&
        state->m_Speed < info->m_DerailFloorSpeed) {
        state->m_Speed = info->m_DerailFloorSpeed;
    }
    if (state->m_Speed < 0.0f) {
        state->m_Speed = 0.0f;
    }
}

void cVant_Mgr::ReleaseBrake(s32 train, f32, bool strong) {
    cTrainState* state = GetTrainState(train);
    state->SetFlag(kTrainFlagBrake, false);
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    // The sound is drawn before the pressure loss: replays rely on the order of the draws.
    const s32 sound = kBrakeReleaseSound + random->GetInt(0, 2);
    PlayTrainSE3D(HeadPosition(state), train, sound, 100.0f, 0.0f);
    if (state->m_DriveKind == kDriveHuman) {
        state->m_BrakeNotch = 0;
    }
    const f32 times = strong ? 3.0f : 1.0f;
    state->m_BrakePressure = state->m_BrakePressure - (random->GetFloat(50.0f, 80.0f) + 50.0f) * times;
    if (state->m_BrakePressure < 0.0f) {
        state->m_BrakePressure = 0.0f;
    }
    // The compressor starts once per refill; the formation's sound step refills and stops it.
    if (state->m_BrakePressure <= kCompressorStartPressure && state->m_CompressorLatch == 0) {
        state->m_CompressorLatch = 1;
        PlayTrainStream3D(HeadPosition(state), train, kCompressorStream, 100.0f, 0.0f);
    }
}

// ---- the CPU driver's commands ----

void cVant_Mgr::AccelerateTo(s32 train, f32 dt, f32 kmh) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    const f32 target = KmhToInternal(kmh);
    state->m_Speed = state->m_Speed + info->m_AccelFull / 2.0f * dt;
    if (state->m_Speed > target) {
        state->m_Speed = target;  // a train already faster drops to the target at once
    }
}

void cVant_Mgr::DecelerateTo(s32 train, f32 dt, f32 kmh) {
    cTrainState* state = GetTrainState(train);
    cFormationInfo* info = GetFormationInfo(train);
    const f32 target = KmhToInternal(kmh);
    state->m_Speed = state->m_Speed - info->m_BrakeWeak * dt;
    if (state->m_Speed < target) {
        state->m_Speed = target;
    }
}

// ---- the story scripts' commands ----

void cVant_Mgr::SetSpeed(s32 train, f32 speed) {
    cTrainState* state = GetTrainState(train);
    state->m_Speed = speed;
    state->m_SpeedFactor = 1.0f;
}

void cVant_Mgr::SetTrainFlag(s32 train, u32 bits, bool on) {
    cTrainState* state = GetTrainState(train);
    state->SetFlag(bits, on);
    if ((bits & kTrainFlagSmoothing) == 0) {
        return;
    }
    // Setting or clearing smoothing mode alike starts every car's long run-down.
    for (s32 car = 0; car < state->m_CarCount; ++car) {
        state->GetCarState(car)->StartSmoothing(false);
    }
}
