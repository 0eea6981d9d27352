#pragma once
// A race replay as readable text, for looking at a recorded race and for writing test replays
// by hand:
//   # comment
//   trains 2
//   formations 0 4
//   event 10.5 1 0x10 0x10 0x0     (time, train, pushed, held and released masks)
// one "event" line per event in recorded order. Times are written with enough digits to come
// back as the same float; masks may be decimal or 0x hex.
#include <stdexcept>
#include <string>
#include <string_view>

#include "vant/ReplayFile.h"

namespace replaytext {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ToText(const cReplayFile& replay);

// Throws FormatError naming the line of the first problem, or what the game's reader would
// refuse in the result (a train outside the replay, a time that is not a finite number ...).
cReplayFile FromText(std::string_view text);

}  // namespace replaytext
