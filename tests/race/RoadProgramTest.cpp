// The road program as a user starts it, headless with a frame limit and an input script: from
// the title (the opening skipped with S, then Z to the selection) and from the options (which
// fade back to the title), and a race quit that goes on into the selection. The status and the
// log lines in their order.
#include "RoadProgramFixture.h"

namespace {

class RoadProgramTest : public RoadProgramFixture {};

TEST_F(RoadProgramTest, FromTheTitleTheOpeningIsSkippedAndDecideLeadsToTheSelection) {
    // S while the opening runs skips it; Z once the demo runs leaves for the selection.
    const RoadRun run = Run({"title"}, 2200, "600 0 0x1F down\n602 0 0x1F up\n1500 0 0x2C down\n1502 0 0x2C up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : title", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : select", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
}

TEST_F(RoadProgramTest, TheTitleWithoutDecideStaysInItsOpening) {
    const RoadRun run = Run({"title"}, 1500, "");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_NE(run.out.find("ROAD SCENE : title\n"), std::string::npos) << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD SCENE : select"), std::string::npos) << "nothing but decide leaves the title\n"
                                                                      << Diagnose(run);
}

TEST_F(RoadProgramTest, TheOptionsFadeBackToTheTitleWhateverIsPressed) {
    // Keys are ignored by the options scene: it leaves on its own.
    const RoadRun run = Run({"options"}, 600, "100 0 0x2C down\n102 0 0x2C up\n104 0 0xD0 down\n106 0 0xD0 up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : options", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : title", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD SCENE : select"), std::string::npos) << Diagnose(run);
}

TEST_F(RoadProgramTest, ARaceQuitFromItsPauseMenuEndsTheRaceAndTheGameGoesOnToTheSelection) {
    // Power, then the pause menu's second item (quit) decided.
    const RoadRun run = Run({"race", "--kind", "1", "--map", "3", "--story", "1", "--trains", "3"}, 1500,
                            "200 0 0x2C down\n560 0 0x2C up\n565 0 0x1F down\n567 0 0x1F up\n"
                            "640 0 0xD0 down\n642 0 0xD0 up\n660 0 0x2C down\n662 0 0x2C up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD RACE END : frame", "ROAD SCENE : select", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
}

TEST_F(RoadProgramTest, AnUnknownStartIsRefusedWithTheUsage) {
    const RoadRun run = Run({"credits"}, 10, "");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 2) << Diagnose(run);
    EXPECT_NE(run.err.find("vant_road title"), std::string::npos) << Diagnose(run);
}

}  // namespace
