#pragma once
// The train road: a story race of the player's train alone on course 0 (map 6, story 4),
// driven by one input script through the road program's stand-in top menu. The player powers
// away, asks for a change to the right-hand track, steps the camera through its modes (cab,
// front, chase, rear, high, back to the cab) and then asks for the head car's second bogie to
// follow; the change is still running down the cars when they reach the merge, whose rail
// crashes a car that is changing track or astride both lanes: slow motion and the event camera
// on the crashed car. The in-process race test checks the script's outcome frame by frame; the
// window test runs the real program with it and takes its screenshots at the frames below.
// Frames are the program's own, counted from its start: the race runs from frame 65 on.
#include <string>

namespace TrainRoad {

constexpr int kKind = 1, kMap = 6, kStory = 4, kTrains = 1;

// Frames the race test checks and the window test shoots.
constexpr unsigned kCabShot = 92;      // camera 0, before the change
constexpr unsigned kChaseShot = 175;   // camera 2
constexpr unsigned kRearShot = 232;    // camera 4, the head car on the right-hand track
constexpr unsigned kEventShot = 340;   // the event camera on the crashed car
constexpr unsigned kLastFrame = 520;

// Player 0's keys: Z power, A change to the right, N camera.
inline std::string Script() {
    return "70 0 0x2C down\n130 0 0x2C up\n"
           "95 0 0x1E down\n97 0 0x1E up\n"
           "105 0 0x31 down\n107 0 0x31 up\n"
           "145 0 0x31 down\n147 0 0x31 up\n"
           "170 0 0x1E down\n172 0 0x1E up\n"
           "195 0 0x31 down\n197 0 0x31 up\n"
           "245 0 0x31 down\n247 0 0x31 up\n"
           "265 0 0x31 down\n267 0 0x31 up\n";
}

}  // namespace TrainRoad
