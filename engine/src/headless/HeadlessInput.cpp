#include "headless/HeadlessInput.h"

#include <algorithm>
#include <sstream>

namespace Engine::Headless {

ScriptedInputSource::ScriptedInputSource(std::vector<InputEvent> events) : m_Events(std::move(events)) {
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

bool ScriptedInputSource::IsKeyDown(s32 player, s32 keyCode) const { return m_Keys.count({player, keyCode}) > 0; }

bool ScriptedInputSource::IsJoyButtonDown(s32 player, s32 button) const {
    return m_JoyButtons.count({player, button}) > 0;
}

f32 ScriptedInputSource::GetJoyAxis(s32 player, s32 axis) const {
    const auto it = m_Axes.find({player, axis});
    return it == m_Axes.end() ? 0.0f : it->second;
}

void ScriptedInputSource::AdvanceTo(u32 frame) {
    while (m_nNext < m_Events.size() && m_Events[m_nNext].frame <= frame) {
        const InputEvent& e = m_Events[m_nNext++];
        SetKey(e.player, e.keyCode, e.down);
    }
}

void ScriptedInputSource::SetKey(s32 player, s32 keyCode, bool down) {
    if (down) {
        m_Keys.insert({player, keyCode});
    } else {
        m_Keys.erase({player, keyCode});
    }
}

void ScriptedInputSource::SetJoyButton(s32 player, s32 button, bool down) {
    if (down) {
        m_JoyButtons.insert({player, button});
    } else {
        m_JoyButtons.erase({player, button});
    }
}

void ScriptedInputSource::SetJoyAxis(s32 player, s32 axis, f32 value) { m_Axes[{player, axis}] = value; }

bool ParseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::istringstream fields(line);
        long long frame = -1, player = -1;
        std::string key, state, extra;
        fields >> frame >> player >> key >> state;
        const bool stateOk = state == "down" || state == "up";
        char* end = nullptr;
        const long code = std::strtol(key.c_str(), &end, 16);
        const bool keyOk = key.size() > 2 && key.compare(0, 2, "0x") == 0 && end && *end == '\0' && code >= 0 &&
                           code <= 0xFF;
        if (!fields || frame < 0 || frame > 0xFFFFFFFFLL || (player != 0 && player != 1) || !keyOk || !stateOk ||
            (fields >> extra)) {
            error = "input script line " + std::to_string(number) + ": expected \"FRAME PLAYER 0xKEY down|up\"";
            return false;
        }
        events.push_back({u32(frame), s32(player), s32(code), state == "down"});
    }
    return true;
}

}  // namespace Engine::Headless
