// What the game's reader and script runner take on trust, checked before a script is written.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "ComicScript.h"
#include "Core/ComicCodes.h"

namespace comic {

namespace {

// Forward searches and jumps of the runner never look past this index.
constexpr std::size_t kSearchLimit = 1000;
// Tighter than the 255 bytes EncodeScript accepts, so a name can fit the format and still be
// refused here.
constexpr std::size_t kNameMax = 63;

// The runner's truncation toward zero; values no s32 holds come out as INT_MIN, as on the
// game's processor.
int Trunc(float value) {
    // The lower bound is the next float below -2147483648, so that value itself still passes the
    // strict comparison. The test is written as a negated range so that nan, which fails both
    // comparisons, also gives INT_MIN. In range, 2.9 gives 2 and -0.5 gives 0.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT_MIN;
    return int(value);
}

std::string Describe(const Command& command, std::size_t index) {
    const cComicCode* code = FindComicCode(command.code);
    std::string text = code ? code->m_pName : "code " + std::to_string(command.code);
    text += " (command " + std::to_string(index);
    if (command.line > 0) text += ", line " + std::to_string(command.line);
    return text + ")";
}

// Where each (code, p0) stands, for the searches; p0 compared as the runner does (float
// equality: -0 equals 0, nan equals nothing).
class CommandIndex {
public:
    // Both maps are filled in ascending index order, which the binary search in FirstAfter relies
    // on. Commands without operands, or with nan as p0, enter only the by-code map, since no value
    // can match them.
    explicit CommandIndex(const std::vector<Command>& commands) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Command& command = commands[i];
            if (command.operands.empty() || std::isnan(command.operands[0])) continue;
            m_positions[Key(command.code, command.operands[0])].push_back(i);
        }
        for (std::size_t i = 0; i < commands.size(); ++i) m_byCode[commands[i].code].push_back(i);
    }

    // True when a command of `code` whose p0 equals `value` stands after `index` within the limit.
    bool FoundAfter(std::int16_t code, float value, std::size_t index) const {
        // Key compares bits, under which a nan could equal itself, so nan is turned away before
        // the lookup.
        if (std::isnan(value)) return false;
        const auto it = m_positions.find(Key(code, value));
        return it != m_positions.end() && FirstAfter(it->second, index);
    }
    // The same for any operands.
    bool FoundAfter(std::int16_t code, std::size_t index) const {
        const auto it = m_byCode.find(code);
        return it != m_byCode.end() && FirstAfter(it->second, index);
    }

private:
    static std::uint64_t Key(std::int16_t code, float value) {
        // Looks idle but is not: -0 compares equal to 0 and is replaced by +0, so both give the
        // same bits and the same key.
        if (value == 0.0f) value = 0.0f;
        // The code sits above the 32 float bits. Casting it to 16 unsigned bits first stops a
        // negative code from filling the upper bits with its sign.
        return (std::uint64_t(std::uint16_t(code)) << 32) | std::bit_cast<std::uint32_t>(value);
    }
    // upper_bound finds the first position strictly after index, so a command never counts as its
    // own partner. Testing that one against the limit is enough, since later ones are larger. With
    // positions {3, 8, 1200}, index 3 finds 8 and succeeds, while index 8 finds 1200 and fails.
    static bool FirstAfter(const std::vector<std::size_t>& positions, std::size_t index) {
        const auto it = std::upper_bound(positions.begin(), positions.end(), index);
        return it != positions.end() && *it < kSearchLimit;
    }

    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_positions;
    std::unordered_map<std::int16_t, std::vector<std::size_t>> m_byCode;
};

// Runs the checks and gathers every message instead of stopping at the first, so one run reports
// all it finds. It holds references to the script and to the caller's error list, and both must
// outlive it. The index is built once in the constructor because partner checks search it for many
// commands.
class Checker {
public:
    Checker(const Script& script, std::vector<std::string>& errors)
        : m_script(script), m_errors(errors), m_index(script.commands) {}

    void Run() {
        CheckNames();
        CheckSprites();
        CheckCount();
        for (std::size_t i = 0; i < m_script.commands.size(); ++i) CheckCommand(i);
    }

private:
    void Refuse(std::string message) { m_errors.push_back(std::move(message)); }

