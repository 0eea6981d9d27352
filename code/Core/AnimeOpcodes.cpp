/*
 * Answers how many floats an opcode's handler reads, from a table built at compile time. The table
 * starts with every opcode marked as having no handler, and the constructor then fills in the
 * handled ones, so an opcode left out of the list is rejected by default.
 */
#include "Core/AnimeOpcodes.h"

namespace {

struct ArgCountTable {
    // Signed, because -1 (no handler) must stay distinct from 0 (a handler that reads no floats).
    s8 counts[kAnimeOpcodeCount];

    constexpr ArgCountTable() : counts() {
        for (s8& c : counts) c = -1;
        Set(0, 1); Set(1, 5); Set(2, 3); Set(3, 0); Set(4, 3); Set(5, 4); Set(6, 4); Set(7, 0);
        Set(10, 0); Set(11, 0); Set(12, 1);
        for (s32 op = 13; op <= 18; ++op) Set(op, 4);
        Set(25, 1); Set(26, 1); Set(27, 2); Set(28, 1); Set(29, 12);
        for (s32 op = 30; op <= 33; ++op) Set(op, 0);
        Set(34, 3); Set(35, 0); Set(36, 3); Set(37, 3); Set(38, 3); Set(39, 3); Set(40, 3);
        Set(41, 5); Set(42, 1); Set(43, 1); Set(44, 1); Set(45, 1); Set(46, 0);
        Set(55, 0); Set(91, 0); Set(92, 3);
        Set(93, 4); Set(94, 4); Set(95, 4); Set(96, 8); Set(97, 1);
        Set(98, 3); Set(99, 3); Set(100, 3); Set(101, 1); Set(102, 1); Set(103, 2);
        Set(124, 6); Set(127, 0); Set(128, 7); Set(129, 6); Set(130, 1);
        Set(131, 2); Set(132, 1); Set(133, 6); Set(134, 2);
        Set(135, 2); Set(136, 2); Set(137, 2);
        Set(144, 3); Set(145, 3); Set(180, 3); Set(181, 1); Set(182, 3);
        Set(205, 1);
        for (s32 op = 206; op <= 211; ++op) Set(op, 4);
        Set(212, 1);
        for (s32 op = 213; op <= 215; ++op) Set(op, 2);
        for (s32 op = 216; op <= 218; ++op) Set(op, 5);
        for (s32 op = 219; op <= 221; ++op) Set(op, 2);
        Set(222, 5);
        for (s32 op = 223; op <= 225; ++op) Set(op, 4);
        for (s32 op = 226; op <= 228; ++op) Set(op, 2);
        for (s32 op = 229; op <= 231; ++op) Set(op, 5);
        Set(232, 0); Set(233, 6); Set(234, 6);
        for (s32 op = 236; op <= 238; ++op) Set(op, 2);
        Set(239, 0); Set(240, 3); Set(241, 2); Set(242, 0); Set(243, 0); Set(244, 0);
    }
    // Runs during constant evaluation, so an op outside the array fails the build instead of
    // writing past it.
    constexpr void Set(s32 op, s32 n) { counts[op] = s8(n); }
    constexpr s32 HandlerCount() const {
        s32 n = 0;
        for (s8 c : counts) n += c >= 0 ? 1 : 0;
        return n;
    }
};

constexpr ArgCountTable kArgCounts;
// Adding or dropping an opcode changes this total, so the number must be updated with the table;
// it checks how many entries are set, not their argument counts.
static_assert(kArgCounts.HandlerCount() == 109);

}  // namespace

s32 GetAnimeCommandArgCount(s32 op) {
    // Tested before indexing, as op is signed: -1 and 245 give the same -1 as a gap such as 19.
    if (op < 0 || op >= kAnimeOpcodeCount) return -1;
    return kArgCounts.counts[op];
}
