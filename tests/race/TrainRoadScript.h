#pragma once
// The train road: a story race of the player's train alone on course 1 (map 7, story 5),
// driven by one input script through the road program's stand-in top menu. The player powers
// away, asks for a change to the right-hand track, steps the camera through its modes (cab,
// front, chase, rear, high, back to the cab) and then asks for the head car's second bogie to
// follow; the change is still running down the cars when they reach the merge, whose rail
// crashes a car that is changing track or astride both lanes: slow motion and the event camera
// on the crashed car. The in-process race test checks the script's outcome frame by frame; the
// window test runs the real program with it and takes its screenshots at the frames below.
// Frames are the program's own, counted from its start. The race runs from frame 65 on in
// process; a window run may take longer to load, so the train stands until frame 180 and, alone
// on the course, does the same whenever the race started before then.
#include <string>

namespace TrainRoad {

constexpr int kKind = 1, kMap = 7, kStory = 5, kTrains = 1;

// Frames the race test checks and the window test shoots.
constexpr unsigned kCabShot = 202;     // camera 0, before the change
constexpr unsigned kChaseShot = 285;   // camera 2
constexpr unsigned kRearShot = 342;    // camera 4
constexpr unsigned kEventShot = 440;   // the event camera on the crashed car
constexpr unsigned kFirstKey = 180;    // the race runs before this, the train at rest
constexpr unsigned kLastFrame = 630;

// Player 0's keys: Z power, A change to the right, N camera.
inline std::string Script() {
    return "180 0 0x2C down\n"
           "205 0 0x1E down\n207 0 0x1E up\n"
           "215 0 0x31 down\n217 0 0x31 up\n"
           "240 0 0x2C up\n"
           "255 0 0x31 down\n257 0 0x31 up\n"
           "305 0 0x31 down\n307 0 0x31 up\n"
           "320 0 0x1E down\n322 0 0x1E up\n"
           "355 0 0x31 down\n357 0 0x31 up\n"
           "375 0 0x31 down\n377 0 0x31 up\n";
}

}  // namespace TrainRoad
