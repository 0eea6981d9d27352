#include "vant/cCPUTrain.h"

#include <cstddef>
#include <new>

#include "Core/Assert.h"
#include "Tween.h"
#include "vant/cReplay.h"
#include "vant/cVant_Mgr.h"

// Every step is single-precision arithmetic in the order written: the learnt limits and the
// replays depend on the exact values.

namespace {

using Assert::kBuildFailed;
using Assert::kBadParameter;

enum : s32 {
    kParamNear = 0,
    kParamFar = 1,
    kParamUpperKmh = 2,
    kParamLowerKmh = 3,
};

// The one mode the over-speed rule spares, and that turns itself into mode 5 once far enough
// ahead of train 0.
constexpr s32 kModeLead = 4;
constexpr s32 kModeAfterLead = 5;

f32 Distance(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    return FastSqrt((a - b).LengthSq());
}

// The rail under car 0's front bogie; negative while the head car stands on none.
s32 HeadRail(cTrainState* state) { return state->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail; }

}  // namespace

cCPUTrain::cCPUTrain(cVant_Mgr* manager)
    : m_pManager(manager), m_nTrainCount(0), m_pRoutes(nullptr), m_pDriveStates(nullptr) {}

cCPUTrain::~cCPUTrain() {
    // The route array itself goes too, not only its points.
    delete[] m_pRoutes;
    m_pRoutes = nullptr;
    delete[] m_pDriveStates;
    m_pDriveStates = nullptr;
}

void cCPUTrain::Init() {
    VANT_ASSERT(m_pRoutes == nullptr && m_pDriveStates == nullptr, "既に実体があります");
    const s32 count = m_pManager->GetTrainCount();
    VANT_ASSERT(count >= 1, kBuildFailed);
    m_pRoutes = new (std::nothrow) cCPURoute[std::size_t(count)];
    VANT_ASSERT(m_pRoutes != nullptr, kBuildFailed);
    m_pDriveStates = new (std::nothrow) cCPUDriveState[std::size_t(count)];
    VANT_ASSERT(m_pDriveStates != nullptr, kBuildFailed);
    m_nTrainCount = count;
    for (s32 i = 0; i < count; ++i) {
        m_pDriveStates[i].Reset();
    }
}

void cCPUTrain::CreateRoute(s32 train, s32 count) {
    // The file's count is a signed 16-bit value; anything outside it is no route.
    VANT_ASSERT(count >= 1 && count <= 0x7FFF, kBadParameter);
    GetRoute(train)->Create(s16(count));
}

cCPURoute* cCPUTrain::GetRoute(s32 train) {
    VANT_ASSERT(m_pRoutes != nullptr, kBuildFailed);
    VANT_ASSERT(train >= 0 && train < m_nTrainCount, "エラー");
    return &m_pRoutes[train];
}

cCPUDriveState* cCPUTrain::GetDriveState(s32 train) {
    VANT_ASSERT(m_pDriveStates != nullptr, kBuildFailed);
    VANT_ASSERT(train >= 0 && train < m_nTrainCount, kBadParameter);
    return &m_pDriveStates[train];
}

s32 cCPUTrain::GetRoutePointCount(s32 train) { return GetRoute(train)->GetCount(); }

cCPURoutePoint* cCPUTrain::GetRoutePoint(s32 train, s32 k) { return GetRoute(train)->GetPoint(k); }

void cCPUTrain::ReleaseRoutes() {
    for (s32 i = 0; m_pRoutes != nullptr && i < m_nTrainCount; ++i) {
        m_pRoutes[i].Release();
    }
}

// ---- the decision ----

