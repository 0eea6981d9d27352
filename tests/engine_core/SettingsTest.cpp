// The frame limit read from VANT_FRAMES: every whole number a u32 holds is taken; a larger one is
// refused as out of range, anything else as not a whole number, each naming the text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "Settings.h"

namespace {

// Sets VANT_FRAMES for one test and puts back what the process had.
class SettingsFrames : public testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("VANT_FRAMES")) m_Saved = value;
    }
    void TearDown() override {
        if (m_Saved) {
            setenv("VANT_FRAMES", m_Saved->c_str(), 1);
        } else {
            unsetenv("VANT_FRAMES");
        }
    }
    static Engine::Settings Read(const char* frames) {
        setenv("VANT_FRAMES", frames, 1);
        return Engine::Settings::FromEnvironment();
    }

private:
    std::optional<std::string> m_Saved;
};

TEST_F(SettingsFrames, EveryWholeNumberUpToTheLargestIsTaken) {
    const struct {
        const char* text;
        u32 frames;
    } taken[] = {{"", 0}, {"0", 0}, {"610", 610}, {"4294967295", 4294967295u}, {"004294967295", 4294967295u}};
    for (const auto& c : taken) {
        const Engine::Settings s = Read(c.text);
        EXPECT_EQ(s.error, "") << c.text;
        EXPECT_EQ(s.frameLimit, c.frames) << c.text;
    }
}

TEST_F(SettingsFrames, ALargerNumberIsOutOfRangeAndOtherTextIsNoNumber) {
    const std::string outOfRange = "is out of range (at most 4294967295 frames";
    const std::string noNumber = "is not a whole number of frames";
    const struct {
        const char* text;
        const std::string& why;
    } refused[] = {
        {"4294967296", outOfRange}, {"99999999999999999999999", outOfRange},
        {"abc", noNumber},          {"-1", noNumber},
        {"+5", noNumber},           {"1e3", noNumber},
        {"4294967296x", noNumber},  {" 12", noNumber},
    };
    for (const auto& c : refused) {
        const Engine::Settings s = Read(c.text);
        EXPECT_EQ(s.error.rfind("VANT_FRAMES: \"" + std::string(c.text) + "\" " + c.why, 0), 0u)
            << c.text << ": " << s.error;
        EXPECT_EQ(s.frameLimit, 0u) << c.text;
    }
}

}  // namespace
