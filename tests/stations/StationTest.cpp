// The boxes a train's head car runs through: station captions and the goal station, the event
// triggers that hand CPU behaviours out, and the check points passed in order with their comics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnimeJson.h"
#include "AnimeWriter.h"
#include "Core/CResourceManager.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "DriveFixture.h"
#include "Engine/Headless.h"
#include "Platform/Time.h"
#include "image/TgaWriter.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cChkStation.h"
#include "vant/cRaceDisp.h"

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

// A font whose letters are 10 pixels wide and whose lines are 20 high; it keeps what it drew.
class FakeFont : public Engine::IBitmapFont {
public:
    s32 Release() override {
        const s32 left = --m_nRefs;
        if (left == 0) delete this;
        return left;
    }
    s32 AddRef() override { return ++m_nRefs; }
    void SetFontOption(s32) override {}
    void SetSize(s32) override {}
    s32 GetSize() override { return 20; }
    void Begin(s32) override {}
    s32 DrawText(const char* text, f32, f32, cArgbColor, s32) override { m_Drawn.push_back(text); return 1; }
    s32 DrawTextEx(const char* text, cPointF, cArgbColor, s32) override { m_Drawn.push_back(text); return 1; }
    void End() override {}
    void Render() override {}
    cPointF MeasureText(const char* text) override { return cPointF(f32(10 * std::string(text).size()), 20.0f); }
    void MeasureTextEx(const char* text, s32* w, s32* h) override {
        *w = s32(10 * std::string(text).size());
        *h = 20;
    }
    void MeasureTextRange(f32*, const char*, f32, f32, s32) override {}
    void SetTagCallback(Engine::FontTagCallback) override {}

    s32 m_nRefs = 1;
    std::vector<std::string> m_Drawn;
};

// The drive tests' application with a headless renderer: captions need render targets.
class StationApp : public DriveTestApp {
public:
    explicit StationApp(const std::string& root) : DriveTestApp(root) {
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pFont = new FakeFont;  // the comic scripts' message window needs the main font
        m_pCore->SetFileAccess(m_pFileAccess);
        m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
        m_pResourceManager->Start();
    }

    // The fixture's manager (the application does not own it).
    cVant_Mgr* GetGameManager() override { return m_pManagerRef; }
    cVant_Mgr* m_pManagerRef = nullptr;

    bool WaitIdle() {
        for (s32 i = 0; i < 5000; ++i) {
            if (m_pResourceManager->IsBusy() == 0) return true;
            Sleep(1);
        }
        return false;
    }
};

constexpr f32 kFar = 100000.0f;

// A race of three trains (train 0 the player's) on a course whose boxes each test lays out.
class StationTest : public DriveFixture {
protected:
    StationTest() {
        app.reset();
        app = std::make_unique<StationApp>(m_Root);
    }

    void SetUp() override {
        BuildRace({SixCarFormation(), SixCarFormation(), SixCarFormation()}, 1, 2);
        for (s32 t = 0; t < 3; ++t) Head(t, {kFar, kFar, kFar});
        manager->SetStationFont(font);  // the manager releases it
        App()->m_pManagerRef = manager.get();
        manager->CreateComicMgr();
    }
    void TearDown() override {
        App()->WaitIdle();
        manager->SetChkStation(nullptr);
    }

    cMapData* Map() { return manager->GetMapData(); }
    StationApp* App() { return static_cast<StationApp*>(app.get()); }

