#pragma once
// The key messages of the window: key downs and ups as Windows virtual-key codes, queued in the
// order the keys went and taken one by one by the program. Both backends post the keys of an
// input script; the window backend also posts the real keyboard's.
#include <cstddef>
#include <deque>

#include "Engine/IInput.h"

namespace Engine {

// The virtual-key code of the key with this DirectInput code, by its place on a Japanese (JIS)
// keyboard: letters, digits, the keypad, the punctuation keys, Shift, Enter, Space, the left
// and right arrows, Backspace and Delete. 0 for any other key.
s32 VirtualKeyOfKeyCode(s32 keyCode);

class KeyMessageQueue {
public:
    // Messages beyond this many drop the oldest.
    static constexpr std::size_t kCapacity = 256;

    void Post(s32 virtualKey, bool down);
    // Posts the key of a DirectInput code; a key without a virtual-key code posts nothing.
    void PostKeyCode(s32 keyCode, bool down);
    bool Pop(KeyMessage* message);
    std::size_t Size() const { return m_Messages.size(); }

private:
    std::deque<KeyMessage> m_Messages;
};

}  // namespace Engine
