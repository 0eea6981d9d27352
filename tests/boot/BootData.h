#pragma once
// A throw-away start folder for the program: "Vant_Data" and "Vant_Rpg" as plain folders with
// what start-up and the top menu read (loading disc, main font with one page, formation file,
// the three system sounds). Removed with the object.
#include <string>

class BootData {
public:
    // `withPacks` false leaves the folder empty (no pack at all).
    explicit BootData(bool withPacks = true);
    ~BootData();
    BootData(const BootData&) = delete;
    BootData& operator=(const BootData&) = delete;

    const std::string& Root() const { return m_Root; }
    std::string PathOf(const std::string& relative) const;
    void Remove(const std::string& relative) const;
    void WriteText(const std::string& relative, const std::string& text) const;

private:
    void WritePacks() const;
    std::string m_Root;
};

// What one run of the program left behind.
struct RunResult {
    bool exited = false;  // ended through exit (not a signal)
    int status = -1;      // the exit status when exited
    int signal = 0;       // the signal when not
    std::string out;
    std::string err;
};

// Runs the built program headless in `startFolder`: VANT_ENGINE=headless, VANT_FRAMES,
// VANT_DATA = dataFolder and VANT_INPUT = inputScript when not empty.
// With `noDisplay` the run names no backend and has no display, as on a machine without one.
RunResult RunGame(const std::string& startFolder, const std::string& dataFolder, unsigned frames,
                  const std::string& inputScript, bool noDisplay = false);
