#pragma once
// What the story script tests stand on: an application on the headless engine (renderer,
// fixed-size font, a "Vant_Data" folder under a fresh temporary folder, the game manager and
// the background loader, which a test can hold busy), a pad whose mapped buttons a test
// presses, a race whose trains a test describes, and scripts assembled from UTF-8 sources.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cFVT.h"
#include "support/FatalCatcher.h"
#include "vant/MapData.h"
#include "vant/cVant_Mgr.h"

// A loader that a test can keep reporting busy, as a slow request would.
class HoldableLoader : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    s32 IsBusy() override { return m_bHeld.load() ? 1 : CResourceManager::IsBusy(); }
    std::atomic<bool> m_bHeld{false};
};

// Player 0's pad: the mapped buttons (bits 0x10 << k) held and pushed in this frame.
class FakePad final : public Engine::IPlayerInput {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    bool MapKey(s32, s32) override { return true; }
    bool MapJoystickButton(s32, s32) override { return true; }
    bool MapAxisA(s32, s32, s32) override { return true; }
    bool MapAxisB(s32, s32, s32) override { return true; }
    void Update() override {}
    s32 GetButtonState(s32 kind, s32 button) override;
    s32 RepeatCursorV(s32, s32*, s32) override { return 0; }
    s32 RepeatCursorH(s32, s32*, s32) override { return 0; }
    s32 RepeatCursorH2(s32, s32*, s32) override { return 0; }
    s32 RepeatCursorV2(s32, s32*, s32) override { return 0; }

    const cKeyConfig* m_pKeys = nullptr;
    u32 m_nHeld = 0;
    u32 m_nPushed = 0;
};

class ComicTestApp : public CApplication {
public:
    explicit ComicTestApp(const std::string& dataRoot);
    ~ComicTestApp() override;

    void SetFrameTime(f32 seconds) { m_fFrameTime = seconds; }
    // Where the save files go (with its separator).
    void SetStartFolder(const std::string& folder);
    HoldableLoader* GetLoader() { return static_cast<HoldableLoader*>(m_pResourceManager); }
    // Polls the loader until it is idle; false when it is still busy after five seconds.
    bool WaitIdle();

    FakePad m_Pad;
};

class FakeSound final : public Engine::ISoundEffect {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void Play(s32 channel, u8 flag) override { m_Plays.push_back({channel, flag}); }
    // A stopped channel no longer plays.
    void Stop(s32 channel) override {
        m_Stops.push_back(channel);
        m_nPlaying = 0;
    }
    s32 IsPlaying(s32) override { return m_nPlaying; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32, f32) override {}

    void Clear() {
        m_Plays.clear();
        m_Stops.clear();
        m_nPlaying = 0;
    }

    std::vector<std::pair<s32, u8>> m_Plays;
    std::vector<s32> m_Stops;
    s32 m_nPlaying = 0;
};

class FakeStream final : public Engine::IAudioStream {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void PlayBlocks(const cStreamBlock*, s32) override {
        m_nPlaying = 1;
        ++m_nBlockPlays;
    }
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32) override {}
    void Play(s32 value) override {
        m_nPlaying = 1;
        m_Plays.push_back({0, value});
    }
    void PlayAlt(s32 value) override {
        m_nPlaying = 1;
        m_Plays.push_back({1, value});
    }
    void Stop() override { m_nPlaying = 0; }
    void SetVolume(f32 volume) override { m_fVolume = volume; }
    s32 IsPlaying() override { return m_nPlaying; }
    void Clear() {
        m_nPlaying = 0;
        m_nBlockPlays = 0;
        m_Plays.clear();
        m_fVolume = -1.0f;
    }

    s32 m_nPlaying = 0;
    s32 m_nBlockPlays = 0;
    std::vector<std::pair<s32, s32>> m_Plays;  // (0 Play, 1 PlayAlt; value)
    f32 m_fVolume = -1.0f;
};

constexpr u32 kDecideButton = 0x10;  // mapped button 0: decide
constexpr f32 kKmh = 1.11f / 60.0f;  // one km/h in internal units (as a float; rows compare with tolerance)

// One train of the test race: its cars' positions (car 0 first) and flags, the "LAST" point of
// its head car, and the facts the conditions read.
struct FakeTrain {
    std::vector<Engine::Math::Vector3D> cars{Engine::Math::Vector3D(0.0f, 0.0f, 0.0f)};
    std::vector<u32> carFlags = std::vector<u32>(1, 0);
    Engine::Math::Vector3D tail{0.0f, 0.0f, 0.0f};
    u32 flags = 0;
    s32 brakeNotch = 0;
    s32 derailedCars = 0;
    f32 lastStep = 0.0f;
    s32 rail = -1;
    s32 point = -1;
};

