/*
 * Turns a text script into input events and plays them back frame by frame as the state of keys,
 * joypad and mouse. ParseInputScript checks the lines and fills a list, the constructor sorts it,
 * and AdvanceTo applies what is due through the same SetKey that direct callers use. Key changes
 * and wheel movement gather until PostKeyChanges and TakeMouse collect them, so both belong after
 * AdvanceTo in a frame. The rest of the state stays until something changes it.
 */
#include "headless/HeadlessInput.h"

#include <algorithm>
#include <sstream>

namespace Engine::Headless {

ScriptedInputSource::ScriptedInputSource(std::vector<InputEvent> events) : m_Events(std::move(events)) {
    // The sort must be stable: a press and a release written for the same frame have to be applied
    // in their given order.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

bool ScriptedInputSource::IsKeyDown(s32 player, s32 keyCode) const { return m_Keys.count({player, keyCode}) > 0; }

bool ScriptedInputSource::IsJoyButtonDown(s32 player, s32 button) const {
    return m_JoyButtons.count({player, button}) > 0;
}

f32 ScriptedInputSource::GetJoyAxis(s32 player, s32 axis) const {
    // An axis that was never set reads as 0, and the lookup adds no entry.
    const auto it = m_Axes.find({player, axis});
    return it == m_Axes.end() ? 0.0f : it->second;
}

void ScriptedInputSource::AdvanceTo(u32 frame) {
    // The index only moves forward, so each event is applied once, and skipped frames are caught
    // up. With events at frames 0, 3 and 3, AdvanceTo(2) applies the first and AdvanceTo(3) the
    // other two.
    while (m_nNext < m_Events.size() && m_Events[m_nNext].frame <= frame) {
        Apply(m_Events[m_nNext++]);
    }
}

void ScriptedInputSource::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::Key: SetKey(e.player, e.keyCode, e.down); break;
        case InputKind::MouseMove:
            m_Mouse.x = e.x;
            m_Mouse.y = e.y;
            m_bMousePlaced = true;
            break;
        // For a mouse button, keyCode holds the button: 0 is left, anything else right.
        case InputKind::MouseButton: (e.keyCode == 0 ? m_Mouse.left : m_Mouse.right) = e.down; break;
        case InputKind::Wheel: m_Mouse.wheel += e.x; break;
    }
}

void ScriptedInputSource::SetMouse(const MouseState& state) {
    // Movement not yet taken is read before the state is overwritten and then added: 1 waiting
    // plus 2 new gives 3.
    const s32 wheel = m_Mouse.wheel + state.wheel;
    m_Mouse = state;
    m_Mouse.wheel = wheel;
    m_bMousePlaced = true;
}

MouseState ScriptedInputSource::TakeMouse() {
    const MouseState state = m_Mouse;
    m_Mouse.wheel = 0;
    return state;
}

// A key that changes state also becomes a key message; a key set again as it is does not.
void ScriptedInputSource::SetKey(s32 player, s32 keyCode, bool down) {
    // Both branches tell whether the set really changed: insert reports a new entry, erase the
    // number removed.
    const bool changed = down ? m_Keys.insert({player, keyCode}).second : m_Keys.erase({player, keyCode}) > 0;
    if (changed) {
        m_KeyChanges.emplace_back(keyCode, down);
    }
}

void ScriptedInputSource::PostKeyChanges(KeyMessageQueue& queue) {
    for (const auto& [keyCode, down] : m_KeyChanges) {
        queue.PostKeyCode(keyCode, down);
    }
    // Without this, the next frame would post the same changes again.
    m_KeyChanges.clear();
}

void ScriptedInputSource::SetJoyButton(s32 player, s32 button, bool down) {
    if (down) {
        m_JoyButtons.insert({player, button});
    } else {
        m_JoyButtons.erase({player, button});
    }
}

void ScriptedInputSource::SetJoyAxis(s32 player, s32 axis, f32 value) { m_Axes[{player, axis}] = value; }

namespace {

constexpr s64 kMaxMouseValue = 1000000;  // positions and wheel movements beyond are typing errors

bool ReadMouseValue(std::istringstream& fields, s32& value) {
    long long v = 0;
    // Reads into a wider type and checks the range before narrowing; on failure the caller's value
    // is left alone.
    if (!(fields >> v) || v < -kMaxMouseValue || v > kMaxMouseValue) {
        return false;
    }
    value = s32(v);
    return true;
}

// "mouse X Y", "mouse left|right down|up" or "wheel N", after the frame.
bool ParseMouseLine(const std::string& what, std::istringstream& fields, InputEvent& event) {
    if (what == "wheel") {
        event.kind = InputKind::Wheel;
        return ReadMouseValue(fields, event.x);
    }
    std::string first;
    fields >> first;
    if (first == "left" || first == "right") {
        std::string state;
        fields >> state;
        event.kind = InputKind::MouseButton;
        event.keyCode = first == "left" ? 0 : 1;
        event.down = state == "down";
        return state == "down" || state == "up";
    }
    // The word was already taken to look for a button name, so X is parsed from its own stream.
    // The eof test rejects trailing characters, as in "12abc".
    std::istringstream position(first);
    event.kind = InputKind::MouseMove;
    return ReadMouseValue(position, event.x) && position.eof() && ReadMouseValue(fields, event.y);
}

bool ParseKeyLine(const std::string& player, std::istringstream& fields, InputEvent& event) {
    std::string key, state;
    fields >> key >> state;
    char* end = nullptr;
    const long code = std::strtol(key.c_str(), &end, 16);
    // strtol alone would accept a missing prefix or stop early at a bad digit. The length test
    // rejects a bare "0x", and the end test rejects "0x1G"; "0x1C" gives 28.
    const bool keyOk =
        key.size() > 2 && key.compare(0, 2, "0x") == 0 && end && *end == '\0' && code >= 0 && code <= 0xFF;
    event.player = player == "0" ? 0 : 1;
    event.keyCode = s32(code);
    event.down = state == "down";
    return (player == "0" || player == "1") && keyOk && (state == "down" || state == "up");
}

}  // namespace

// Appends to the caller's list. On failure the events of earlier lines stay in it, and the error
// names the line.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    // Blank lines and comments count too, so the number in an error matches the script.
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::istringstream fields(line);
        long long frame = -1;
        std::string what, extra;
        fields >> frame >> what;
        const bool isMouse = what == "mouse" || what == "wheel";
        InputEvent event{0, 0, 0, false};
        const bool ok = isMouse ? ParseMouseLine(what, fields, event) : ParseKeyLine(what, fields, event);
        // The search for an extra word comes last because it puts the stream into a failed state
        // on a good line. The upper bound on the frame makes the cast to u32 lossless.
        if (!fields || !ok || frame < 0 || frame > 0xFFFFFFFFLL || (fields >> extra)) {
            error = "input script line " + std::to_string(number) +
                    (isMouse ? ": expected \"FRAME mouse X Y\", \"FRAME mouse left|right down|up\" or \"FRAME wheel N\""
                             : ": expected \"FRAME PLAYER 0xKEY down|up\"");
            return false;
        }
        // The script is read in frame order: a line before its predecessor's frame would be
        // pressed in a frame other than the one written.
        if (!events.empty() && u32(frame) < events.back().frame) {
            error = "input script line " + std::to_string(number) + ": frame " + std::to_string(frame) +
                    " comes before frame " + std::to_string(events.back().frame) + " of an earlier line";
            return false;
        }
        event.frame = u32(frame);
        events.push_back(event);
    }
    return true;
}

}  // namespace Engine::Headless