void cCPUTrain::Drive(s32 train, f32 dt) {
    cTrainState* state = m_pManager->GetTrainState(train);
    cCpuBehaviour* cpu = &state->m_Cpu;
    if (cpu->m_Param[kParamNear] <= 0.0f) {
        return;  // no behaviour yet: the train keeps its speed and records nothing
    }
    cCPUDriveState* last = GetDriveState(train);
    const cDistances d = MeasureToTrain0(train, state);
    const f32 v = state->m_Speed * state->m_SpeedFactor;
    const f32 vk = v * 60.0f / 1.11f;

    cCPURoute* route = GetRoute(train);
    route->Advance(HeadRail(state));
    cCPURoutePoint* point = route->GetCurrentPoint();
    const f32 limit = point->GetLimit();
    // Where a car first leaves the rails, the point learns the speed it happened at; a later,
    // slower derailment there lowers it again, a faster one never raises it.
    const u32 derailed = kTrainFlagHeadDerailed | kTrainFlagCarDerailed;
    if (!last->m_State.TestFlag(derailed) && state->TestFlag(derailed) && (limit < 0.0f || limit > v)) {
        point->SetLimit(v);
    }

    u32 cmd = RouteCommand(route, limit, v);
    f32 fallBackKmh = 0.0f;
    if (cpu->TestFlag(kCpuFlagPacing)) {
        fallBackKmh = cpu->m_Param[kParamLowerKmh];
        cmd = (cmd | kCpuCmdPower) & ~u32(kCpuCmdBrake);
        cmd = PaceCommand(cpu, cmd, d, vk);
    }
    if (state->m_DriveKind == cVant_Mgr::kDriveCpu && cpu->m_Mode != kModeLead && vk > cpu->m_Param[kParamUpperKmh]) {
        cmd = (cmd & ~u32(kCpuCmdPower | kCpuCmdCatchUp)) | kCpuCmdFallBack;
    }

    cpu->m_DecisionTimer -= dt;
    if (cpu->m_DecisionTimer > 0.0f) {
        cmd = last->m_nBits;  // the last decision stays in force
    } else {
        cpu->m_DecisionTimer = kDecisionTime;
    }
    if (m_pManager->TestFlag(kStateReplayPlaying)) {
        cReplay* replay = m_pManager->GetReplay();
        VANT_ASSERT(replay != nullptr, "ポインタがNULLです");
        u32 pushed = 0, released = 0;
        replay->GetTrainInput(u8(train), &pushed, &cmd, &released);
    }

    Actuate(train, dt, cmd, last->m_nBits, *cpu, fallBackKmh);
    last->m_nBits = cmd;
    last->m_State = *state;
    if (m_pManager->TestFlag(kStateReplayRecording)) {
        m_pManager->GetInputRecord(train)->m_nHeld = cmd;
    }
}

// Distances from the train's head car to train 0's head and rear. Train 0 itself, and a train
// driven by a player, measure nothing: both stay 0 and no pacing rule applies.
cCPUTrain::cDistances cCPUTrain::MeasureToTrain0(s32 train, cTrainState* state) {
    cDistances d{0.0f, 0.0f};
    if (train <= 0 || train < m_pManager->GetPlayerCount()) {
        return d;
    }
    const Engine::Math::Vector3D head = state->GetCarRailPos(0)->m_Position;
    cTrainState* leader = m_pManager->GetTrainState(0);
    if (m_pManager->GetFormationInfo(0)->m_BogieCount < 2) {
        // Single-bogie formations: the "TOP" point of the head car and the "LAST" point of the
        // last car (the pose writes "LAST" on the last car only).
        const cCarState* front = leader->GetCarState(0);
        const cCarState* rear = leader->GetCarState(leader->m_CarCount - 1);
        d.m_fFront = Distance(head, front->m_HeadMatrix[kTopMatrix].GetTranslation());
        d.m_fRear = Distance(head, rear->m_TailMatrix[kLastMatrix].GetTranslation());
    } else {
        d.m_fFront = Distance(head, leader->GetCarRailPos(0)->m_Position);
        d.m_fRear = Distance(head, leader->GetLastCarRailPos()->m_Position);
    }
    return d;
}

