// The commands that steer a comic script: its end, waits for a button, frames or the
// real-time clock, labels and jumps, blocks on race facts, script counters and chance, and the
// wait-until commands that watch the trains with a time-out.
#include "Core/Assert.h"
#include "Core/ComicCodes.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScript.h"
#include "GlobalAccess.h"
#include "Tween.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kButtonsHeld = 1;
constexpr s32 kFlowButtonsPushed = 2;
constexpr u32 kDecideButton = 0x10;  // mapped button 0
constexpr s32 kCounterCount = 3;

// Car flags: straddling two tracks, a track change to one side or the other; crash and
// derailed to one side or the other. Train flags: the body leans to one side or the other.
constexpr u32 kCarStraddle = 0x8;
constexpr u32 kCarChangeA = 0x10;
constexpr u32 kCarChangeB = 0x20;
constexpr u32 kCarDerailed = 0x40300000;
constexpr u32 kTrainLean = 0x40000 | 0x80000;
constexpr s32 kEmergencyNotch = 4;

const char kBadTrain[] = "パラメーターが以上です";
const char kNoPlayer[] = "プレイヤーがいません";

f32 Distance(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 dz = b.z - a.z;
    return FastSqrt(dx * dx + dy * dy + dz * dz);
}

// km/h in the internal speed unit (per frame), compared in double without rounding to f32.
f64 KmhThreshold(f32 kmh) { return f64(kmh) / 60.0 * f64(1.11f); }

cComicRaceQuery& Race() { return *cComicRaceQuery::Get(); }

}  // namespace

u8 cComicScript::Advance() {
    Next();
    return 0;
}

s32 cComicScript::SearchForward(s32 start, std::initializer_list<s16> codes, bool withId, f32 id) {
    const s32 count = m_pData->GetCommandCount();
    for (s32 i = start;; ++i) {
        VANT_ASSERT(i < count, "終端が無いかも");
        VANT_ASSERT(i < kSearchLimit, "途中で抜けるはず");
        const COMIC_CMD& cmd = Command(i);
        bool match = false;
        for (s16 code : codes) match = match || cmd.GetCode() == code;
        if (match && withId) match = cmd.GetOperand(0) == id;
        if (match) {
            m_CmdNo = i;
            return i;
        }
        Next();
    }
}

void cComicScript::GotoLabel(f32 label) { GotoCommand(ComicCode::Label, &label, 1); }

// End, waits and the skip window ------------------------------------------------------------

u8 cComicScript::CmdEnd(const COMIC_CMD&, f32) {
    // The script ends once its music has stopped; until then it waits.
    if (IsBgmIdle()) SetFlag(COMIC_FLG_END, 1);
    return 1;
}

u8 cComicScript::CmdWaitButton(const COMIC_CMD&, f32) {
    if (cGlobalAccess::GetButtonBits(kFlowButtonsPushed, 0) & kDecideButton) Next();
    return 1;
}

u8 cComicScript::CmdWaitFrames(const COMIC_CMD& cmd, f32) {
    m_Camera.StartWait(cmd.GetOperand(0));
    return m_Camera.IsWaitDone() ? Advance() : 1;
}

u8 cComicScript::CmdSkipTarget(const COMIC_CMD&, f32) {
    AllowSkip(0);
    return Advance();
}

u8 cComicScript::CmdAllowSkip(const COMIC_CMD& cmd, f32) {
    AllowSkip(cmd.GetIntOperand(0));
    return Advance();
}

u8 cComicScript::CmdMarker(const COMIC_CMD&, f32) { return Advance(); }

u8 cComicScript::CmdResetClock(const COMIC_CMD&, f32) {
    ResetRealTime();
    return Advance();
}

u8 cComicScript::CmdWaitClock(const COMIC_CMD& cmd, f32) {
    return GetRealTime() >= cmd.GetOperand(0) ? Advance() : 1;
}

u8 cComicScript::CmdNotify(const COMIC_CMD&, f32) {
    SetFlag(COMIC_FLG_NOTIFY, 1);
    return Advance();
}

// Wait-until with time-out ------------------------------------------------------------------

u8 cComicScript::CmdWaitUntil(const COMIC_CMD& cmd, f32 step) {
    const cComicWaitUntil* wait = FindComicWaitUntil(cmd.GetCode());
    // An advance or a jump leaves the timer at 0, so the first run loads the time-out.
    if (m_WaitTimer <= 0.0f) m_WaitTimer = cmd.GetOperand(wait->m_nTimeoutOperand);
    // A time-out of 0 or less runs out at once, without a test.
    if (m_WaitTimer > 0.0f) {
        m_WaitTimer -= step;
        // Tested after the timer is lowered: a condition that holds as the time runs out counts.
        if (TestWaitCondition(cmd)) return Advance();
        if (m_WaitTimer > 0.0f) return 1;
    }
    SearchForward(m_CmdNo, {wait->m_nEndCode}, true, cmd.GetOperand(wait->m_nIdOperand));
    return 0;
}

