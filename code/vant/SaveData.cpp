/*
 * Keeps four unlock sets as bit masks and a table of button codes for each pad and action. The set
 * queries and unlocks run through two shared helpers, which check the index against the size of
 * its set before shifting. Both constructors fill in start values, so an object can be used before
 * saved data is loaded into it.
 */
#include "vant/SaveData.h"

#include "Core/Assert.h"

namespace {

bool TestBit(u32 set, s32 i, s32 count) {
    VANT_ASSERT(i >= 0 && i < count, "パラメーターが異常です");
    return (set & (1u << i)) != 0;
}

bool OpenBit(u32* set, s32 i, s32 count) {
    VANT_ASSERT(i >= 0 && i < count, "パラメーターが異常です");
    const u32 bit = 1u << i;
    // Tells a new unlock from a repeated one: with set 0x1, index 2 gives 0x5 and true, and a
    // second call changes nothing.
    if (*set & bit) {
        return false;
    }
    *set |= bit;
    return true;
}

}  // namespace

void cSystemData::Clear() {
    m_nChars = 0;
    m_nStories = 0;
    m_nModes = 0;
    m_nCourses = 0;
    OpenChar(0);
    OpenStory(0);
    OpenCourse(0);
}

bool cSystemData::IsCharOpen(s32 i) const { return TestBit(m_nChars, i, kCharCount); }
bool cSystemData::IsStoryOpen(s32 i) const { return TestBit(m_nStories, i, kStoryCount); }
bool cSystemData::IsModeOpen(s32 i) const { return TestBit(m_nModes, i, kModeCount); }
bool cSystemData::IsCourseOpen(s32 i) const { return TestBit(m_nCourses, i, kCourseCount); }

bool cSystemData::OpenChar(s32 i) { return OpenBit(&m_nChars, i, kCharCount); }
bool cSystemData::OpenStory(s32 i) { return OpenBit(&m_nStories, i, kStoryCount); }
bool cSystemData::OpenMode(s32 i) { return OpenBit(&m_nModes, i, kModeCount); }
bool cSystemData::OpenCourse(s32 i) { return OpenBit(&m_nCourses, i, kCourseCount); }

void cKeyConfig::SetDefaults() {
    for (s32 pad = 0; pad < kPadCount; ++pad) {
        for (s32 k = 0; k < kActionCount; ++k) {
            m_nCode[pad][k] = DefaultCode(k);
        }
    }
}

s32 cKeyConfig::Get(s32 pad, s32 action) const {
    VANT_ASSERT(pad >= 0 && pad < kPadCount && action >= 0 && action < kActionCount, "パラメーターが異常です");
    return m_nCode[pad][action];
}

void cKeyConfig::Set(s32 pad, s32 action, s32 button) {
    VANT_ASSERT(pad >= 0 && pad < kPadCount && action >= 0 && action < kActionCount, "パラメーターが異常です");
    // Button 3 is stored as 0x13, and Get returns that code, not the button number.
    m_nCode[pad][action] = 0x10 + button;
}