// The route's command: power where the train's point has no limit, brake when one of the
// points it looks at (its own and the next three; past the end the last) limits below its
// speed, otherwise keep the speed. A limit of 0.0 counts as a limit.
u32 cCPUTrain::RouteCommand(cCPURoute* route, f32 limit, f32 v) {
    u32 cmd = 0;
    for (s32 k = 0; k < kLookAhead; ++k) {
        const f32 ahead = route->GetPointAhead(k)->GetLimit();
        if (ahead >= 0.0f && ahead < v) {
            cmd |= kCpuCmdBrake;
        }
    }
    if (!(cmd & kCpuCmdBrake) && limit < 0.0f) {
        cmd |= kCpuCmdPower;
    } else if (v > limit) {
        cmd |= kCpuCmdBrake;
    }
    return cmd;
}

// The pacing rule of the behaviour's mode, from where the train runs against train 0 (ahead:
// its rear is farther than its head), the distance to train 0's head against near and far, and
// the speed against the upper speed. Equal distances leave the command alone.
u32 cCPUTrain::PaceCommand(cCpuBehaviour* cpu, u32 cmd, const cDistances& d, f32 vk) {
    const f32 df = d.m_fFront;
    const f32 nearD = cpu->m_Param[kParamNear];
    const f32 farD = cpu->m_Param[kParamFar];
    const bool overUpper = vk > cpu->m_Param[kParamUpperKmh];
    const bool ahead = d.m_fRear > d.m_fFront;
    const bool behind = d.m_fRear < d.m_fFront;
    if (!ahead && !behind) {
        return cmd;
    }
    // Mode 3 behind train 0, and mode 4 behind it.
    auto closeIn = [&] {
        if (df < nearD) cmd |= kCpuCmdFallBack;
        if (overUpper) cmd &= ~u32(kCpuCmdPower);
        if (df > farD) cmd |= kCpuCmdCatchUp;
    };
    switch (cpu->m_Mode) {
        case 1:
        case 5:
            if (behind) {
                cmd |= kCpuCmdCatchUp;
                break;
            }
            if (df > nearD) {
                if (overUpper) cmd &= ~u32(kCpuCmdPower);
                if (df > farD) cmd |= kCpuCmdFallBack;
            }
            if (df < nearD) cmd |= kCpuCmdCatchUp;
            break;
        case 2:
            if (behind) {
                if (df > farD) cmd |= kCpuCmdCatchUp;
                break;
            }
            if (df > nearD) {
                if (overUpper) cmd &= ~u32(kCpuCmdPower);
                if (df > farD) cmd |= kCpuCmdFallBack;
            } else {
                cmd |= kCpuCmdCatchUp;
            }
            break;
        case 3:
            if (behind) {
                closeIn();
                break;
            }
            cmd |= kCpuCmdFallBack;
            break;
        case 4:
            if (behind) {
                closeIn();
                break;
            }
            if (df >= kModeSwitchAhead) {
                cpu->m_Mode = kModeAfterLead;
                break;
            }
            if (df < nearD) cmd |= kCpuCmdFallBack;
            if (overUpper) cmd &= ~u32(kCpuCmdPower);
            break;
        default:
            break;
    }
    return cmd;
}

// Power (the fixed step), else brake, else the release of the previous decision's brake; then
// catch up, else fall back.
void cCPUTrain::Actuate(s32 train, f32 dt, u32 cmd, u32 previous, const cCpuBehaviour& cpu, f32 fallBackKmh) {
    if (cmd & kCpuCmdPower) {
        m_pManager->PowerStep(train, kPowerStep);
    } else if (cmd & kCpuCmdBrake) {
        m_pManager->BrakeStep(train, dt, 0.0f);
    } else if (previous & kCpuCmdBrake) {
        m_pManager->ReleaseBrake(train, dt, false);
    }
    if (cmd & kCpuCmdCatchUp) {
        m_pManager->AccelerateTo(train, dt, cpu.m_Param[kParamUpperKmh]);
    } else if (cmd & kCpuCmdFallBack) {
        m_pManager->DecelerateTo(train, dt, fallBackKmh);
    }
}