bool cComicScript::TestWaitCondition(const COMIC_CMD& cmd) {
    switch (cmd.GetCode()) {
        case ComicCode::WaitCpuNear:
            return IsCpuNear(cmd.GetOperand(0));
        case ComicCode::WaitCpuOrder:
            return IsCpuOrder(cmd.GetIntOperand(0));
        case ComicCode::WaitPlayerAction:
            return IsPlayerAction(cmd.GetIntOperand(0));
        case ComicCode::WaitDerail:
            return IsDerailed(cmd.GetIntOperand(1), cmd.GetIntOperand(2));
        case ComicCode::WaitSpeed:
            return IsSpeedOver(cmd.GetIntOperand(1), cmd.GetOperand(2));
        case ComicCode::WaitEmergencyBrake: {
            const s32 train = cmd.GetIntOperand(0);
            VANT_ASSERT(train >= 0 && train < m_pGameMgr->GetTrainCount(), kBadTrain);
            return Race().GetBrakeNotch(m_pGameMgr, train) > kEmergencyNotch;
        }
        case ComicCode::WaitTrackChange: {
            const s32 train = cmd.GetIntOperand(0);
            VANT_ASSERT(train >= 0 && train < m_pGameMgr->GetTrainCount(), kBadTrain);
            return Race().TestCarFlag(m_pGameMgr, train, 0, kCarStraddle | kCarChangeA | kCarChangeB);
        }
        case ComicCode::WaitOnRail:
            return IsOnRail(cmd.GetIntOperand(0), cmd.GetIntOperand(1), cmd.GetIntOperand(2));
        default:  // WaitOnRailAny
            return IsOnRail(cmd.GetIntOperand(0), cmd.GetIntOperand(1), -1);
    }
}

// Blocks ------------------------------------------------------------------------------------

u8 cComicScript::CmdIfGoalTrain(const COMIC_CMD& cmd, f32) {
    if (m_pGameMgr->GetGoalTrain() == cmd.GetIntOperand(0)) return Advance();
    SearchForward(m_CmdNo, {ComicCode::EndIfGoalTrain}, true, cmd.GetOperand(1));
    return 0;
}

u8 cComicScript::CmdIfPlayTime(const COMIC_CMD& cmd, f32) {
    if (IsPlayTimeWithin(cmd.GetOperand(0))) return Advance();
    SearchForward(m_CmdNo, {ComicCode::EndIfPlayTime}, false, 0.0f);
    return 0;
}

u8 cComicScript::CmdAddCounter(const COMIC_CMD& cmd, f32) {
    m_pGameMgr->AddCounter(cmd.GetIntOperand(0), cmd.GetIntOperand(1));
    return Advance();
}

// The sections of one counter share its index as their id. A section that does not hold
// jumps to the next marker of the same id; a section that ran is followed by the next one
// whenever that one's marker lets it through.
u8 cComicScript::CmdIfCounter(const COMIC_CMD& cmd, f32) {
    if (m_pGameMgr->IsCounterAtLeast(cmd.GetIntOperand(0), cmd.GetIntOperand(1))) return Advance();
    SearchForward(m_CmdNo, {ComicCode::ElseCounter, ComicCode::ElseIfCounter, ComicCode::EndIfCounter}, true,
                  cmd.GetOperand(0));
    return 0;
}

u8 cComicScript::CmdElseIfCounter(const COMIC_CMD& cmd, f32) {
    if (m_pGameMgr->IsCounterAtLeast(cmd.GetIntOperand(0), cmd.GetIntOperand(1))) return Advance();
    // From the command after it, so that it does not find itself.
    SearchForward(m_CmdNo + 1, {ComicCode::ElseCounter, ComicCode::ElseIfCounter, ComicCode::EndIfCounter}, true,
                  cmd.GetOperand(0));
    return 0;
}

u8 cComicScript::CmdEndIfCounter(const COMIC_CMD& cmd, f32) {
    const s32 id = cmd.GetIntOperand(0);
    VANT_ASSERT(id >= 0 && id < kCounterCount, "エラー");
    return Advance();
}

u8 cComicScript::CmdRandomIf(const COMIC_CMD& cmd, f32) {
    // The first branch is taken for 51 of the 101 values.
    if (cGlobalAccess::GetRandom()->GetInt(0, 100) >= 50) return Advance();
    const s32 marker = SearchForward(m_CmdNo, {ComicCode::RandomElse, ComicCode::RandomEnd}, true, cmd.GetOperand(0));
    m_CmdNo = marker + 1;
    return 0;
}

u8 cComicScript::CmdRandomElse(const COMIC_CMD& cmd, f32) {
    SearchForward(m_CmdNo, {ComicCode::RandomEnd}, true, cmd.GetOperand(0));
    return 0;
}

// Labels and jumps --------------------------------------------------------------------------

u8 cComicScript::CmdGoto(const COMIC_CMD& cmd, f32) {
    GotoLabel(cmd.GetOperand(0));
    return 0;
}

u8 cComicScript::CmdGotoByFormation(const COMIC_CMD& cmd, f32) {
    const bool same = m_pGameMgr->GetFormationIndex(cmd.GetIntOperand(0)) == cmd.GetIntOperand(1);
    GotoLabel(cmd.GetOperand(same ? 2 : 3));
    return 0;
}