    // Display 0 of the race, playing the game's own "count.bin" (its pictures plain squares).
    void StartDisplay(cRaceDisp& display) {
        namespace fs = std::filesystem;
        const fs::path vant = fs::path(m_Root) / "Vant_Data" / "Vant";
        const anime::AnimeFile count = anime::ReadAnimeJsonFile(VANT_DATA_SOURCE_DIR "/anime/count.json");
        const std::vector<u8> bytes = anime::WriteAnime(count);
        std::ofstream(vant / "count.bin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  std::streamsize(bytes.size()));
        std::vector<std::string> pictures = count.textures;
        for (const char* extra : {"speed_m.tga", "hari.tga", "notch.tga"}) pictures.push_back(extra);
        fs::create_directories(vant / "Img");
        for (const std::string& name : pictures) {
            Engine::Image image;
            image.width = image.height = 16;
            image.hasAlpha = true;
            image.rgba.assign(16 * 16 * 4, 0xC0);
            const std::vector<u8> tga = Engine::EncodeTga(image, Engine::TgaKind::Rgba32, true);
            std::ofstream(vant / "Img" / name, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                                                       std::streamsize(tga.size()));
        }
        display.Init(0, app->GetRenderer(), app->GetResourceManager(), app->GetFileAccess(), manager.get(),
                     manager->GetFormationInfo(0), State(0), -640.0f, -360.0f, 1.0f);
        ASSERT_TRUE(App()->WaitIdle());
        display.Update(1.0f);
        ASSERT_TRUE(display.IsStarted());
    }
    void Head(s32 train, const Vector3D& at) {
        State(train)->GetCarState(0)->m_HeadMatrix[0] = Matrix::GetTranslation(at.x, at.y, at.z);
    }

    struct Station {
        std::string name;
        s8 type;
        Vector3D at;
    };
    // Stations placed on their own, unturned.
    void Stations(const std::vector<Station>& stations) {
        Map()->CreateStations(u8(stations.size()));
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const Station& s = stations[i];
            Map()->GetStation(s32(i))->Set(u8(s.name.size()), s.name.c_str(), s.type, -1, s.at, {});
        }
    }

    struct Point {
        u8 type;
        Vector3D at;
        Vector3D size;
    };
    // Check points with a runner each (one with a script: a restart shows), and the race's
    // check-point object registered.
    void Points(const std::vector<Point>& points) {
        Map()->CreateCheckPoints(u8(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k) {
            Map()->GetCheckPoint(s32(k))->Set(s16(k), points[k].type, -1, points[k].at, points[k].size, {});
        }
        manager->CreateComicScripts(s32(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k) Comics()->GetScriptData(s32(k))->CreateCommands(1);
        checks.Init(manager.get());
        manager->SetChkStation(&checks);
    }

    cComicScriptMgr* Comics() { return manager->GetComicScriptMgr(); }
    bool Started(s32 k) { return Comics()->GetScript(k)->TestFlag(COMIC_FLG_START); }

    FakeFont* font = new FakeFont;
    cChkStation checks;
};

// ---- station captions ----

TEST_F(StationTest, CaptionsShowEachNameInTurnAndSlideAway) {
    Stations({{"Akabane", 0, {0, 0, 0}}, {"Oji", 1, {1000, 0, 0}}, {"Signal box", 7, {2000, 0, 0}}});
    cStationNameDisp caption;
    caption.Init(manager.get(), 0, nullptr);
    ASSERT_NE(caption.GetTarget(), nullptr);
    EXPECT_EQ(caption.GetTarget()->GetSize(), cPointI(512, 48));

    Head(0, {1000, 0, 10});  // in the second box while the first is next: nothing
    caption.Update();
    EXPECT_EQ(caption.GetNextStation(), 0);
    EXPECT_TRUE(font->m_Drawn.empty());

    Head(0, {150, -50, 5});
    caption.Update();
    ASSERT_EQ(font->m_Drawn, std::vector<std::string>{"Akabane"});
    EXPECT_EQ(caption.GetNextStation(), 1);
    const f32 left = 1280.0f - 70.0f - 10.0f;
    EXPECT_EQ(caption.GetSourceRect(), Rect2D<f32>(0, 0, 70, 20));
    EXPECT_EQ(caption.GetScreenRect().y, 36.0f);
    EXPECT_EQ(caption.GetScreenRect().w, 70.0f);
    for (s32 f = 0; f < 40; ++f) caption.Update();  // the slide-in takes 30 frames
    EXPECT_EQ(caption.GetScreenRect().x, left);
    EXPECT_EQ(caption.GetColor().a, 255);

    // The next station replaces the caption at once and starts it again.
    Head(0, {1000, 0, 10});
    caption.Update();
    EXPECT_EQ(font->m_Drawn.back(), "Oji");
    EXPECT_EQ(caption.GetScreenRect().w, 30.0f);
    EXPECT_EQ(caption.GetTimer(), 299.0f);

    // A station of another type shows an empty caption, placed by the empty text's size.
    Head(0, {2000, 0, 10});
    caption.Update();
    EXPECT_EQ(font->m_Drawn.back(), "");
    EXPECT_EQ(caption.GetScreenRect().w, 0.0f);
    EXPECT_EQ(caption.GetNextStation(), 3);

    // 300 frames on show, then 60 to fade out to the right edge.
    for (s32 f = 0; f < 299 + 60; ++f) caption.Update();
    EXPECT_EQ(caption.GetColor().a, 0);
    EXPECT_EQ(caption.GetScreenRect().x, 1280.0f);
}

TEST_F(StationTest, LongNamesAreCutToTheCaptionBuffer) {
    const std::string name(100, 'N');
    Stations({{name, 0, {0, 0, 0}}});
    cStationNameDisp caption;
    caption.Init(manager.get(), 0, nullptr);
    Head(0, {0, 0, 10});
    caption.Update();
    ASSERT_EQ(font->m_Drawn.size(), 1u);
    EXPECT_EQ(font->m_Drawn[0], std::string(63, 'N'));
}

TEST_F(StationTest, CaptionIsDrawnFromItsTarget) {
    Stations({{"Ueno", 0, {0, 0, 0}}});
    cStationNameDisp caption;
    caption.Init(manager.get(), 0, nullptr);
    Head(0, {0, 0, 10});
    caption.Update();
    Engine::IRenderer* renderer = app->GetRenderer();
    renderer->BeginFrame();
    caption.Draw();
    renderer->EndFrame();
    std::vector<Engine::DrawCall> sprites;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(renderer)) {
        if (call.op == Engine::DrawOp::DrawSprite) sprites.push_back(call);
    }
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].src, Rect2D<f32>(0, 0, 40, 20));
    EXPECT_EQ(sprites[0].dst.y, 36.0f);
    EXPECT_EQ(sprites[0].dst.w, 40.0f);
    EXPECT_EQ(sprites[0].colors[0].a, caption.GetColor().a);
}

