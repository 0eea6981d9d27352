// A story script runner over arbitrary script files: every input is read and then run for a
// number of frames against a small race whose trains answer every question and accept every
// race command, with a race view and its session's formations, a screen fade and the comic
// script manager's cut-in list and message window, and drawn.
// Every input runs or ends in the game's fatal assertion, never in a read past the command
// list, a command's operands or the runner's actors and slots.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ComicScriptFile.h"
#include "Core/cComicRaceQuery.h"
#include "Core/ScreenController.h"
#include "Core/cComicScript.h"
#include "Core/cScene3D.h"
#include "Core/cFileBytes.h"
#include "Core/cResRequest.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Core/cVant_Game.h"
#include "vant/cReplay.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowFatal(const char*, int, const char*) { throw FatalStop{}; }

class BytesFile final : public Engine::IFileReader {
public:
    BytesFile(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_nSize); }
    u32 Read(void* dst, u32 n) override {
        const std::size_t count = n < m_nSize - m_nPos ? n : m_nSize - m_nPos;
        if (count > 0) std::memcpy(dst, m_pData + m_nPos, count);
        m_nPos += count;
        return u32(count);
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

class Sink final : public cComicLoadSink {
public:
    void CountCutIn() override {}
    void CollectCutInIds(s32, s32*) override {}
    void PushRequest(cResRequest* request) override { delete request; }
};

// Three trains of two cars on rail 2, answering every question the scripts ask.
class Race final : public cComicRaceQuery {
public:
    s32 GetCarCount(cVant_Mgr* mgr, s32 train) override { return Check(mgr, train), 2; }
    Engine::Math::Vector3D GetCarPosition(cVant_Mgr* mgr, s32 train, s32 car) override {
        Check(mgr, train);
        return Engine::Math::Vector3D(f32(train * 10 + car), 0.0f, 0.0f);
    }
    Engine::Math::Vector3D GetLastCarPosition(cVant_Mgr* mgr, s32 train) override { return GetCarPosition(mgr, train, 1); }
    Engine::Math::Vector3D GetCarTailPoint(cVant_Mgr* mgr, s32 train, s32 car) override {
        return GetCarPosition(mgr, train, car);
    }
    bool TestCarFlag(cVant_Mgr* mgr, s32 train, s32 car, u32 bits) override {
        return Check(mgr, train), ((train + car) & 1) != 0 && (bits & 0x10) != 0;
    }
    bool TestTrainFlag(cVant_Mgr* mgr, s32 train, u32) override { return Check(mgr, train), train == 1; }
    s32 GetBrakeNotch(cVant_Mgr* mgr, s32 train) override { return Check(mgr, train), train + 3; }
    s32 GetDerailedCars(cVant_Mgr* mgr, s32 train) override { return Check(mgr, train), train == 2; }
    f32 GetCarLastStep(cVant_Mgr* mgr, s32 train, s32) override { return Check(mgr, train), f32(train); }
    void GetHeadRail(cVant_Mgr* mgr, s32 train, s32* rail, s32* point) override {
        Check(mgr, train);
        *rail = 2;
        *point = 100 + train;
    }
    void SetTrainSpeed(cVant_Mgr* mgr, s32 train, f32) override { Check(mgr, train); }
    void ComposeView(cVant_Mgr*, const Rect2D<f32>&, const Rect2D<f32>&, Engine::ITexture*, f32, u8, u8) override {}
    // The race display, the captions and the formations accept every request.
    void PlaySignal(cRaceDisp*, u8) override {}
    void PlayGoal(cRaceDisp*) override {}
    void SkipStationToLast(cStationNameDisp*, s32) override {}
    void ChangeTrackLeft(cVant_Train*, s32, u32) override {}
    void ChangeTrackCommand(cVant_Train*, s32) override {}
    void PlaceOnRail(cVant_Train*, const cRailPos&) override {}
    void SetTrainStateFlag(cVant_Mgr*, cVant_Train*, s32, u32, bool) override {}

private:
    static void Check(cVant_Mgr* mgr, s32 train) { mgr->GetTrainState(train); }
};

class FuzzApp : public CApplication {
public:
    FuzzApp() {
        m_pCore = Engine::Headless::CreateCore({});
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 14);
        m_pScreenController = new CScreenController(m_pRenderer);
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_pGameManager->CreateComicMgr();
        m_View.Clear();
        m_View.m_pRenderTarget = m_pRenderer->CreateRenderTarget(320, 180, 4);
        // View 0's race session holds three formations of two cars without actors.
        for (cVant_Train& train : m_Trains) train.CreateCars(2);
        m_pGame = new cVant_Game(m_Trains, 3);
        m_View.m_pGame = m_pGame;
        m_pGameManager->SetSceneView(0, &m_View);
        m_pGameManager->SetReplay(&m_Replay);
        m_pGameManager->CreateTrainSoundMgr();
        m_fFrameTime = 1.0f / 60.0f;
    }

    cSceneView m_View{};
    cVant_Train m_Trains[3];
    cVant_Game* m_pGame = nullptr;
    cReplay m_Replay;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Assert::Handler installed = Assert::SetHandler(ThrowFatal);
    (void)installed;
    static FuzzApp* app = new FuzzApp;
    static Race race;
    cComicRaceQuery::Use(&race);
    cVant_Mgr* mgr = app->GetGameManager();
    mgr->SetTrainCount(3);
    mgr->SetPlayerCount(1);
    Sink sink;
    cComicScript script;
    try {
        script.Init(mgr);
        BytesFile file(data, size);
        cFileBytes bytes;
        bytes.Load(&file, "Comic001.bin");
        ComicScriptFile::Read(bytes, 0, 1, script.GetData(), &sink);
        script.Restart(size & 1 ? 1 : 0);
        // Stand-ins for the race display and the station captions, which only the race query uses.
        static int displayStandIn = 0;
        script.SetRaceDisp(reinterpret_cast<cRaceDisp*>(&displayStandIn));
        script.SetStationDisp(reinterpret_cast<cStationNameDisp*>(&displayStandIn));
        Engine::IRenderer* renderer = app->GetRenderer();
        for (s32 frame = 0; frame < 64; ++frame) {
            script.Update(frame & 8 ? 0.25f : 1.0f);
            // Each frame ends, so that the recorded drawing does not pile up across inputs.
            renderer->BeginFrame();
            script.Draw();
            renderer->EndFrame();
        }
    } catch (const FatalStop&) {
    }
    return 0;
}
