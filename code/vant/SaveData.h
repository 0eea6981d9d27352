#pragma once
// The player's saved progress and controls: the unlock sets of "System.dat" and the pad button
// map of "Pad.dat". The game manager holds one of each and reads and writes the files.
#include "Engine/IInput.h"
#include "Engine/Types.h"

// Unlock sets: characters (bits 0..10), stories (0..6), a per-story set (0..6) that the
// selection scene tests for the chosen story, and courses (0..2).
class cSystemData {
public:
    enum : s32 { kCharCount = 11, kStoryCount = 7, kModeCount = 7, kCourseCount = 3 };

    cSystemData() { Clear(); }

    // Everything locked but character 0, story 0 and course 0.
    void Clear();

    bool IsCharOpen(s32 i) const;
    bool IsStoryOpen(s32 i) const;
    bool IsModeOpen(s32 i) const;
    bool IsCourseOpen(s32 i) const;
    // Each opens bit i and answers true when it was closed before.
    bool OpenChar(s32 i);
    bool OpenStory(s32 i);
    bool OpenMode(s32 i);
    bool OpenCourse(s32 i);

    u32 m_nChars;
    u32 m_nStories;
    u32 m_nModes;
    u32 m_nCourses;
};

// Pad button map: entry (pad, k) is the logical button of the player input that performs
// action k for that pad; by default action k is logical button 0x10 + k.
class cKeyConfig {
public:
    enum : s32 { kPadCount = 2, kActionCount = 16, kEntryCount = kPadCount * kActionCount };

    cKeyConfig() { SetDefaults(); }

    void SetDefaults();
    // Pad outside 0..1 or action outside 0..15 is fatal.
    s32 Get(s32 pad, s32 action) const;
    // Action k of the pad is performed by button b (0..15) from now on: code 0x10 + b.
    // Pad outside 0..1 or action outside 0..15 is fatal.
    void Set(s32 pad, s32 action, s32 button);
    // Whether `code` is a logical button of the player input (a direction 0..3 or a button
    // 0x10..0x1F): any other code would leave its action without a button.
    static bool IsInputCode(s32 code) {
        return (code >= Engine::kButtonUp && code <= Engine::kButtonRight) ||
               (code >= Engine::kButtonFirst && code <= Engine::kButtonLast);
    }
    // The code action k has by default: button k.
    static s32 DefaultCode(s32 action) { return Engine::kButtonFirst + action; }

    s32 m_nCode[kPadCount][kActionCount];
};