    void CheckName(const std::string& name, const char* what) {
        if (name.size() > kNameMax) Refuse(std::string(what) + " name over 63 bytes: " + name);
    }

    void CheckNames() {
        for (const std::string& name : m_script.textures) CheckName(name, "texture");
        for (const SoundEffect& sound : m_script.soundEffects) CheckName(sound.name, "sound effect");
        for (const Music& music : m_script.music) CheckName(music.name, "music");
    }

    void CheckSprites() {
        for (std::size_t i = 0; i < m_script.sprites.size(); ++i) {
            const std::size_t texture = m_script.sprites[i].texture;
            // With no textures at all, each sprite is refused, even one on texture 0.
            if (texture >= m_script.textures.size()) {
                Refuse("sprite " + std::to_string(i) + " is on texture " + std::to_string(texture) + ", the script has " +
                       std::to_string(m_script.textures.size()));
            }
        }
    }

    void CheckCount() {
        const std::size_t n = m_script.commands.size();
        // An unset count cannot disagree, as EncodeScript then derives it from the list. A decoded
        // count of -1 comes with an empty list and is refused here.
        if (m_script.count && *m_script.count != std::int16_t(n)) {
            Refuse("the command count is written as " + std::to_string(*m_script.count) + " for " +
                   std::to_string(n) + " commands");
        }
        // The empty case must come first, because back() needs at least one element.
        if (n == 0) {
            Refuse("the script has no command");
        } else if (m_script.commands.back().code != ComicCode::End) {
            Refuse("the last command is " + Describe(m_script.commands.back(), n - 1) +
                   ", not End: the runner would run off the list");
        }
    }

    // Checks one command in steps, each relying on the one before. An unknown code ends the work
    // at once, since there is no table entry to compare with. Too many operands is reported but
    // does not stop the later checks, because the operands they read are still there.
    void CheckCommand(std::size_t i) {
        const Command& command = m_script.commands[i];
        const cComicCode* code = FindComicCode(command.code);
        if (!code) {
            Refuse(Describe(command, i) + ": no command the runner knows");
            return;
        }
        if (command.operands.size() > std::size_t(kComicMaxOperands)) {
            Refuse(Describe(command, i) + ": " + std::to_string(command.operands.size()) + " operands, at most 15");
        }
        if (command.operands.size() < code->m_nOperandCount) {
            Refuse(Describe(command, i) + ": " + std::to_string(command.operands.size()) + " operands, its code reads " +
                   std::to_string(code->m_nOperandCount));
            // The checks below index operands by position, so a command that is too short must not
            // reach them.
            return;
        }
        CheckValues(i, command);
        CheckPartners(i, command);
    }

    void CheckValues(std::size_t i, const Command& command) {
        const std::vector<float>& p = command.operands;
        // Tests the truncated value: -0.5 becomes 0 and passes, -1 is refused, and nan becomes
        // INT_MIN and is refused too.
        if (command.code == ComicCode::CutIn && Trunc(p[0]) < 0) Refuse(Describe(command, i) + ": a negative cut-in id");
        if (const cComicWaitUntil* wait = FindComicWaitUntil(command.code)) {
            // Written as "not greater than 0" so that nan is refused as well.
            if (!(p[wait->m_nTimeoutOperand] > 0.0f)) Refuse(Describe(command, i) + ": a time-out of 0 or less");
        }
        // Truncation makes 0.9 count as 0 labels, which is refused.
        if (command.code == ComicCode::GotoRandom && Trunc(p[0]) < 1) {
            Refuse(Describe(command, i) + ": a random jump needs at least 1 label");
        }
    }

    // Passes as soon as one of the codes is found after command i with p0 equal to value; the
    // codes are alternatives, not a list of things all required. One message is added when none is
    // found, and what names the missing partner in it.
    void NeedAfter(std::size_t i, const Command& command, std::initializer_list<std::int16_t> codes, float value,
                   const char* what) {
        for (std::int16_t code : codes) {
            if (m_index.FoundAfter(code, value, i)) return;
        }
        Refuse(Describe(command, i) + ": no " + what + " " + FormatFloat(value) +
               " after it within the first 1000 commands");
    }

