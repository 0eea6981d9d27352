#include "input/KeyMessages.h"

#include <array>

namespace Engine {

namespace {

struct KeyCodePair {
    u8 code;  // DirectInput
    u8 virtualKey;
};

// The DirectInput codes are the keyboard's set-1 scan codes, so they name places on the board;
// on a JIS board the keys right of P, L and 0 carry @ [ ; : ] - ^ and the yen sign.
constexpr KeyCodePair kKeyCodePairs[] = {
    {0x02, '1'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
    {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'},
    {0x0C, 189},  // - =
    {0x0D, 222},  // ^ ~ (where a US board has =)
    {0x90, 222},  // circumflex
    {0x7D, 220},  // yen |
    {0x0E, 8},    // Backspace
    {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'},
    {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'},
    {0x1A, 192},  // @ ` (where a US board has [)
    {0x91, 192},  // at
    {0x1B, 219},  // [ { (where a US board has ])
    {0x1C, 13},   // Enter
    {0x9C, 13},   // keypad Enter
    {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'}, {0x22, 'G'}, {0x23, 'H'}, {0x24, 'J'},
    {0x25, 'K'}, {0x26, 'L'},
    {0x27, 187},  // ; +
    {0x28, 186},  // : * (where a US board has ')
    {0x92, 186},  // colon
    {0x2B, 221},  // ] } (where a US board has \)
    {0x2A, 16},   // left Shift
    {0x36, 16},   // right Shift
    {0x2C, 'Z'}, {0x2D, 'X'}, {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'}, {0x31, 'N'}, {0x32, 'M'},
    {0x33, 188},  // , <
    {0x34, 190},  // . >
    {0x35, 191},  // / ?
    {0x73, 226},  // \ _ (the key left of right Shift)
    {0x39, 32},   // Space
    {0x52, 96}, {0x4F, 97}, {0x50, 98}, {0x51, 99}, {0x4B, 100}, {0x4C, 101}, {0x4D, 102},
    {0x47, 103}, {0x48, 104}, {0x49, 105},
    {0x37, 106},  // keypad *
    {0x4E, 107},  // keypad +
    {0xB3, 108},  // keypad ,
    {0x4A, 109},  // keypad -
    {0x53, 110},  // keypad .
    {0xB5, 111},  // keypad /
    {0xCB, 37},   // Left
    {0xCD, 39},   // Right
    {0xD3, 46},   // Delete
};

constexpr std::array<u8, 256> BuildVirtualKeyTable() {
    std::array<u8, 256> table{};
    for (const KeyCodePair& pair : kKeyCodePairs) {
        table[pair.code] = pair.virtualKey;
    }
    return table;
}

constexpr std::array<u8, 256> kVirtualKeyOfCode = BuildVirtualKeyTable();

}  // namespace

s32 VirtualKeyOfKeyCode(s32 keyCode) {
    if (keyCode < 0 || keyCode > 0xFF) {
        return 0;
    }
    return kVirtualKeyOfCode[std::size_t(keyCode)];
}

void KeyMessageQueue::Post(s32 virtualKey, bool down) {
    if (m_Messages.size() >= kCapacity) {
        m_Messages.pop_front();
    }
    m_Messages.push_back(KeyMessage{virtualKey, down});
}

void KeyMessageQueue::PostKeyCode(s32 keyCode, bool down) {
    if (const s32 virtualKey = VirtualKeyOfKeyCode(keyCode)) {
        Post(virtualKey, down);
    }
}

bool KeyMessageQueue::Pop(KeyMessage* message) {
    if (m_Messages.empty() || !message) {
        return false;
    }
    *message = m_Messages.front();
    m_Messages.pop_front();
    return true;
}

}  // namespace Engine
