// The comic script manager: how many runners it makes, the release of ended runners on the
// main thread while the loader is idle, lookups by script number, the cut-in ids of all
// scripts, runners without a script, and the loader's entries that fill it.
#include "ComicFixture.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "CutInList.h"
#include "image/Image.h"
#include "image/TgaWriter.h"
#include "vant/MapData.h"

namespace {

class Manager : public ComicFixture {};

TEST_F(Manager, MakesUpTo99Runners) {
    m_pComics->CreateScripts(0);
    EXPECT_EQ(m_pComics->GetScriptCount(), 0);
    Frame();
    m_pComics->Draw();
    EXPECT_EQ(Fatal([&] { m_pComics->GetScript(0); }), "パラメーターが異常です");

    m_pComics->CreateScripts(99);
    EXPECT_EQ(m_pComics->GetScriptCount(), 99);
    EXPECT_EQ(m_pComics->GetScript(98)->GetData()->GetNumber(), -1);
    EXPECT_EQ(Fatal([&] { m_pComics->CreateScripts(1); }), "既に実体があります");
    m_pComics->ReleaseScripts();
    EXPECT_EQ(Fatal([&] { m_pComics->CreateScripts(100); }), "パラメーターが異常です");
}

TEST_F(Manager, ReleasesAnEndedRunnerAtTheTimersWrapWhileTheLoaderIsIdle) {
    PutScript(1, u8"End\n");
    Load(2, {{0, 1}, {1, 1}});
    Frame();
    Frame();
    // Ends in the frame in which the timer reaches 3.0; released when it wraps two frames on.
    m_pComics->GetScriptRestarted(0);
    Frame();
    EXPECT_EQ(m_pComics->GetReleaseTimer(), 3.0f);
    EXPECT_TRUE(m_pComics->GetScript(0)->TestFlag(COMIC_FLG_END));
    Frame();
    EXPECT_FALSE(m_pComics->GetScript(0)->IsReleased());
    Frame();
    EXPECT_EQ(m_pComics->GetReleaseTimer(), 0.0f);
    EXPECT_TRUE(m_pComics->GetScript(0)->IsReleased());
    EXPECT_TRUE(m_pComics->GetScript(0)->TestFlag(COMIC_FLG_RELEASE));
    EXPECT_EQ(m_pComics->FindScript(1), 1);  // the released runner is skipped

    // A busy loader puts the release off to the next wrap at which it is idle.
    m_pComics->GetScriptRestarted(1);
    m_pApp->GetLoader()->m_bHeld = true;
    for (s32 n = 0; n < 5; ++n) Frame();
    EXPECT_FALSE(m_pComics->GetScript(1)->IsReleased());
    m_pApp->GetLoader()->m_bHeld = false;
    for (s32 n = 0; n < 4; ++n) Frame();
    EXPECT_FALSE(m_pComics->GetScript(1)->IsReleased());
    Frame();
    EXPECT_TRUE(m_pComics->GetScript(1)->IsReleased());
    // Update and drawing pass a released runner by.
    Frame();
    m_pComics->Draw();
}

TEST_F(Manager, KeepsARepeatableRunnerThatEnded) {
    PutScript(1, u8"End\n");
    Load(1, {{0, 1}});
    m_pComics->RestartRepeatableByNumber(1);
    for (s32 n = 0; n < 10; ++n) Frame();
    cComicScript* script = m_pComics->GetScript(0);
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_END));
    EXPECT_FALSE(script->IsReleased());
    m_pComics->RestartRepeatableByNumber(1);
    EXPECT_FALSE(script->TestFlag(COMIC_FLG_END));
}

TEST_F(Manager, LooksUpScriptNumbersOnTheFirstRunnerWithData) {
    PutScript(4, u8"WaitButton\nEnd\n");
    PutScript(5, u8"WaitButton\nEnd\n");
    Load(4, {{1, 5}, {2, 4}, {3, 5}});
    EXPECT_EQ(m_pComics->FindScript(5), 1);
    EXPECT_EQ(m_pComics->FindScript(4), 2);
    EXPECT_EQ(m_pComics->FindScript(7), -1);
    EXPECT_TRUE(m_pComics->IsStarted(7));
    EXPECT_FALSE(m_pComics->IsStarted(5));
    m_pComics->RestartByNumber(5);
    EXPECT_TRUE(m_pComics->GetScript(1)->TestFlag(COMIC_FLG_START));
    EXPECT_FALSE(m_pComics->GetScript(3)->TestFlag(COMIC_FLG_START));
    m_pComics->StopByNumber(5);
    EXPECT_TRUE(m_pComics->GetScript(1)->TestFlag(COMIC_FLG_END));
    EXPECT_TRUE(m_pComics->IsStarted(5));  // ended, still started
    m_pComics->RestartByNumber(7);
    m_pComics->StopByNumber(7);
    EXPECT_EQ(Fatal([&] { m_pComics->RestartRepeatableByNumber(7); }), "パラメーターが異常です");

    m_pComics->ReleaseScript(1);
    EXPECT_EQ(m_pComics->FindScript(5), 3);
    EXPECT_EQ(Fatal([&] { m_pComics->ReleaseScript(4); }), "開放スクリプト番号が異常です");
}