    void NeedLabel(std::size_t i, const Command& command, float label) {
        NeedAfter(i, command, {ComicCode::Label}, label, "label");
    }

    // Checks that the marker or label a command searches for stands later in the list. It is
    // called only after the operand count has been checked, since it reads p by position.
    void CheckPartners(std::size_t i, const Command& command) {
        const std::vector<float>& p = command.operands;
        // Wait commands take their end code and the place of their id from a table, so they are
        // settled here and need no case in the switch.
        if (const cComicWaitUntil* wait = FindComicWaitUntil(command.code)) {
            NeedAfter(i, command, {wait->m_nEndCode}, p[wait->m_nIdOperand], "END marker with id");
            return;
        }
        switch (command.code) {
            // The id is this command's p1, yet it is matched against p0 of the end marker, the
            // only operand the index holds.
            case ComicCode::IfGoalTrain: NeedAfter(i, command, {ComicCode::EndIfGoalTrain}, p[1], "END marker with id"); break;
            case ComicCode::IfPlayTime:
                // Matched by code alone, so any later EndIfPlayTime will do, whatever its
                // operands.
                if (!m_index.FoundAfter(ComicCode::EndIfPlayTime, i)) {
                    Refuse(Describe(command, i) + ": no EndIfPlayTime after it within the first 1000 commands");
                }
                break;
            case ComicCode::IfCounter:
            case ComicCode::ElseIfCounter:
                // Any of the three markers with the same p0 may follow. An ElseIfCounter is
                // checked in its own turn, so a chain of them must go on to a further marker.
                NeedAfter(i, command, {ComicCode::ElseCounter, ComicCode::ElseIfCounter, ComicCode::EndIfCounter}, p[0],
                          "counter marker");
                break;
            case ComicCode::RandomIf:
                NeedAfter(i, command, {ComicCode::RandomElse, ComicCode::RandomEnd}, p[0], "random branch marker");
                break;
            // After the else part only the end will do; another RandomElse does not count.
            case ComicCode::RandomElse: NeedAfter(i, command, {ComicCode::RandomEnd}, p[0], "RandomEnd"); break;
            case ComicCode::AllowSkip:
                // A p0 that truncates below 1 needs no target: 0.5 gives 0 and is let through.
                if (Trunc(p[0]) >= 1 && !m_index.FoundAfter(ComicCode::SkipTarget, i)) {
                    Refuse(Describe(command, i) + ": no SkipTarget after it within the first 1000 commands");
                }
                break;
            case ComicCode::Goto: NeedLabel(i, command, p[0]); break;
            case ComicCode::GotoByFormation:
            case ComicCode::GotoByButton:
                // Both possible destinations are checked, since which one is taken is not known
                // here; each missing label gets its own message.
                NeedLabel(i, command, p[2]);
                NeedLabel(i, command, p[3]);
                break;
            case ComicCode::GotoRandom: {
                const int count = Trunc(p[0]);
                // The first 1000 commands cannot hold more than 1000 labels, so a larger count is
                // bound to fail. Stopping here gives one message instead of one for each missing
                // label.
                if (count > int(kSearchLimit)) {
                    Refuse(Describe(command, i) + ": more labels than the first 1000 commands hold");
                    break;
                }
                // The labels needed run from 0 to count - 1: p0 = 3 asks for labels 0, 1 and 2
                // after this command. For a count below 1 the loop does nothing, and CheckValues
                // has already reported it.
                for (int r = 0; r < count; ++r) NeedLabel(i, command, float(r));
                break;
            }
            default: break;
        }
    }

    const Script& m_script;
    std::vector<std::string>& m_errors;
    CommandIndex m_index;
};

}  // namespace

// Returns the messages in the order names, sprites, count, then commands by index. An empty list
// means that no check objected; bad scripts are reported this way and not by an exception, so the
// caller has to look at the result.
std::vector<std::string> CheckScript(const Script& script) {
    std::vector<std::string> errors;
    Checker(script, errors).Run();
    return errors;
}

}  // namespace comic
