#pragma once
// The real application inside the test process on the headless engine, over a data folder of
// the selection's files (SelectData.h) and a start folder with a prepared "System.dat". The
// scene tree starts as the title leaves it: a game loading scene for the selection in the
// root. The system sounds (cursor, cancel, decide) are counters, so that tests see what beeped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "SelectData.h"
#include "support/FatalCatcher.h"
#include "vant/cCharVoiceTbl.h"

class CSceneVant_Select;

// DirectInput codes of the game's key maps.
enum : s32 {
    kKeyZ = 0x2C,
    kKeyX = 0x2D,
    kKeyC = 0x2E,
    kKeyV = 0x2F,
    kKeyUp = 0xC8,
    kKeyDown = 0xD0,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyComma = 0x33,   // player 1's decide
    kKeyPeriod = 0x34,  // player 1's cancel
    kKeyPad8 = 0x48,
    kKeyPad2 = 0x50,
    kKeyPad4 = 0x4B,
    kKeyPad6 = 0x4D,
};

// A system sound that counts its plays.
class CountingSound : public Engine::ISoundEffect {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    void Play(s32, u8) override { ++plays; }
    void Stop(s32) override {}
    s32 IsPlaying(s32) override { return 0; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32, f32) override {}
    int plays = 0;
};

// Draws from a fixed list, then repeats the last value; records every range asked for.
class ScriptedVoiceRandom : public cVoiceRandom {
public:
    explicit ScriptedVoiceRandom(std::vector<s32> values) : m_Values(std::move(values)) {}
    s32 GetInt(s32 lo, s32 hi) override;
    std::vector<std::pair<s32, s32>> ranges;

private:
    std::vector<s32> m_Values;
    size_t m_nNext = 0;
};

// The unlock sets of "System.dat".
struct SaveSets {
    u32 chars = 0x1, stories = 0x1, modes = 0x0, courses = 0x1;
    static SaveSets AllOpen() { return {0x7FF, 0x7F, 0x7F, 0x7}; }
};

class SelectApp : public CApplication {
public:
    // The scene tree goes without being stepped again: a scene that stopped at a hand-off
    // would only stop there once more.
    ~SelectApp() override;
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneBase* Root() { return m_pSceneRoot; }
    Engine::ICore* Core() { return m_pCore; }
    // As when the core gives that player no input.
    void RemoveInput(s32 player);
    // Puts another renderer in the application's place; returns the one that was there.
    Engine::IRenderer* SwapRenderer(Engine::IRenderer* renderer);
    bool WaitIdle();
};

class SelectTest : public testing::Test {
public:
    SelectTest();
    ~SelectTest() override;

    // Writes the data and "System.dat", starts the application and hands the root over to a
    // game loading scene for the selection; returns once the title menu takes input.
    void StartSelection(const SaveSets& sets = {}, const SelectDataOptions& data = {});
    void StartApp(const SaveSets& sets, const SelectDataOptions& data);
    // The next start reads the packs the build generated instead of the small data folder.
    void UseGeneratedPacks() { m_bGeneratedPacks = true; }
    // The hand-over the title makes: the top menu exits, next-scene id 4, a loading scene.
    void HandOverToSelection();

    void Frame();
    void Frames(int n);
    // Keys down for one frame and up in the next.
    void Tap(s32 player, std::initializer_list<s32> keys);
    void Tap(s32 key) { Tap(0, {key}); }
    bool RunUntil(const std::function<bool()>& done, int limit = 600);
    // Frames until the selection hands over to the next loading scene, which stops (the race
    // and the title are not built yet); its message, "" when nothing stopped.
    std::string RunToHandOff(int limit = 600);

    CSceneVant_Select* Select();
    s32 SubState();
    bool MenuReady();
    // From the title menu: the item, then decide; waits until the selection it leads to takes
    // input (or the pad panel is open).
    void ChooseMenuItem(s32 item);
    bool WaitStoryInput();
    bool WaitCourseInput();
    bool WaitCharInput();
    // The colour of the full-screen fade of the last frame drawn.
    cArgbColor LastFadeColour();
    s32 NextSceneId();
    // The scene of that id anywhere under the root; null when there is none.
    CSceneBase* FindScene(s32 id);
    std::string PadFile() const { return m_Root + "/Pad.dat"; }

    int Cursor() const { return m_Sounds[1].plays; }
    int Cancel() const { return m_Sounds[2].plays; }
    int Decide() const { return m_Sounds[3].plays; }

    std::string m_Root;
    std::string m_Previous;
    bool m_bGeneratedPacks = false;
    std::unique_ptr<SelectApp> m_pApp;
    CountingSound m_Sounds[4];
    ScopedFatalThrow m_Fatal;
};

// System.dat bytes for the sets.
std::vector<u8> SystemFile(const SaveSets& sets);

// The message of the fatal assertion that `f` stops with ("" when it does not).
std::string FatalOf(const std::function<void()>& f);
