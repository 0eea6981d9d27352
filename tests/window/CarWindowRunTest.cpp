// The six-car train drawn in a window under a virtual X display by the car view program, on the
// generated packs: standing at its start, banking through the sharpest curve of the course with
// its wheels sparking, and with two cars knocked off the rails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "WindowRunFixture.h"

namespace {

namespace fs = std::filesystem;

// Pixels of the sparks' yellow and orange.
int CountSparks(const Picture& p) {
    return p.CountWhere(0, 0, p.width, p.height, [](const std::uint8_t* c) {
        return c[0] > 150 && c[1] > 60 && c[2] < 110 && c[0] - c[2] > 80;
    });
}

class CarWindowRunTest : public WindowRunFixture {
protected:
    CarWindowRunTest() : WindowRunFixture("vant_carwindow_") {}
};

TEST_F(CarWindowRunTest, TheTrainStandsSparksThroughACurveAndDerails) {
    WindowRunOptions options;
    options.startFolder = m_Root.string();
    options.dataFolder = VANT_BIN_DIR;
    options.frames = 520;
    options.program = "vant_car_view";
    // The program waits for its course on its first frame: the scene's frames are the run's.
    options.shots = "60:" + PathOf("standing.png") + ",240:" + PathOf("curve.png") + ",400:" + PathOf("derailed.png");
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"CARS PLACED : 6", "CURVE : rail 17", "SPARKS : 6", "DERAILED : 2"}), "")
        << Diagnose(run);
    const Picture standing = ReadPng(PathOf("standing.png")), curve = ReadPng(PathOf("curve.png")),
                  derailed = ReadPng(PathOf("derailed.png"));
    ASSERT_EQ(standing.width, 1280) << Diagnose(run);
    ASSERT_EQ(curve.width, 1280);
    ASSERT_EQ(derailed.width, 1280);
    // The cars and the track fill the middle of every view.
    for (const Picture* shot : {&standing, &curve, &derailed}) EXPECT_GT(shot->CountLit(0, 200, 1280, 300), 10000);
    EXPECT_LT(CountSparks(standing), 10) << "a standing train does not spark";
    EXPECT_GT(CountSparks(curve), 100) << "the wheels spark in the curve";
    EXPECT_GT(standing.CountChanged(curve, 0, 100, 1280, 500), 100000);
    EXPECT_GT(curve.CountChanged(derailed, 0, 100, 1280, 500), 100000);
}

}  // namespace
