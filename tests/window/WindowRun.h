#pragma once
// Runs the built program in a window under a virtual X display (xvfb-run), as a player runs it,
// and reads the screenshots it writes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What one run left behind.
struct WindowRunResult {
    bool exited = false;  // ended through exit (not a signal)
    int status = -1;      // the exit status when exited
    double cpuSeconds = 0;  // user + system time of the run (the program, the X server, the helpers)
    std::string out;
    std::string err;
};

struct WindowRunOptions {
    std::string startFolder;
    std::string dataFolder;
    unsigned frames = 0;
    std::string inputScript;  // path, or empty
    std::string shots;        // VANT_SHOT, or empty
    bool closeWindow = false; // ask the window to close once it has drawn for a while
    std::string program = "vantgame";  // a program of the build's bin folder
    std::vector<std::string> args;     // its arguments
    std::string audioFile;    // where SDL's file audio driver writes the sound (raw s16 stereo), or empty
    std::string frameTimes;   // VANT_FRAME_TIMES, or empty
    // When all these lines are out, in this order, the run has shown what it is for: the program
    // is asked to quit (SIGTERM, which SDL hands the game as a quit request) instead of running
    // out its frames. Empty: the run lasts its frames.
    std::vector<std::string> quitAfterLines;
};

bool IsXvfbAvailable();

WindowRunResult RunInWindow(const WindowRunOptions& options);

// The environment variable that makes the test program the window closer (see CloseGameWindow).
constexpr const char* kCloserVariable = "VANT_WINDOW_CLOSER";

// Inside the virtual display: waits for the game's window, lets it draw for a while and asks it
// to close as a window manager does (WM_DELETE_WINDOW). Returns false when no window appeared.
bool CloseGameWindow();

// The start folder of a battle run: the generated "Vant_Data" pack as the build made it, the
// generated "Vant_Rpg" pack unpacked into a folder of that name, and the battle tests' small anime
// files and models added to it only where neither pack has the file.
bool PrepareBattleFolder(const std::string& root);

// The battle's input: Z on the title item, then Z taps to decide on everything (the railgun while
// it has ammunition: a decide on an empty weapon is refused) with a down arrow every sixth tap,
// which selects the chain gun once the railgun is empty. Taps go on up to `lastFrame`: back in
// the menu a tap may start another battle.
std::string BattleScript(unsigned lastFrame);

// Key presses of player 0 for VANT_INPUT: down at `frame`, up two frames later.
std::string Press(unsigned frame, const char* key);

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
    // Pixels of the rectangle whose red, green, blue, alpha bytes pass `test`.
    int CountWhere(int x, int y, int w, int h, const std::function<bool(const std::uint8_t*)>& test) const;
    // Pixels of the rectangle brighter than black (any channel above `threshold`).
    int CountLit(int x, int y, int w, int h, int threshold = 40) const;
    // Pixels of the rectangle that differ from `other` by more than `tolerance` in a channel.
    int CountChanged(const Picture& other, int x, int y, int w, int h, int tolerance = 24) const;
};

Picture ReadPng(const std::string& path);

// The samples of a raw signed 16-bit file as SDL's file audio driver writes it.
std::vector<std::int16_t> ReadSamples(const std::string& path);

// The lines of `out` in the order given; empty when all are there in order, else the first
// missing one.
std::string FirstMissingInOrder(const std::string& out, const std::vector<std::string>& lines);