u8 cComicScript::CmdGotoRandom(const COMIC_CMD& cmd, f32) {
    // A count of 0 or less gives the range's lower end: label 0.
    const s32 count = cmd.GetIntOperand(0);
    const s32 r = cGlobalAccess::GetRandom()->GetInt(0, count > 0 ? count - 1 : 0);
    GotoLabel(f32(r));
    return 0;
}

u8 cComicScript::CmdGotoByButton(const COMIC_CMD& cmd, f32 step) {
    if (m_WaitTimer <= 0.0f) m_WaitTimer = cmd.GetOperand(1);
    if (m_WaitTimer > 0.0f) m_WaitTimer -= step;
    if (cGlobalAccess::GetButtonBits(kButtonsHeld, 0) & kDecideButton) {
        if (m_WaitTimer <= 0.0f) return 1;  // held past the window: wait for the release
        GotoLabel(cmd.GetOperand(2));
        return 0;
    }
    GotoLabel(cmd.GetOperand(3));
    return 0;
}

// Conditions --------------------------------------------------------------------------------

bool cComicScript::IsBgmIdle() { return !m_pData->IsBgmPlaying(); }

bool cComicScript::IsCpuNear(f32 distance) {
    const s32 players = m_pGameMgr->GetPlayerCount();
    VANT_ASSERT(players != 0, kNoPlayer);
    const Engine::Math::Vector3D player = Race().GetCarPosition(m_pGameMgr, 0, 0);
    for (s32 i = players; i < m_pGameMgr->GetTrainCount(); ++i) {
        if (distance > Distance(player, Race().GetCarPosition(m_pGameMgr, i, 0))) return true;
    }
    return false;
}

bool cComicScript::IsCpuOrder(s32 kind) {
    const s32 players = m_pGameMgr->GetPlayerCount();
    VANT_ASSERT(players != 0, kNoPlayer);
    VANT_ASSERT(m_pGameMgr->GetTrainCount() > players, "CPUがいません");
    const s32 cpu = players;
    const Engine::Math::Vector3D player = Race().GetCarPosition(m_pGameMgr, 0, 0);
    const f32 head = Distance(player, Race().GetCarPosition(m_pGameMgr, cpu, 0));
    // A one-car train's rear is its "LAST" point.
    const Engine::Math::Vector3D rear = Race().GetCarCount(m_pGameMgr, cpu) > 1
                                            ? Race().GetLastCarPosition(m_pGameMgr, cpu)
                                            : Race().GetCarTailPoint(m_pGameMgr, cpu, 0);
    const f32 tail = Distance(player, rear);
    return tail > head ? kind == 0 : kind != 0;
}

bool cComicScript::IsPlayerAction(s32 kind) {
    VANT_ASSERT(m_pGameMgr->GetPlayerCount() != 0, kNoPlayer);
    switch (kind) {
        case 0:
            return Race().TestCarFlag(m_pGameMgr, 0, 0, kCarStraddle | kCarChangeA | kCarChangeB);
        case 1:
            return Race().TestCarFlag(m_pGameMgr, 0, 0, kCarStraddle | kCarChangeA);
        case 2:
            return Race().TestCarFlag(m_pGameMgr, 0, 0, kCarStraddle | kCarChangeB);
        case 3:
            return Race().TestTrainFlag(m_pGameMgr, 0, kTrainLean);
        default:
            return false;
    }
}

bool cComicScript::IsDerailed(s32 train, s32 kind) {
    VANT_ASSERT(train < m_pGameMgr->GetTrainCount(), kBadTrain);
    if (kind == 0) return Race().GetDerailedCars(m_pGameMgr, train) == 0;
    if (kind != 1) return false;
    if (Race().GetDerailedCars(m_pGameMgr, train) > 0) return true;
    const s32 cars = Race().GetCarCount(m_pGameMgr, train);
    for (s32 car = 0; car < cars; ++car) {
        if (Race().TestCarFlag(m_pGameMgr, train, car, kCarDerailed)) return true;
    }
    return false;
}

bool cComicScript::IsSpeedOver(s32 train, f32 kmh) {
    VANT_ASSERT(train < m_pGameMgr->GetTrainCount(), kBadTrain);
    return f64(Race().GetCarLastStep(m_pGameMgr, train, 0)) > KmhThreshold(kmh);
}

bool cComicScript::IsPlayTimeWithin(f32 seconds) { return seconds >= f32(m_pGameMgr->GetPlaySeconds()); }

bool cComicScript::IsOnRail(s32 train, s32 rail, s32 point) {
    s32 headRail = -1;
    s32 headPoint = -1;
    Race().GetHeadRail(m_pGameMgr, train, &headRail, &headPoint);
    if (headRail != rail) return false;
    return point < 0 || headPoint == point;
}

void cComicScript::AllowSkip(s32 on) { SetFlag(COMIC_FLG_SKIP, on >= 1 ? 1 : 0); }
