// Arguments and settings that the programs refuse at the start, each with its status and a
// message that names what was wrong, instead of a stop deep in a reader or a run without end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RoadProgramFixture.h"

namespace {

// One start of a program and what must come of it. The rows are filled by position, so a field
// added or moved here shifts the values in both tables below.
struct BadStart {
    // Only labels a failure; no check depends on it.
    const char* what;
    const char* program;
    std::vector<std::string> args;
    // Pairs of variable name and value for this one run.
    std::vector<std::pair<std::string, std::string>> env;
    std::string input;  // the input script
    // Compared exactly, so a refusal that ends with another nonzero status fails too.
    int status;
    std::string message;  // on standard error
};

class BadArguments : public RoadProgramFixture {};

// Bad values come in by each route: arguments, environment and input script. The last row pairs a
// valid argument with a bad VANT_FRAMES, so vant_road has to check the environment as well as its
// own options.
TEST_F(BadArguments, AreRefusedWithAStatusAndAMessageNamingThem) {
    const std::string race = "race";
    const std::vector<BadStart> cases = {
        {"a map with no course file", "vant_road", {race, "--map", "999"}, {}, "", 2, "--map 999"},
        {"a negative map", "vant_road", {race, "--map", "-1"}, {}, "", 2, "--map -1"},
        {"map 0", "vant_road", {race, "--map", "0"}, {}, "", 2, "--map 0"},
        {"more trains than the map has routes for", "vant_road", {race, "--kind", "1", "--map", "5", "--trains", "6"},
         {}, "", 2, "--trains 6: map 5 starts at most"},
        {"a kind with letters after it", "vant_road", {race, "--kind", "1x"}, {}, "", 2, "usage: vant_road"},
        {"a train count with a fraction", "vant_road", {race, "--trains", "3.7"}, {}, "", 2, "usage: vant_road"},
        {"a frame limit that is no number", "vantgame", {}, {{"VANT_FRAMES", "abc"}}, "", 2, "VANT_FRAMES: \"abc\""},
        {"a negative frame limit", "vantgame", {}, {{"VANT_FRAMES", "-1"}}, "", 2, "VANT_FRAMES: \"-1\""},
        {"a frame limit in exponent form", "vantgame", {}, {{"VANT_FRAMES", "1e3"}}, "", 2, "VANT_FRAMES: \"1e3\""},
        {"an unknown backend", "vantgame", {}, {{"VANT_ENGINE", "bogus"}}, "", 2, "VANT_ENGINE: unknown backend"},
        {"an input script that is a folder", "vantgame", {}, {{"VANT_INPUT", "/"}}, "", 2, "VANT_INPUT: / is not a file"},
        {"input lines out of frame order", "vantgame", {}, {}, "10 0 0x2C down\n5 0 0x2C up\n", 2,
         "input script line 2: frame 5 comes before frame 10"},
        {"a refused input script", "vantgame", {}, {}, "10 0 Z down\n", 2, "VANT_INPUT: input script line 1"},
        {"the same refusals in vant_road", "vant_road", {race}, {{"VANT_FRAMES", "12x"}}, "", 2, "VANT_FRAMES"},
    };
    for (const BadStart& c : cases) {
        const RoadRun run = Run(c.args, 30, c.input, c.env, c.program);
        // The status is read only from a run that exited, so this is an ASSERT: a failure here
        // ends the test and the later rows are not tried, while the EXPECTs below let them go on.
        ASSERT_TRUE(run.exited) << c.what << "\n" << Diagnose(run);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << Diagnose(run);
        // A search for a part of the text, so a row gives only the telling piece: "--map 999"
        // matches wherever it stands in the output.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << Diagnose(run);
        // A refusal that comes after the race has begun is too late, even with the right status
        // and message.
        EXPECT_EQ(run.out.find("ROAD RACE START"), std::string::npos) << c.what;
    }
}

// Every program that starts the game refuses the engine's settings alike: the message that names
// the setting, then status 2 (not 0, as if the run had gone well); with good settings it ends 0.
TEST_F(BadArguments, EveryProgramRefusesBadSettingsWithStatus2) {
    // The arguments given here are good ones, so a refusal can only come from the setting under
    // test.
    const struct {
        const char* name;
        std::vector<std::string> args;
    } programs[] = {
        {"vantgame", {}},         {"vant_road", {"race", "--kind", "1", "--map", "2", "--trains", "2"}},
        {"vant_select_view", {}}, {"vant_course_view", {}},
        {"vant_car_view", {}},    {"vant_dialog_demo", {}},
    };
    // Program and arguments stay empty in these rows because the loop takes them from the table
    // above. 4294967296 is 2 to the power 32, one more than 32 unsigned bits hold: all digits, yet
    // refused for its range, not its form.
    const std::vector<BadStart> settings = {
        {"a frame limit that is no number", "", {}, {{"VANT_FRAMES", "abc"}}, "", 2,
         "VANT_FRAMES: \"abc\" is not a whole number of frames"},
        {"a frame limit past the largest", "", {}, {{"VANT_FRAMES", "4294967296"}}, "", 2,
         "VANT_FRAMES: \"4294967296\" is out of range"},
        {"a missing input script", "", {}, {{"VANT_INPUT", "missing.txt"}}, "", 2,
         "VANT_INPUT: missing.txt is not a file"},
        {"an input script that is a folder", "", {}, {{"VANT_INPUT", "/"}}, "", 2, "VANT_INPUT: / is not a file"},
        {"input lines out of frame order", "", {}, {}, "10 0 0x2C down\n5 0 0x2C up\n", 2,
         "VANT_INPUT: input script line 2: frame 5 comes before frame 10"},
        {"good settings", "", {}, {}, "", 0, ""},
    };
    // Each program meets each setting: 6 programs times 6 settings make 36 runs.
    for (const auto& program : programs) {
        for (const BadStart& c : settings) {
            const std::string what = std::string(program.name) + ", " + c.what;
            const RoadRun run = Run(program.args, 5, c.input, c.env, program.name);
            ASSERT_TRUE(run.exited) << what << "\n" << Diagnose(run);
            EXPECT_EQ(run.status, c.status) << what << "\n" << Diagnose(run);
            // The row of good settings has no refusal to look for; its exit and status decide
            // alone.
            if (c.status != 0) {
                EXPECT_NE(run.err.find(c.message), std::string::npos) << what << "\n" << Diagnose(run);
            }
        }
    }
}

// The first test expects status 2 in every row, so checks that refused every start could still
// pass it; this one would catch them.
TEST_F(BadArguments, GoodOnesStillStart) {
    // The map's own train count in whole numbers: the checks let the race be built.
    const RoadRun run = Run({"race", "--kind", "1", "--map", "2", "--trains", "2"}, 5, "");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    // Status 0 alone would let through a run that complained under the program's name and carried
    // on.
    EXPECT_EQ(run.err.find("vant_road:"), std::string::npos) << Diagnose(run);
}

}  // namespace
