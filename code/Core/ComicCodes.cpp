// Compile-time checks of the comic command table: a code added, moved or mistyped there fails
// the build instead of a script.
#include "Core/ComicCodes.h"

namespace {

using ComicCodeTable::kCodes;

// Stands in for strcmp, which is not usable in a constant expression. The loop ends at the first
// difference or at the end of a, and the last comparison decides: "End" against "EndRace" stops at
// the terminator against 'R' and gives false. Neither pointer may be null.
constexpr bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool CodesAscendWithinLimit() {
    s32 previous = -1;
    for (const cComicCode& code : kCodes) {
        // Starting from -1 admits 0 as the lowest code, and <= refuses duplicates as well as wrong
        // order. The limit keeps BuildIndex inside its array: 204 passes, 205 does not. A row
        // missing from the table leaves a default entry with code -1 at the end, which fails here
        // too.
        if (code.m_nCode <= previous || code.m_nCode >= kComicCodeLimit) return false;
        previous = code.m_nCode;
    }
    return true;
}

constexpr bool NamesUnique() {
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i].m_pName == nullptr || kCodes[i].m_pName[0] == '\0') return false;
        for (std::size_t j = i + 1; j < kCodes.size(); ++j) {
            if (SameText(kCodes[i].m_pName, kCodes[j].m_pName)) return false;
        }
    }
    return true;
}

constexpr bool OperandsNamedOnce() {
    for (const cComicCode& code : kCodes) {
        // Tested before the loops, which use the count to index the ten slots of m_Operand.
        if (code.m_nOperandCount > kComicMaxNamedOperands || code.m_nOperandCount > kComicMaxOperands) return false;
        for (s32 i = 0; i < code.m_nOperandCount; ++i) {
            if (code.m_Operand[i].m_pName == nullptr) return false;
            for (s32 j = i + 1; j < code.m_nOperandCount; ++j) {
                if (SameText(code.m_Operand[i].m_pName, code.m_Operand[j].m_pName)) return false;
            }
        }
    }
    return true;
}

// The codes of one group are exactly `expected`.
template <std::size_t N>
constexpr bool GroupIs(u8 group, const s16 (&expected)[N]) {
    std::size_t next = 0;
    for (const cComicCode& code : kCodes) {
        if (code.m_nGroup != group) continue;
        // Compares position by position in table order, so expected must ascend. Were 60 moved out
        // of the flow group, expected[1] = 60 would meet 67 and fail.
        if (next >= N || expected[next] != code.m_nCode) return false;
        ++next;
    }
    // Catches codes left over in expected that the table does not have in this group.
    return next == N;
}

// These lists are kept apart from the table on purpose of the check: adding a code or changing its
// group needs an edit in both places and in the counts below.
constexpr s16 kFlowCodes[] = {57, 60, 67, 72, 73, 83, 84, 85, 86, 87, 88, 105, 106, 109, 111, 138, 139, 140, 142,
                              157, 158, 159, 160, 161, 170, 172, 173, 174, 175, 176, 177, 178, 185, 186, 188, 189,
                              193, 194, 195, 196, 197, 198};
constexpr s16 kPictureCodes[] = {7, 47, 48, 49, 50, 51, 52, 53, 54, 56, 59, 61, 62, 63, 64, 66, 68, 69, 70, 71, 74, 75, 76,
                                 77, 78, 79, 80, 107, 108, 110, 112, 113, 114, 129, 146, 147, 148, 149, 153, 154, 156,
                                 163, 169, 190, 192};
constexpr s16 kRaceCodes[] = {30, 33, 58, 65, 81, 82, 89, 90, 102, 104, 115, 116, 117, 118, 119, 120, 121, 122, 123,
                              125, 126, 155, 162, 164, 165, 166, 167, 168, 171, 179, 183, 184, 187, 191, 199, 200,
                              201, 202, 203, 204};

// 42 + 45 + 40 = 127, the size of the table, so with the three GroupIs checks every entry is
// accounted for.
static_assert(std::size(kFlowCodes) == 42 && std::size(kPictureCodes) == 45 && std::size(kRaceCodes) == 40);
static_assert(CodesAscendWithinLimit(), "comic codes must ascend and stay below the limit");
static_assert(NamesUnique(), "every comic code needs its own name");
static_assert(OperandsNamedOnce(), "operand names must be unique within a code");
static_assert(GroupIs(kComicGroupFlow, kFlowCodes), "flow codes differ from the runner's");
static_assert(GroupIs(kComicGroupPicture, kPictureCodes), "picture codes differ from the runner's");
static_assert(GroupIs(kComicGroupRace, kRaceCodes), "race codes differ from the runner's");
static_assert(FindComicCode(ComicCode::ActorMove)->m_nOperandCount == 5);
static_assert(FindComicCode(ComicCode::CpuBehaviour)->m_nOperandCount == 10);
// One gap inside the range (55, between 54 and 56), the first value past the limit, and a negative
// one.
static_assert(FindComicCode(55) == nullptr && FindComicCode(205) == nullptr && FindComicCode(-1) == nullptr);

constexpr bool WaitUntilOperandsFit() {
    // By index rather than by pointer: the sanitizer build cannot compare table pointers with
    // null at compile time.
    using ComicCodeTable::kIndex;
    for (const cComicWaitUntil& wait : kComicWaitUntil) {
        const s16 at = kIndex[std::size_t(wait.m_nCode)];
        const s16 endAt = kIndex[std::size_t(wait.m_nEndCode)];
        if (at < 0 || endAt < 0) return false;
        const cComicCode& code = kCodes[std::size_t(at)];
        // The END marker needs at least one operand because its p0 is compared with the wait's id.
        if (code.m_nGroup != kComicGroupFlow || kCodes[std::size_t(endAt)].m_nOperandCount < 1) return false;
        // Both positions are checked before the name is read through one of them. WaitSpeed has
        // four operands, with its time-out at 3 and its id at 0, so both fit.
        if (wait.m_nTimeoutOperand >= code.m_nOperandCount || wait.m_nIdOperand >= code.m_nOperandCount) return false;
        // Only the time-out is checked by name: the id operand is not always called "id", since
        // WaitOnRail and WaitOnRailAny use "train" for it.
        if (!SameText(code.m_Operand[wait.m_nTimeoutOperand].m_pName, "timeout")) return false;
    }
    return true;
}
static_assert(WaitUntilOperandsFit(), "wait-until entries must name a time-out and an id of their code");

}  // namespace