TEST_F(StationTest, SkipToLastMakesTheLastStationNextAndNeedsStations) {
    cStationNameDisp caption;
    caption.Init(manager.get(), 0, nullptr);
    caption.SkipToLast();  // a course without stations: nothing
    caption.Update();
    EXPECT_EQ(caption.GetNextStation(), 0);

    Stations({{"A", 0, {0, 0, 0}}, {"B", 0, {1000, 0, 0}}, {"C", 0, {2000, 0, 0}}});
    caption.SkipToLast();
    EXPECT_EQ(caption.GetNextStation(), 2);
    Head(0, {2000, 0, 10});
    caption.Update();
    EXPECT_EQ(font->m_Drawn, std::vector<std::string>{"C"});
}

// ---- the goal station ----

TEST_F(StationTest, GoalWithAGoalCheckPointRunsItsComicOnceForTheFirstArrival) {
    Stations({{"Goal", 2, {0, 0, 0}}, {"After", 0, {1000, 0, 0}}});
    Points({{0, {kFar, 0, 0}, {10, 10, 10}}, {1, {kFar, 0, 0}, {10, 10, 10}}, {3, {0, 0, 0}, {400, 200, 40}}});
    cRaceDisp display;
    StartDisplay(display);
    cStationNameDisp captions[3];
    for (s32 t = 0; t < 3; ++t) captions[t].Init(manager.get(), t, &display);

    Head(1, {0, 0, 10});
    captions[1].Update();
    EXPECT_EQ(manager->GetGoalTrain(), 1);
    EXPECT_TRUE(manager->IsGoalReached());
    EXPECT_TRUE(Started(2));
    for (s32 t = 0; t < 3; ++t) EXPECT_TRUE(checks.IsPassed(t, 2)) << t;
    EXPECT_TRUE(captions[1].IsFinished());
    EXPECT_EQ(captions[1].GetNextStation(), 1);
    EXPECT_TRUE(font->m_Drawn.empty());  // no caption for the goal
    EXPECT_FALSE(display.IsGoalShown());  // the comic tells of the goal instead

    // A later train finds the comic played (a second start of it would stop the game).
    Head(0, {0, 0, 10});
    captions[0].Update();
    EXPECT_EQ(manager->GetGoalTrain(), 1);
    EXPECT_TRUE(captions[0].IsFinished());
    EXPECT_FALSE(display.IsGoalShown());

    // A finished train handles no more stations, and the check-point pass never tests type 3.
    Head(0, {1000, 0, 10});
    captions[0].Update();
    EXPECT_EQ(captions[0].GetNextStation(), 1);
    EXPECT_TRUE(font->m_Drawn.empty());
}

