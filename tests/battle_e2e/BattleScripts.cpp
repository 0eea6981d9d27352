/*
 * Writes input scripts as text, one key event per line: frame, 0, key code, then down or up. One
 * decide at frame 40 comes first, then the cycle's keys over and over.
 */
#include "BattleScripts.h"

namespace {

constexpr const char* kDecide = "0x2C";
constexpr const char* kUp = "0xC8";
constexpr const char* kDown = "0xD0";
constexpr const char* kLeft = "0xCB";

void Press(std::string& script, unsigned frame, const char* key) {
    script += std::to_string(frame) + " 0 " + key + " down\n";
    script += std::to_string(frame + 2) + " 0 " + key + " up\n";
}

}  // namespace

const BattleCycle kVictoryCycle = {"victory", {kUp, kDown, kDecide, kDown}, 2, 24};
const BattleCycle kRetreatCycle = {"retreat", {kLeft, kDown, kDecide, nullptr}, 2, 24};

std::string BattleScript(const BattleCycle& cycle, unsigned start, unsigned end) {
    std::string script;
    Press(script, 40, kDecide);
    // A retreat cycle from 200 presses at 200, 202 and 204, then rests until 224.
    for (unsigned frame = start; frame < end; frame += cycle.period) {
        unsigned at = frame;
        for (const char* key : cycle.keys) {
            if (!key) break;
            Press(script, at, key);
            at += cycle.gap;
        }
    }
    return script;
}