class FakeRace final : public cComicRaceQuery {
public:
    s32 GetCheckPointCount(cVant_Mgr*) override { return s32(m_CheckPoints.size()); }
    s32 GetCheckPointComic(cVant_Mgr*, s32 i) override { return m_CheckPoints.at(size_t(i)); }
    s32 GetCarCount(cVant_Mgr* mgr, s32 train) override { return s32(Train(mgr, train).cars.size()); }
    Engine::Math::Vector3D GetCarPosition(cVant_Mgr* mgr, s32 train, s32 car) override {
        return Train(mgr, train).cars.at(size_t(car));
    }
    Engine::Math::Vector3D GetLastCarPosition(cVant_Mgr* mgr, s32 train) override { return Train(mgr, train).cars.back(); }
    Engine::Math::Vector3D GetCarTailPoint(cVant_Mgr* mgr, s32 train, s32) override { return Train(mgr, train).tail; }
    bool TestCarFlag(cVant_Mgr* mgr, s32 train, s32 car, u32 bits) override {
        return (Train(mgr, train).carFlags.at(size_t(car)) & bits) != 0;
    }
    bool TestTrainFlag(cVant_Mgr* mgr, s32 train, u32 bits) override { return (Train(mgr, train).flags & bits) != 0; }
    s32 GetBrakeNotch(cVant_Mgr* mgr, s32 train) override {
        ++m_nNotchReads;
        return Train(mgr, train).brakeNotch;
    }
    s32 GetDerailedCars(cVant_Mgr* mgr, s32 train) override { return Train(mgr, train).derailedCars; }
    f32 GetCarLastStep(cVant_Mgr* mgr, s32 train, s32) override { return Train(mgr, train).lastStep; }
    void GetHeadRail(cVant_Mgr* mgr, s32 train, s32* rail, s32* point) override {
        *rail = Train(mgr, train).rail;
        *point = Train(mgr, train).point;
    }
    void SetTrainSpeed(cVant_Mgr* mgr, s32 train, f32 speed) override {
        Train(mgr, train);
        m_Speeds.push_back({train, speed});
    }

    void ComposeView(cVant_Mgr*, const Rect2D<f32>& destination, const Rect2D<f32>& source, Engine::ITexture* view,
                     f32 speed, u8 blur, u8 altDraw) override {
        m_Compositions.push_back({destination, source, view, speed, blur, altDraw});
    }

    struct Composition {
        Rect2D<f32> destination;
        Rect2D<f32> source;
        Engine::ITexture* view;
        f32 speed;
        u8 blur;
        u8 altDraw;
    };

    // Trains as the game manager counts them; outside that the manager's own stop.
    FakeTrain& Train(cVant_Mgr* mgr, s32 train);

    // What the race-control commands ask of the race display, the captions and the formations.
    void PlaySignal(cRaceDisp* disp, u8 alternate) override { m_Calls.push_back(Said("signal", disp, alternate)); }
    void PlayGoal(cRaceDisp* disp) override { m_Calls.push_back(Said("goal", disp, 0)); }
    void SkipStationToLast(cStationNameDisp* captions, s32 i) override { m_Calls.push_back(Said("skip", captions, i)); }
    void ChangeTrackLeft(cVant_Train* train, s32 car, u32 option) override {
        m_Calls.push_back("left " + std::to_string(Index(train)) + " " + std::to_string(car) + " " +
                          std::to_string(option));
    }
    void ChangeTrackCommand(cVant_Train* train, s32 direction) override {
        m_Calls.push_back("turn " + std::to_string(Index(train)) + " " + std::to_string(direction));
    }
    void PlaceOnRail(cVant_Train* train, const cRailPos& pos) override {
        m_Calls.push_back("place " + std::to_string(Index(train)) + " " + std::to_string(pos.m_nRail) + " " +
                          std::to_string(pos.m_nLanePoint));
    }
    Engine::ISceneActor* GetCarBodyActor(cTrainCar* car) override {
        return m_BodyOf ? m_BodyOf(car) : cComicRaceQuery::GetCarBodyActor(car);
    }
    static std::string Said(const char* what, const void* to, s32 value) {
        return std::string(what) + (to ? " " : " null ") + std::to_string(value);
    }
    // The race train the formation stands for.
    s32 Index(cVant_Train* train) const;

    std::vector<std::string> m_Calls;
    std::function<Engine::ISceneActor*(cTrainCar*)> m_BodyOf;
    std::vector<cVant_Train*> m_Formations;
    std::vector<s32> m_CheckPoints;
    std::vector<FakeTrain> m_Trains = std::vector<FakeTrain>(6);
    std::vector<std::pair<s32, f32>> m_Speeds;
    std::vector<Composition> m_Compositions;
    s32 m_nNotchReads = 0;
};

class ComicFixture : public ::testing::Test {
protected:
    ComicFixture();
    ~ComicFixture() override;

    // Writes a file below "Vant_Data" (e.g. "Vant/Comic/Comic001.bin").
    void PutFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    // Assembles a UTF-8 source into "Comic%03d.bin".
    void PutScript(s32 number, const std::string& source) const;
    void PutScript(s32 number, const char8_t* source) const { PutScript(number, U(source)); }
    // Creates `count` runners and reads script `number` into each runner of `runners` through
    // the game manager's reader; the cut-in list is built when `cutIns`.
    void Load(s32 count, const std::vector<std::pair<s32, s32>>& runners, bool cutIns = true);
    // One runner holding script 1 from `source`, started once.
    cComicScript* Start(const std::string& source);
    cComicScript* Start(const char8_t* source) { return Start(U(source)); }
    // One manager frame with the scene's step; the pad's buttons for this frame.
    void Frame(f32 dt = 1.0f, u32 pushed = 0, u32 held = 0);
    // Frames until `done` holds (at most `limit`); the number of frames run.
    s32 FramesUntil(const std::function<bool()>& done, s32 limit, f32 dt = 1.0f);
    // Script counter i's value (read back through the manager's comparison).
    s32 Counter(s32 i);
    // The fatal message `action` stops with ("" when it does not stop).
    static std::string Fatal(const std::function<void()>& action);
    // What a stop while a runner carries out script `number` says: the message and the file.
    static std::string InScript(const std::string& message, s32 number = 1);
    static std::string U(const char8_t* text) { return reinterpret_cast<const char*>(text); }

    std::string m_Root;
    std::unique_ptr<ComicTestApp> m_pApp;
    cVant_Mgr* m_pMgr = nullptr;
    cComicScriptMgr* m_pComics = nullptr;
    FakeRace m_Race;
    ScopedFatalThrow m_Fatal;
};
