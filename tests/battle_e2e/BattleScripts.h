#pragma once
// Input scripts that play a whole battle from the top menu, for the real program and for the
// application in the test process alike.
//
// The battle waits for the loader before it starts, and the loader runs on its own thread: the
// frame on which the encounter shows differs from run to run. So the keys after the title item
// repeat in a fixed cycle, and from the first decide that the battle takes on, every wait of
// the battle ends on a decide of that cycle: the rest of the run no longer depends on when the
// loading ended, and the random draws (fixed seed) come in the same order every time.
#include <string>

struct BattleCycle {
    const char* name;
    // Keys pressed in every cycle, in order, each `gap` frames after the one before; the cycle
    // starts again every `period` frames.
    const char* keys[4];
    unsigned gap;
    unsigned period;
};

// Victory: up, down, decide, down. The weapon list opens on the decide, while its opening
// animation (5 frames) ignores the down after it; in the next cycle up and down leave its cursor
// on the railgun and the decide takes it. Once the railgun is empty the decide is refused and the
// down after it moves to the chain gun, which the up and down of the next cycle leave there. The
// confirmation answers the cursor keys with a sound. In the new top menu up puts the cursor on
// the title item, down on "おわる♪", and the decide chooses it in every cycle.
extern const BattleCycle kVictoryCycle;
// Retreat: left, down, decide. Left turns the command cursor from "攻撃" round to "逃走" (which
// always fails, so the enemy wears the train down) and closes the weapon list, so down does
// nothing there. In the top menu left sends the cursor back to the title item (column 1 has no
// item), down moves it to "おわる♪" and the decide chooses it.
extern const BattleCycle kRetreatCycle;

// The script: the title item decided at frame 40, then `cycle` from frame `start` on until
// `end`. Key-down and key-up two frames apart.
std::string BattleScript(const BattleCycle& cycle, unsigned start, unsigned end);
