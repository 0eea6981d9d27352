#pragma once
// What the race display tests stand on: a "Vant_Data" folder (written once for the program)
// holding the game's "count.bin" and pictures of the sizes the display cuts; an application on
// the headless engine with both players' pads, the game manager and a background loader that
// records what it is asked for and that a test can hold busy; and one train (formation and
// driving state) per screen, filled in by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Engine/DrawCall.h"
#include "support/FatalCatcher.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cRaceDisp.h"
#include "vant/cVant_Mgr.h"

// One load request as the loader received it.
struct PushedRequest {
    s32 kind;
    std::string folder;
    std::string file;
    s32 mode;
    u32 colour;
};

class RecordingLoader : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    void Push(cResRequest* request) override;
    s32 IsBusy() override { return m_bHeld.load() ? 1 : CResourceManager::IsBusy(); }

    std::atomic<bool> m_bHeld{false};
    std::vector<PushedRequest> m_Pushed;
};

class RaceDispApp : public CApplication {
public:
    explicit RaceDispApp(const std::string& dataRoot);
    ~RaceDispApp() override;

    RecordingLoader* GetLoader() { return static_cast<RecordingLoader*>(m_pResourceManager); }
    // Polls the loader until it is idle; false when it is still busy after five seconds.
    bool WaitIdle();
    // One frame of input: the core's step, then both pads take their snapshot.
    void StepFrame();
    void SetKey(s32 player, s32 keyCode, bool down);
};

// Keys of player 0's default map.
constexpr s32 kKeyDecide = 0x2C;  // Z
constexpr s32 kKeyCancel = 0x2D;  // X
constexpr s32 kKeyUp = 0xC8;
constexpr s32 kKeyDown = 0xD0;

class RaceDispFixture : public ::testing::Test {
protected:
    enum : s32 { kCars = 6 };

    RaceDispFixture();
    ~RaceDispFixture() override;

    // Display `screen` of a race on `screens` screens, for train `screen`; waits for its files.
    void InitDisplay(cRaceDisp& display, s32 screen, s32 screens);
    // The display's first update once everything has arrived: it starts.
    void StartDisplay(cRaceDisp& display);
    // The sprites a draw call of the display records (Draw, or the pause menu's with `pause`).
    std::vector<Engine::DrawCall> DrawSprites(cRaceDisp& display, bool pause = false);
    // The recorded sprites cut from one picture ("Vant/Img/<file>").
    static std::vector<Engine::DrawCall> From(const std::vector<Engine::DrawCall>& calls, const std::string& file);

    cTrainState& Train(s32 i = 0) { return m_Train[i]; }
    cCarState* Car(s32 car, s32 train = 0) { return m_Train[train].GetCarState(car); }
    cFormationInfo& Formation(s32 i = 0) { return m_Formation[i]; }
    cVant_Mgr* Manager() { return app->GetGameManager(); }

    ScopedFatalThrow fatal;
    std::unique_ptr<RaceDispApp> app;
    cFormationInfo m_Formation[2];
    cTrainState m_Train[2];
};
