/*
 * Converts a replay to line-based text and back. ToText writes the train count, the formations and
 * then the events, which is the order FromText insists on, because the count decides how many
 * formations a line needs and which train numbers an event may name. FromText cuts comments,
 * splits a line into words and dispatches on the first one, while small converters turn the rest
 * into numbers. A problem leaves as a FormatError, so a caller gets a complete replay or none.
 */
#include "ReplayText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace replaytext {

namespace {

[[noreturn]] void Fail(std::size_t line, const std::string& message) {
    throw FormatError("line " + std::to_string(line) + ": " + message);
}

// Splitting on whitespace also drops a trailing carriage return, so text with Windows line endings
// parses the same.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" is octal and
// gives 8. The limits are inclusive, and callers rely on them when they narrow the result to s8,
// s32 or u32.
long long WholeNumber(const std::string& word, std::size_t line, long long lowest, long long highest) {
    // strtoll sets errno on overflow but never clears it, so a stale value would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || errno != 0 || v < lowest || v > highest) {
        Fail(line, "'" + word + "' is not a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
    }
    return v;
}

// Checks only that the whole word was consumed. strtof also takes "nan" and "inf", which are left
// to CheckReplay at the end of FromText.
float Time(const std::string& word, std::size_t line) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (word.empty() || *end != '\0') {
        Fail(line, "'" + word + "' is not a time");
    }
    return v;
}

u32 Mask(const std::string& word, std::size_t line) { return u32(WholeNumber(word, line, 0, 0xFFFFFFFFLL)); }

}  // namespace

std::string ToText(const cReplayFile& replay) {
    std::string text = "# Vantrek race replay\ntrains " + std::to_string(replay.m_nTrainCount) + "\nformations";
    for (s32 i = 0; i < replay.m_nTrainCount; ++i) {
        text += " " + std::to_string(replay.m_nFormation[i]);
    }
    text += "\n# event time train pushed held released\n";
    for (s32 k = 0; k < replay.m_Events.GetCount(); ++k) {
        const cReplayEvent* e = replay.m_Events.GetAt(k);
        char line[128];
        // Nine significant digits are enough to get the identical float back from decimal text.
        std::snprintf(line, sizeof line, "event %.9g %d 0x%X 0x%X 0x%X\n", double(e->m_fTime), int(e->m_nTrain),
                      unsigned(e->m_Masks.m_nPushed), unsigned(e->m_Masks.m_nHeld), unsigned(e->m_Masks.m_nReleased));
        text += line;
    }
    return text;
}

cReplayFile FromText(std::string_view text) {
    cReplayFile replay;
    bool haveTrains = false;
    bool haveFormations = false;
    std::istringstream in{std::string(text)};
    std::string raw;
    std::size_t number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line; a line holding just a
        // comment yields no words and is skipped.
        const std::vector<std::string> words = Words(raw.substr(0, raw.find('#')));
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "trains") {
            if (haveTrains || words.size() != 2) Fail(number, "one 'trains' line with one number");
            replay.m_nTrainCount = s8(WholeNumber(words[1], number, 1, kReplayTrainMax));
            haveTrains = true;
        } else if (key == "formations") {
            if (!haveTrains || haveFormations) Fail(number, "'formations' comes once, after 'trains'");
            if (words.size() != std::size_t(replay.m_nTrainCount) + 1) Fail(number, "one formation per train");
            for (s32 i = 0; i < replay.m_nTrainCount; ++i) {
                replay.m_nFormation[i] = s32(WholeNumber(words[std::size_t(i) + 1], number, 0, kReplayFormationMax));
            }
            haveFormations = true;
        } else if (key == "event") {
            if (!haveFormations) Fail(number, "events come after 'trains' and 'formations'");
            if (words.size() != 6) Fail(number, "an event is: event time train pushed held released");
            cReplayEvent e;
            e.m_fTime = Time(words[1], number);
            // Trains count from 0, so after "trains 2" an event may name 0 or 1.
            e.m_nTrain = s8(WholeNumber(words[2], number, 0, replay.m_nTrainCount - 1));
            e.m_Masks = {Mask(words[3], number), Mask(words[4], number), Mask(words[5], number)};
            if (!replay.m_Events.Add(e)) Fail(number, "too many events");
        } else {
            Fail(number, "unknown line '" + key + "'");
        }
    }
    // Having formations implies having trains, so one flag covers both lines. Empty text ends up
    // here with number still 0.
    if (!haveFormations) Fail(number, "a replay needs its 'trains' and 'formations' lines");
    if (const char* why = CheckReplay(replay.m_nTrainCount, replay.m_nFormation, replay.m_Events)) {
        throw FormatError(why);
    }
    return replay;
}

}  // namespace replaytext