TEST_F(Manager, CollectsTheCutInIdsOfAllScriptsWithSpareSlots) {
    PutScript(1, u8"CutIn id=3\nWaitButton\nCutIn id=7\nEnd\n");
    PutScript(2, u8"unchecked\nWaitButton\nEnd\nraw 68 12\n");
    Load(3, {{0, 1}, {2, 2}}, false);
    EXPECT_EQ(m_pComics->GetCutInCount(), 3);  // every start read counts, run or not
    s32 ids[5] = {9, 9, 9, 9, 9};
    m_pComics->CollectCutInIds(5, ids);
    EXPECT_EQ(std::vector<s32>(ids, ids + 5), (std::vector<s32>{3, 7, 12, -1, -1}));
    EXPECT_EQ(Fatal([&] { m_pComics->CollectCutInIds(2, ids); }), "オーバーロード");
}

TEST_F(Manager, ARunnerWithoutAScriptStaysIdleWhenItsCheckPointRestartsIt) {
    PutScript(1, u8"WaitButton\nEnd\n");
    Load(2, {{1, 1}});
    cComicScript* empty = m_pComics->GetScriptRestarted(0);
    EXPECT_EQ(empty, m_pComics->GetScript(0));
    m_pComics->GetScriptRestarted(0);
    EXPECT_FALSE(empty->TestFlag(COMIC_FLG_START));
    for (s32 n = 0; n < 6; ++n) Frame();
    m_pComics->Draw();
    EXPECT_FALSE(empty->IsReleased());
    EXPECT_EQ(empty->GetCmdNo(), 0);
}

TEST_F(Manager, TheOpeningsLoadReadsScript999AndItsCutInsOnTheLoader) {
    // The cut-in start stands after the end: counted, never run.
    PutScript(999, u8"unchecked\nWaitFrames frames=3\nNotify\nEnd\nraw 68 2\n");
    PutFile("Vant/Comic/002.fvt", comic::EncodeFvt(comic::CutIn{2, -1, 0, -1, "Hi", "", std::nullopt}));
    m_pApp->GetResourceManager()->Push(new cResRequest(cResRequest::kKindStoryComic));
    ASSERT_TRUE(m_pApp->WaitIdle());
    ASSERT_EQ(m_pComics->GetScriptCount(), 2);
    EXPECT_EQ(m_pComics->GetScriptData(0)->GetNumber(), 999);
    EXPECT_EQ(m_pComics->GetScriptData(1)->GetNumber(), -1);
    ASSERT_EQ(m_pComics->GetCutInCount(), 1);
    EXPECT_EQ(m_pComics->GetCutInId(0), 2);
    EXPECT_STREQ(m_pComics->GetCutIn(0)->GetText(), "Hi");

    // The opening starts runner 0 and waits for its signal.
    m_pComics->GetScriptRestarted(0);
    EXPECT_EQ(FramesUntil([&] { return m_pComics->GetScript(0)->TestFlag(COMIC_FLG_NOTIFY); }, 20), 4);
}

TEST_F(Manager, TheCoursesLoadGivesEveryCheckPointItsRunner) {
    PutScript(5, u8"WaitButton\nEnd\n");
    PutScript(6, u8"texture bg \"BG.tga\"\nsprite all texture=bg x=0 y=0 w=-1 h=-1\nWaitButton\nEnd\n");
    Engine::Image picture;
    picture.width = 8;
    picture.height = 4;
    picture.hasAlpha = true;
    picture.rgba.assign(8 * 4 * 4, 0x80);
    PutFile("Vant/Comic/BG.tga", Engine::EncodeTga(picture, Engine::TgaKind::Rgba32, false));
    // The course's own check points, as the course reader leaves them.
    cComicRaceQuery::Use(nullptr);
    m_pMgr->CreateCourseData();
    cMapData* course = m_pMgr->GetMapData();
    course->CreateCheckPoints(4);
    const s16 comics[] = {5, -1, 5, 6};
    const Engine::Math::Vector3D zero(0.0f, 0.0f, 0.0f);
    for (s32 i = 0; i < 4; ++i) course->GetCheckPoint(i)->Set(comics[i], 0, 0, zero, zero, zero);
    m_pApp->GetResourceManager()->Push(new cResRequest(cResRequest::kKindCourseComics));
    ASSERT_TRUE(m_pApp->WaitIdle());
    cComicRaceQuery::Use(&m_Race);
    ASSERT_EQ(m_pComics->GetScriptCount(), 4);
    EXPECT_EQ(m_pComics->GetScriptData(0)->GetNumber(), 5);
    EXPECT_EQ(m_pComics->GetScriptData(1)->GetNumber(), -1);
    EXPECT_EQ(m_pComics->GetScriptData(1)->GetCommandList(), nullptr);
    EXPECT_EQ(m_pComics->GetScriptData(2)->GetNumber(), 5);
    EXPECT_EQ(m_pComics->FindScript(5), 0);
    // The picture the script names arrives through the loader's later batch.
    Engine::ITexture* texture = m_pComics->GetScriptData(3)->GetTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetImageSize(), cPointI(8, 4));
}

}  // namespace
