// Story race 0 through the road program as a user starts it, headless: the start, check-point and
// goal scripts run to the end of the race by themselves, and the goal script opens story 1 and
// saves it only when the player's train arrives first.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "RoadProgramFixture.h"

namespace {

class StoryProgramTest : public RoadProgramFixture {
protected:
    // The story set of the "System.dat" the run left in its start folder; -1 when the file is
    // missing or not in the signed form the game writes.
    std::int64_t SavedStories() const {
        const std::string bytes = ReadAll(m_Root / "System.dat");
        constexpr std::size_t kStoriesAt = 14;  // signature field (10), character set (4)
        if (bytes.size() < kStoriesAt + 4 || bytes.compare(0, 8, "VANT_SYS") != 0) return -1;
        std::uint32_t stories = 0;
        for (int i = 3; i >= 0; --i) stories = (stories << 8) | std::uint8_t(bytes[kStoriesAt + std::size_t(i)]);
        return stories;
    }
};

TEST_F(StoryProgramTest, TheGoalScriptOpensTheNextStoryOnlyForThePlayersWin) {
    struct Case {
        const char* name;
        const char* input;
        const char* goalTrain;  // the first train at the goal
        bool storyOneOpen;
        int lastEndFrame;  // the goal scene ends the race by then
    };
    const Case cases[] = {
        // Power held from the start: the player's train is the first at the goal.
        // The goal comes while the curve scene still speaks; the race ends about 330 frames after
        // the goal, not when the curve scene next happens to speak (frame 2744 when it did).
        {"power held", "1 0 0x2C down\n", "0", true, 2100},
        // Never powered: the rival arrives first and nothing opens.
        {"idle", "", "1", false, 2900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        std::filesystem::remove(m_Root / "System.dat", error);
        const RoadRun run = Run({"race", "--kind", "1", "--map", "2", "--story", "0", "--trains", "2"}, 4000, c.input);
        ASSERT_TRUE(run.exited) << Diagnose(run);
        EXPECT_EQ(run.status, 0) << Diagnose(run);
        const std::size_t end = run.out.find("ROAD RACE END : frame ");
        ASSERT_NE(end, std::string::npos) << "the race never handed over\n" << Diagnose(run);
        const std::string line = run.out.substr(end, run.out.find('\n', end) - end);
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), c.goalTrain) << line;
        EXPECT_LE(std::stoi(line.substr(std::string("ROAD RACE END : frame ").size())), c.lastEndFrame) << line;
        EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD RACE END : frame", "ROAD SCENE : select"}), "") << Diagnose(run);
        const std::int64_t stories = SavedStories();
        ASSERT_GE(stories, 0) << "System.dat written in the game's form";
        EXPECT_TRUE(stories & 1) << "story 0 stays open";
        EXPECT_EQ((stories & 2) != 0, c.storyOneOpen) << "story 1 in the saved set " << stories;
    }
}

}  // namespace