TEST_F(StationTest, GoalWithoutAGoalCheckPointFinishesEveryArrival) {
    Stations({{"Goal", 2, {0, 0, 0}}});
    Points({{0, {kFar, 0, 0}, {10, 10, 10}}, {2, {0, 0, 0}, {400, 200, 40}}});
    cRaceDisp display;
    StartDisplay(display);
    cStationNameDisp captions[2];
    for (s32 t = 0; t < 2; ++t) {
        captions[t].Init(manager.get(), t, &display);
        Head(t, {0, 0, 10});
        captions[t].Update();
        EXPECT_TRUE(captions[t].IsFinished()) << t;
        EXPECT_TRUE(display.IsGoalShown()) << t;  // the finish, on the display whoever arrives
    }
    EXPECT_EQ(manager->GetGoalTrain(), 0);
    EXPECT_FALSE(Started(1));  // the goal plays no check point's comic
    EXPECT_FALSE(checks.IsPassed(1, 1));
}

// ---- event triggers ----

TEST_F(StationTest, TriggersGiveTheirBehaviourOnlyToTheTrainTheyName) {
    const f32 paramsA[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const f32 paramsB[8] = {9, 9, 9, 9, 0, 0, 0, 0};
    Map()->CreateEventTriggers(2);
    Map()->GetTrigger(0)->Set(-1, {0, 0, 0}, {}, 2, 4, paramsA);
    // The second lies on rail 1: its box stands at the rail's start.
    Map()->GetRail(1)->m_mtxStart = Matrix::GetTranslation(5000, 0, 0);
    Map()->GetTrigger(1)->Set(1, {0, 0, 0}, {}, 0, 3, paramsB);
    cCourseEventTrigger triggers[3];
    for (s32 t = 0; t < 3; ++t) triggers[t].Init(manager.get(), t, State(t));

    for (s32 t : {0, 2}) {
        Head(t, {0, 0, 10});
        triggers[t].Update();
        EXPECT_EQ(triggers[t].GetNextTrigger(), 1) << t;
    }
    EXPECT_NE(State(0)->m_Cpu.m_Mode, 4);
    EXPECT_EQ(State(2)->m_Cpu.m_Mode, 4);
    EXPECT_EQ(State(2)->m_Cpu.m_Param[7], 8.0f);

    Head(0, {5000, 0, 10});
    triggers[0].Update();
    EXPECT_EQ(State(0)->m_Cpu.m_Mode, 3);
    EXPECT_TRUE(triggers[0].IsDone());
    triggers[0].Update();  // done: nothing more
    EXPECT_EQ(triggers[0].GetNextTrigger(), 2);

    cCourseEventTrigger none;
    Map()->CreateEventTriggers(0);
    none.Init(manager.get(), 0, State(0));
    none.Update();
    EXPECT_FALSE(none.IsDone());
}

// ---- check points ----

struct TypeCase {
    u8 type;
    s32 train;         // 0 the player's, 1 a CPU train
    bool touch;        // its head in the box
    s32 next0, next1;  // both trains' next check point after two passes
    bool comic;
};

class CheckPointTypes : public StationTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(CheckPointTypes, PassByTypeForHumanAndCpuTrains) {
    const TypeCase& c = GetParam();
    // Check point 0 (the start) around every head: it is never tested.
    Points({{0, {0, 0, 0}, {1000, 1000, 1000}}, {c.type, {0, 0, 5000}, {100, 100, 100}}});
    for (s32 t = 0; t < 3; ++t) Head(t, {0, 0, 0});
    if (c.touch) Head(c.train, {10, 10, 5010});
    checks.Update();
    checks.Update();  // a second pass: a shared point touched by one is stepped over by the rest
    EXPECT_EQ(checks.GetNextPoint(0), c.next0);
    EXPECT_EQ(checks.GetNextPoint(1), c.next1);
    EXPECT_EQ(Started(1), c.comic);
    EXPECT_FALSE(Started(0));
}

INSTANTIATE_TEST_SUITE_P(StationTest, CheckPointTypes,
                         testing::Values(
                             // a human's: passed by touching; a CPU train counts it passed untouched
                             TypeCase{0, 0, true, 2, 2, true}, TypeCase{0, 1, true, 1, 2, false},
                             TypeCase{0, 0, false, 1, 2, false},
                             // a CPU train's: the human is waved through
                             TypeCase{1, 1, true, 2, 2, true}, TypeCase{1, 0, true, 2, 1, false},
                             // shared: the first to touch passes it for all, with one comic
                             TypeCase{2, 0, true, 2, 2, true}, TypeCase{2, 1, true, 2, 2, true},
                             TypeCase{2, 0, false, 1, 1, false},
                             // the goal's: never tested
                             TypeCase{3, 0, true, 1, 1, false}, TypeCase{3, 1, true, 1, 1, false}));

TEST_F(StationTest, CheckPointsArePassedInOrderOnePerFrame) {
    manager->SetPlayerCount(2);  // two human trains: a touch passes it for the toucher only
    Points({{0, {0, 0, 0}, {10, 10, 10}},
            {0, {0, 0, 1000}, {100, 100, 100}},
            {0, {0, 0, 2000}, {100, 100, 100}},
            {0, {0, 0, 0}, {0, 0, 0}}});  // an empty box at the origin: never touched
    Head(0, {0, 0, 2000});  // the second's box first: the first is still next
    checks.Update();
    EXPECT_EQ(checks.GetNextPoint(0), 1);
    Head(0, {0, 0, 1000});
    checks.Update();
    EXPECT_EQ(checks.GetNextPoint(0), 2);
    EXPECT_TRUE(checks.IsPassed(0, 1));
    EXPECT_FALSE(checks.IsPassed(1, 1));
    Head(0, {0, 0, 2000});
    checks.Update();
    Head(0, {0, 0, 0});
    for (s32 f = 0; f < 3; ++f) checks.Update();
    EXPECT_EQ(checks.GetNextPoint(0), 3);
    EXPECT_FALSE(Started(3));
}

TEST_F(StationTest, CheckPointErrors) {
    const struct {
        const char* what;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"a train outside the race", [&] { checks.IsPassed(3, 1); }, "パラメーターが異常です"},
        {"a check point outside the course", [&] { checks.SetPassed(0, 2, 1); }, "パラメーターが異常です"},
        {"a negative check point", [&] { checks.IsPassed(0, -1); }, "パラメーターが異常です"},
        {"created twice", [&] { checks.Init(manager.get()); }, "既に実体があります"},
    };
    Points({{0, {0, 0, 0}, {10, 10, 10}}, {0, {0, 0, 1000}, {10, 10, 10}}});
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
    }
    cChkStation none;
    manager->SetTrainCount(0);
    try {
        none.Init(manager.get());
        ADD_FAILURE() << "check points without trains";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "車輌がありません");
    }
    manager->SetTrainCount(3);
}

}  // namespace
