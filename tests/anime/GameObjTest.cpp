// Anime objects and their pool: the timeline rules, a table of representative commands per
// group, actor posing and sprite drawing as the engine sees them, and pool slot reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "AnimeFakes.h"
#include "AnimeTestFiles.h"
#include "Core/cGameObjMgr.h"
#include "Rpg/cRpgMgr.h"
#include "support/FatalCatcher.h"
#include "Core/ComicCodes.h"
#include "Core/cComicScriptMgr.h"
#include "Application.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Core/cVant_Game.h"
#include "Core/cScene3D.h"
#include "vant/cReplay.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

namespace {

class FakeModel : public Engine::IModelData {
public:
    // Reference counts are ignored because the fixture owns the model as a member, while the anime
    // data releases it each time the slot is loaded again.
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
};

class FakeTexture : public Engine::ITexture {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    cPointI GetSize() override { return {64, 64}; }
    cPointI GetImageSize() override { return {64, 64}; }
};

constexpr int kSounds = 4;

// A pool of 256 objects on one screen; slot 0 holds the file under test, with four sounds,
// one model and a 64 x 32 sprite, all loaded.
class AnimeObjects : public ::testing::Test {
protected:
    // The manager gets no global access here, so tests can only use commands that do without it.
    // Screen 0 has its scene before the first object asks for an actor.
    AnimeObjects() : mgr(nullptr) {
        mgr.SetScreenScene(0, &scene);
        pool.Create(&mgr, 256, 2);
    }

    // Replaces the contents of slot 0, so it can be called several times in one test. Models,
    // textures and sprites of the given file are overwritten, while the four sounds, with two
    // channels each, are appended. The texture slot is not filled; drawing tests put their own
    // texture there and clear it before that local object dies.
    cAnimeData& Load(anime::AnimeFile file) {
        for (int i = 0; i < kSounds; ++i) file.sounds.push_back({"se" + std::to_string(i) + ".wav", 2});
        file.models = {"m.x"};
        file.textures = {"t.png"};
        file.sprites = {{0, 0, 0, 64, 32}};
        cAnimeData& data = *pool.GetAnimeData(0);
        data.Release();
        LoadInto(data, file);
        // Parsing creates no engine objects, so the pointers a background loader would write are
        // set by hand.
        for (int i = 0; i < kSounds; ++i) data.GetSound(i)->m_pSound = &sounds[i];
        data.GetModel(0)->m_pModel = &model;
        return data;
    }
    // Plays anime 0 pattern 0 of slot 0 on object 0.
    cGameObj& Start(anime::AnimeFile file) {
        Load(std::move(file));
        // Spawn takes the lowest free object and runs frame 0 before it returns. A second Start in
        // the same test therefore gets object 1 if the first object is still in use.
        const s32 i = pool.Spawn(0, 0, 0, Vector3D{});
        return *pool.GetObject(i);
    }
    // Stops are recorded as events too, so this equals the number of plays only until a sound
    // wraps around its two channels; the third play adds two events.
    size_t Plays(int sound) const { return sounds[sound].events.size(); }

    // While this lives, a fatal stop arrives as a FatalError exception, which GameObjFatal turns
    // into its message.
    ScopedFatalThrow fatal;
    cVant_Mgr mgr;
    FakeScene scene;
    FakeScene second;  // screen 1, when a test uses two screens
    // The loaded engine objects outlive the pool, which releases them with its anime data.
    RecordingSound sounds[kSounds];
    FakeModel model;
    cGameObjMgr pool;
};

std::string GameObjFatal(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    // A run without a fatal stop returns this text, so a missing error fails the comparison and is
    // readable in the output.
    return "(no fatal error)";
}

// Opcode 45 plays a sound by index; the index travels as a float like every other command
// argument.
anime::Command Snd(int frame, int sound) { return Cmd(frame, 45, {float(sound)}); }

// Opcode 205 takes its part as a number but the bone name as text, which Cmd leaves unset.
anime::Command MeshName(int part, const char* bone) {
    anime::Command c = Cmd(0, 205, {float(part)});
    c.text = bone;
    return c;
}

// Pattern 0 continues with anime 0, pattern 1. That one is 5 frames long and has no successor, so
// the object ends after it.
anime::AnimeFile TwoPatterns(int length0, std::vector<anime::Command> first, std::vector<anime::Command> second) {
    anime::AnimeFile f = OnePattern(length0, std::move(first), 0, 1);
    f.animes[0].patterns.push_back({5, -1, -1, std::move(second)});
    return f;
}

}  // namespace

// ---- timeline ----

TEST_F(AnimeObjects, FramesRunInTheUpdateThatReachesThemAndTheNextPatternStartsInTheSameUpdate) {
    cGameObj& o = Start(TwoPatterns(10, {Snd(0, 0), Snd(1, 1), Snd(10, 2)}, {Snd(0, 3)}));
    EXPECT_EQ(Plays(0), 1u);  // frame 0 inside Play
    pool.Update(1.0f);
    EXPECT_EQ(Plays(1), 1u);
    for (int i = 2; i <= 9; ++i) pool.Update(1.0f);
    EXPECT_EQ(Plays(2), 0u);
    // The tenth update reaches time 10, which is still part of pattern 0: its frame 10 sound plays
    // first, then frame 0 of pattern 1.
    pool.Update(1.0f);
    EXPECT_EQ(Plays(2), 1u);
    EXPECT_EQ(Plays(3), 1u);
    EXPECT_TRUE(o.IsAnime(0, 1));
    EXPECT_EQ(Plays(0), 1u);
    EXPECT_EQ(Plays(1), 1u);
}

TEST_F(AnimeObjects, SmallStepsRunEachFrameOnceAndCarryTheLeftoverTime) {
    cGameObj& o = Start(TwoPatterns(10, {Snd(1, 1), Snd(10, 2)}, {Snd(0, 3)}));
    for (int i = 0; i < 33; ++i) pool.Update(0.3f);  // 9.9
    EXPECT_EQ(Plays(1), 1u);
    EXPECT_EQ(Plays(2), 0u);
    pool.Update(0.3f);  // 10.2
    EXPECT_EQ(Plays(2), 1u);
    EXPECT_EQ(Plays(3), 1u);
    EXPECT_TRUE(o.IsAnime(0, 1));
    // The 34 steps add up to 10.2, and the 0.2 beyond the length of 10 is carried into pattern 1
    // instead of being dropped. The tolerance covers the rounding of the added steps.
    EXPECT_NEAR(o.GetTime(), 0.2f, 1e-3f);
}

TEST_F(AnimeObjects, LengthZeroPatternRunsFrameZeroTwiceThenTheNextPatternFromTimeOne) {
    cGameObj& o = Start(TwoPatterns(0, {Snd(0, 0)}, {Snd(0, 1), Snd(1, 2)}));
    EXPECT_EQ(Plays(0), 1u);
    pool.Update(1.0f);
    EXPECT_EQ(Plays(0), 2u);
    // With a length of 0 the whole step of 1.0 is left over. Pattern 1 therefore begins at time 1,
    // its frame 0 sound is passed over and its frame 1 sound plays.
    EXPECT_EQ(Plays(1), 0u);
    EXPECT_EQ(Plays(2), 1u);
    EXPECT_TRUE(o.IsAnime(0, 1));
}

TEST_F(AnimeObjects, AJumpEndsTheOldFramesCommandsOnlyOnceTheRaceRuns) {
    // Frame 1: jump to (0, 1), then a sound that must not play after the jump.
    auto file = TwoPatterns(10, {Cmd(1, 103, {0, 1}), Snd(1, 0)}, {Snd(0, 1)});
    cGameObj& o = Start(file);
    pool.Update(1.0f);
    EXPECT_EQ(Plays(0), 1u);  // before the race: no jump, the next command runs
    EXPECT_TRUE(o.IsAnime(0, 0));

    mgr.StartRace();
    // The first object is already past frame 1, so only this new object reaches the jump in the
    // next update.
    cGameObj& p = Start(file);
    pool.Update(1.0f);
    EXPECT_TRUE(p.IsAnime(0, 1));
    EXPECT_EQ(Plays(1), 1u);
    // Still the single play from before the race: the jump left frame 1 before its second command
    // could run.
    EXPECT_EQ(Plays(0), 1u);
}

TEST_F(AnimeObjects, APatternWithoutNextEndsTheObject) {
    // Opcode 0 gives the object a sprite, which makes it shown. Two updates then reach the length
    // of 2 with no next pattern set.
    cGameObj& o = Start(OnePattern(2, {Cmd(0, 0, {0})}));
    EXPECT_TRUE(o.IsShown());
    pool.Update(1.0f);
    pool.Update(1.0f);
    EXPECT_FALSE(o.IsInUse());
    EXPECT_FALSE(o.IsShown());
}

TEST_F(AnimeObjects, MotionTweensAndFall) {
    cGameObj& o = Start(OnePattern(100, {}));
    o.AddVelocity(Vector3D{2, 0, 0});
    // The tween goes from 0 to 10 in two frames, giving 5 after the first, where the velocity
    // alone would give 2.
    o.MoveX(0, 10.0f, 2.0f);
    pool.Update(1.0f);
    EXPECT_FLOAT_EQ(o.m_Motion.m_Position.x, 5.0f);  // the tween overrides the velocity
    pool.Update(1.0f);
    EXPECT_FLOAT_EQ(o.m_Motion.m_Position.x, 10.0f);
    pool.Update(1.0f);
    EXPECT_FLOAT_EQ(o.m_Motion.m_Position.x, 12.0f);  // then the velocity moves on from there

    cMotion m;
    // The fall speed grows before it is applied: 1 becomes 1.0167 and that new speed moves the
    // object, so y drops by 1.0167 and not by 1.
    m.SetFall(1.0f);
    m.Update(1.0f);
    EXPECT_NEAR(m.m_fFall, 1.0167f, 1e-4f);
    EXPECT_NEAR(m.m_Position.y, -1.0167f, 1e-4f);
}

// ---- commands ----

struct CommandCase {
    const char* what;
    std::vector<anime::Command> commands;
    // Called straight after Spawn with no update in between, so it sees exactly what the frame 0
    // commands left behind.
    std::function<void(cGameObj&)> check;
};

TEST_F(AnimeObjects, RepresentativeCommandsPerGroup) {
    // Number handling differs per opcode. The mirror row sends 1 and then 2: only exactly 1
    // switches the flag on, so the 2 clears it again, whereas opcode 97 already counts 0.5 as on.
    // The row for opcodes 32 and 35 compares the complete flag word, so in use and playing are the
    // only flags a plain started object has.
    const CommandCase cases[] = {
        {"sprite index truncates", {Cmd(0, 0, {2.9f})}, [](cGameObj& o) { EXPECT_EQ(o.m_nSprite, 2); }},
        {"negative truncates toward zero", {Cmd(0, 0, {-2.9f})}, [](cGameObj& o) { EXPECT_EQ(o.m_nSprite, -2); }},
        {"mirrored sprite only for 1.0", {Cmd(0, 101, {1}), Cmd(0, 101, {2})},
         [](cGameObj& o) { EXPECT_FALSE(o.TestFlag(cGameObj::kFlagSpriteMirror)); }},
        {"second sprite operation for any non-zero", {Cmd(0, 97, {0.5f})},
         [](cGameObj& o) { EXPECT_TRUE(o.TestFlag(cGameObj::kFlagSpriteEx)); }},
        {"blend 6 accepted", {Cmd(0, 181, {6})}, [](cGameObj& o) { EXPECT_EQ(o.m_nBlend, 6); }},
        {"opcodes 32 and 35 change nothing", {Cmd(0, 32), Cmd(0, 35)},
         [](cGameObj& o) { EXPECT_EQ(o.GetFlags(), cGameObj::kFlagInUse | cGameObj::kFlagPlaying); }},
        {"mirror negates placed x", {Cmd(0, 91), Cmd(0, 4, {100, 50, 0})},
         [](cGameObj& o) { EXPECT_EQ(o.m_Motion.m_Position, (Vector3D{-100, 50, 0})); }},
        {"axis placement is not mirrored", {Cmd(0, 91), Cmd(0, 42, {100})},
         [](cGameObj& o) { EXPECT_FLOAT_EQ(o.m_Motion.m_Position.x, 100.0f); }},
        {"throw at 90 degrees", {Cmd(0, 128, {90, 90, 2, 2, 0, 0, 50})},
         [](cGameObj& o) {
             // At 90 degrees the whole speed of 2 goes along x and none along z. The tolerance is
             // needed because sine and cosine are not exact in float.
             EXPECT_NEAR(o.m_Motion.m_Velocity.x, 2.0f, 1e-5f);
             EXPECT_NEAR(o.m_Motion.m_Velocity.z, 0.0f, 1e-5f);
             EXPECT_EQ(o.m_Motion.m_fFall, 0.0f);
         }},
        {"colour at once", {Cmd(0, 5, {10, 20, 30, 8})},
         [](cGameObj& o) { EXPECT_EQ(o.m_Color.GetColor(), cArgbColor(10, 20, 30, 255)); }},
        {"scale tween", {Cmd(0, 1, {1, 1, 3, 5, 0})},
         [](cGameObj& o) { EXPECT_FLOAT_EQ(o.m_ScaleY.GetValue(), 5.0f); }},
        {"rotation set", {Cmd(0, 14, {0, 90, 0, 0})}, [](cGameObj& o) { EXPECT_FLOAT_EQ(o.m_RotY.GetValue(), 90.0f); }},
        {"offset repeats", {Cmd(0, 37, {0, 4, 2})},
         [](cGameObj& o) { EXPECT_TRUE(o.TestFlag(cGameObj::kFlagOffsetRepeat | cGameObj::kFlagOffsetY)); }},
        {"parts deleted by 212 with 0", {Cmd(0, 212, {2}), Cmd(0, 212, {0})},
         [](cGameObj& o) { EXPECT_EQ(o.GetPartCount(), 0); }},
        {"battle commands without a battle manager do nothing", {Cmd(0, 242), Cmd(0, 243)},
         [](cGameObj& o) { EXPECT_TRUE(o.IsInUse()); }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        cGameObj& o = Start(OnePattern(10, c.commands));
        c.check(o);
        // Frees object 0 for the next row, which must not see flags or values set by this one.
        o.Stop();
    }
}

TEST_F(AnimeObjects, CommandFaultsAreFatalWithTheirMessages) {
    // In the longer rows the first commands prepare the state on which the last one fails. Opcode
    // 212 with 0 leaves no parts, so part index 0 is already out of range; opcode 12 sets the
    // model, without which opcode 25 reports missing data rather than a bad mesh count. The blend
    // values 7 and -1 are refused, while 6 is accepted in the table above.
    const std::pair<std::vector<anime::Command>, const char*> cases[] = {
        {{Cmd(0, 8)}, "存在しないコマンドです"},
        {{Cmd(0, 181, {7})}, "エラー"},
        {{Cmd(0, 181, {-1})}, "エラー"},
        {{Cmd(0, 212, {0}), Cmd(0, 209, {0, 1, 1, 0})}, "インデックス値が異常です"},
        {{Cmd(0, 212, {0}), Cmd(0, 233, {0, 0, 1, 2, 3, 0})}, "パラメーターが異常です"},
        {{Cmd(0, 25, {0})}, "データがありません"},
        {{Cmd(0, 12, {0}), Cmd(0, 25, {3})}, "メッシュ数がエラーです"},
        {{Cmd(0, 12, {0}), Cmd(0, 212, {1}), Cmd(0, 205, {0})}, "メッシュ名がありません"},
    };
    for (const auto& [commands, message] : cases) {
        Load(OnePattern(10, commands));
        EXPECT_EQ(GameObjFatal([&] { pool.Spawn(0, 0, 0, Vector3D{}); }), message);
        // The exception left Spawn halfway, so the pool is rebuilt for the next row. Release has
        // to come first, as Create refuses a pool that already has its objects.
        pool.Release();
        pool.Create(&mgr, 256, 2);
    }
}

TEST_F(AnimeObjects, SoundsRotateOverTheirChannelsAndSkipWhatIsNotLoaded) {
    Start(OnePattern(10, {Snd(0, 0), Snd(0, 0), Snd(0, 0)}));
    // Each play moves on to the next of the two channels. The third wraps around to channel 0,
    // which is stopped before it is played again.
    EXPECT_EQ(sounds[0].events, (std::vector<std::string>{"play0", "play1", "stop0", "play0"}));

    cAnimeData& data = Load(OnePattern(10, {Snd(0, 1)}));
    // Load has just filled this slot; emptying it stands for a sound that could not be loaded. The
    // command must then leave the channel counter at 0.
    data.GetSound(1)->m_pSound = nullptr;
    pool.Spawn(0, 0, 0, Vector3D{});
    EXPECT_EQ(data.GetSound(1)->m_Channel.GetCurrent(), 0);
}

// Course music that counts how often its block list was started.
class CountingStream : public Engine::IAudioStream {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void PlayBlocks(const cStreamBlock*, s32) override { ++plays; }
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32) override {}
    void Play(s32) override {}
    void PlayAlt(s32) override {}
    void Stop() override {}
    void SetVolume(f32) override {}
    s32 IsPlaying() override { return 0; }
    int plays = 0;
};

TEST_F(AnimeObjects, GameManagerCommands) {
    cReplay replay;
    mgr.SetReplay(&replay);
    CountingStream music;
    *mgr.GetBgmSlot() = &music;
    Start(OnePattern(10, {Cmd(0, 30), Cmd(0, 31), Cmd(0, 33), Cmd(0, 102, {1}), Cmd(0, 7)}));
    *mgr.GetBgmSlot() = nullptr;
    // The manager is a fixture member and outlives the local replay and music, so both pointers
    // are taken back before they dangle.
    mgr.SetReplay(nullptr);
    EXPECT_TRUE(mgr.IsRaceStarted());
    EXPECT_TRUE(mgr.IsRaceFinished());
    EXPECT_EQ(mgr.GetEndValue(), 4);
    EXPECT_TRUE(mgr.TestFlag(kStateReplayPlaying));
    EXPECT_TRUE(replay.IsPlaying());
    EXPECT_EQ(music.plays, 1);

    // This object belongs to no pool and is given only anime data, so opcode 7 has no manager to
    // ask for music and stops the game instead of being skipped.
    cGameObj free;
    cAnimeData& data = Load(OnePattern(10, {Cmd(0, 7)}));
    free.SetAnimeData(&data);
    EXPECT_EQ(GameObjFatal([&] { free.Play(0, 0); }), "BGM再生不可");
}

TEST_F(AnimeObjects, BattleCommandsReachTheManagerStoredAsUserValue) {
    // A battle manager without its turn processor stops at the first call that reaches it.
    cRpgMgr battle;
    for (s32 op : {242, 243}) {
        Load(OnePattern(10, {Cmd(0, op)}));
        // The pool carries the battle manager's address as a plain integer. It must be set before
        // Spawn, because the command runs in frame 0; with no value set the same opcodes do
        // nothing, as the command table shows.
        pool.SetUserValue(reinterpret_cast<std::uintptr_t>(&battle));
        EXPECT_EQ(GameObjFatal([&] { pool.Spawn(0, 0, 0, Vector3D{}); }), "バトル処理がありません") << op;
    }
}

// The comic script manager's message window takes the application's font and renderer.
class ComicWindowApp : public CApplication {
public:
    ComicWindowApp() {
        // Each step needs the one before: the core makes the device, the device makes the
        // renderer, and the font is built on the renderer.
        m_pCore = Engine::Headless::CreateCore({});
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 14);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    }
};

TEST_F(AnimeObjects, ComicCommandRestartsOnlyARunnerThatHasNotStarted) {
    // Declared before the script manager so that the font and renderer exist while its message
    // window is built, and still exist when it is destroyed.
    ComicWindowApp app;
    cComicScriptMgr comics(&mgr);
    comics.CreateScripts(3);
    // Runners 0 and 1 hold scripts 5 and 6 (an End each); runner 2 has none.
    for (s32 i : {0, 1}) {
        COMIC_DATA* data = comics.GetScriptData(i);
        data->SetNumber(5 + i);
        data->CreateCommands(1);
        data->SetCommand(0, ComicCode::End, 0, nullptr);
    }
    // Called for its side effect: runner 1 is now started, so the command for script 6 meets a
    // runner it has to leave alone.
    comics.GetScriptRestarted(1);
    mgr.SetComicScriptMgr(&comics);
    // Starting script 6 again would stop the game: a one-shot runner starts once.
    Start(OnePattern(10, {Cmd(0, 130, {5}), Cmd(0, 130, {6}), Cmd(0, 130, {7})}));
    mgr.SetComicScriptMgr(nullptr);
    EXPECT_TRUE(comics.GetScript(0)->TestFlag(COMIC_FLG_START));
    EXPECT_TRUE(comics.GetScript(1)->TestFlag(COMIC_FLG_START));
    // No runner holds script 7, so the third command finds nothing to start.
    EXPECT_FALSE(comics.GetScript(2)->TestFlag(COMIC_FLG_START));
}

TEST_F(AnimeObjects, HitBoxReactsToTheFirstTrainOnly) {
    FakeActor carA, carB;
    // Both cars report a hit, so the test can tell whether the search ends at the first train or
    // goes on to the second.
    carA.hitBox = carB.hitBox = true;
    cVant_Train trains[2];
    cTrainState states[2];
    // A running train of a type that leans instead of changing tracks shows the change it is
    // asked for in its lean flags.
    cFormationInfo info;
    info.Init();
    info.SetName(5, "H2300");
    info.m_CarCount = 1;
    for (s32 t = 0; t < 2; ++t) {
        states[t].Reset();
        states[t].CreateCars(1);
        states[t].GetCarState(0)->m_LastStep = 1.0f;
        states[t].m_Speed = 1.0f;
        trains[t].Bind(nullptr, t, &info, &states[t]);
    }
    trains[0].GetCar(0)->m_pCollisionActor = &carA;
    trains[1].GetCar(0)->m_pCollisionActor = &carB;
    cVant_Game game(trains, 2);
    cSceneView view;
    view.Clear();
    view.m_pGame = &game;
    mgr.SetSceneView(0, &view);
    mgr.SetTrainCount(2);

    // The hit test sits in frame 1, so it runs in the update and not inside Spawn. A hit leads to
    // pattern 1, whose sound shows that it was entered in the same update. Unlike the jump of
    // opcode 103, this works although the race was never started.
    auto file = TwoPatterns(10, {Cmd(1, 124, {1, 1, 1, 0, 1, 4})}, {Snd(0, 0)});
    cGameObj& o = Start(file);
    pool.Update(1.0f);
    EXPECT_TRUE(o.IsAnime(0, 1));
    EXPECT_EQ(Plays(0), 1u);
    EXPECT_NEAR(o.m_Motion.m_Velocity.z, 1.05f, 1e-5f);
    // The requested track change reaches train 0 alone, and the car flags below show the same
    // split.
    EXPECT_TRUE(states[0].TestFlag(kTrainFlagLeanPlus));
    EXPECT_FALSE(states[1].TestFlag(kTrainFlagLeanPlus));
    EXPECT_EQ(states[0].GetCarState(0)->m_Flags, 0x40000000u);
    EXPECT_EQ(states[1].GetCarState(0)->m_Flags, 0u);
    // The arrays made for the cars are given back by hand, after the last check that reads them.
    for (cTrainState& state : states) {
        state.FreeRailPos();
        state.FreeCarStates();
    }
}

TEST_F(AnimeObjects, SpawningCommandsUseThePool) {
    anime::AnimeFile f = OnePattern(10, {Cmd(0, 4, {5, 0, 0}), Cmd(0, 129, {0, 1, 1, 2, 3, 0}), Cmd(0, 222, {0, 1, 0, 0, 0})});
    // The spawned objects play this empty pattern. Had they played pattern 0, each would spawn two
    // more in its own frame 0 until the pool ran out.
    f.animes[0].patterns.push_back({10, -1, -1, {}});
    Start(f);
    // The starting object plus one from each spawning command; the checks below index objects 1
    // and 2, so a wrong count ends the test here.
    ASSERT_EQ(pool.CountUsed(), 3);
    // The spawn offset (1, 2, 3) is added to the spawner's position (5, 0, 0), which opcode 4 had
    // set earlier in the same frame.
    EXPECT_EQ(pool.GetObject(1)->m_Motion.m_Position, (Vector3D{6, 2, 3}));
    // Without actors the bone spawn hands over the identity.
    EXPECT_EQ(pool.GetObject(2)->m_LocalMatrix, Matrix());
}

// ---- actors and drawing ----

TEST_F(AnimeObjects, ActorsArePosedFromTheObjectState) {
    cGameObj& o = Start(OnePattern(10, {Cmd(0, 12, {0}), Cmd(0, 14, {89.9f, 89.9f, 0, 0}), Cmd(0, 212, {1}),
                                        MeshName(0, "Bone01"), Cmd(0, 209, {0, 90, 0, 0})}));
    o.GetPart(0);  // bone set by the mesh-name command
    ASSERT_EQ(scene.actors.size(), 1u);
    FakeActor& a = *scene.actors[0];
    // A step of zero poses the actors without moving the timeline.
    pool.Update(0.0f);
    // The angle 89.9 is cut to 89, and 89 * 65536 / 360 = 16201.96 is cut again. Converting 89.9
    // directly would give 16365.
    EXPECT_EQ(a.rot[1], 16201);  // whole degrees first
    EXPECT_EQ(o.GetPart(0)->m_nBone, 2);
    // A full turn is 65536 units, so 90 degrees are 16384, applied with the opposite sign around
    // X. The zero rotations and translations change nothing here but spell out the order in which
    // the pose is multiplied.
    Matrix expected = Matrix() * Matrix::GetRotationX(-16384);
    expected = expected * Matrix::GetRotationY(0) * Matrix::GetRotationZ(0) * Matrix::GetTranslation(0, 0, 0) *
               Matrix::GetTranslation(0, 0, 0) * Matrix::GetTranslation(0, 0, 0);
    EXPECT_EQ(a.boneLocal[2], expected);
    // The actor is reset before its bones are written and updated only after the last one.
    EXPECT_EQ(a.calls.front(), "Reset");
    EXPECT_EQ(a.calls.back(), "Update");

    // The same model again keeps the actors.
    o.SetModel(0);
    EXPECT_EQ(scene.actors.size(), 1u);
}

TEST_F(AnimeObjects, ScreenRestrictionAndFrontObjects) {
    // The screen count and both scenes must be set before the model command runs, since it makes
    // one actor in each screen's scene.
    mgr.SetScreenCount(2);
    mgr.SetObjectsFollowCamera(0);
    mgr.SetScreenScene(1, &second);
    cGameObj& o = Start(OnePattern(10, {Cmd(0, 12, {0}), Cmd(0, 55)}));
    o.SetScreen(1);
    pool.Update(0.0f);
    EXPECT_TRUE(scene.actors[0]->calls.empty());
    EXPECT_EQ(second.actors[0]->calls, (std::vector<std::string>{"Reset", "Update"}));  // follow switch off
    SpriteRenderer r;
    // Opcode 55 moved the object to the front pass, so the back pass of its own screen must skip
    // it and only the front pass renders it.
    pool.Draw3DBack(&r, 1);
    EXPECT_EQ(second.actors[0]->renders, 0);
    pool.Draw3DFront(&r, 1);
    EXPECT_EQ(second.actors[0]->renders, 1);
}

TEST_F(AnimeObjects, SpriteRectangleFollowsPositionScaleAndMirror) {
    FakeTexture texture;
    cGameObj& o = Start(OnePattern(10, {Cmd(0, 0, {0}), Cmd(0, 39, {89.9f, 89.9f, 0})}));
    SpriteRenderer r;
    pool.Draw2D(&r);
    EXPECT_TRUE(r.sprites.empty());  // texture still loading
    *pool.GetAnimeData(0)->GetTextureSlot(0) = &texture;
    pool.Draw2D(&r);
    ASSERT_EQ(r.sprites.size(), 1u);
    // An object at the origin is drawn around (640, 360). Half of the 64 x 32 sprite is taken off:
    // 640 - 32 = 608 and 360 - 16 = 344.
    EXPECT_EQ(r.sprites[0].dst, (Engine::Rect2D<f32>(608, 344, 64, 32)));
    // Sprites keep the fraction of a degree that actors drop: 89.9 * 65536 / 360 = 16365.8, cut to
    // 16365.
    EXPECT_EQ(r.sprites[0].angle, 16365);
    o.m_ScaleX.Jump(2.0f);
    pool.Draw2D(&r);
    // Scaling keeps the centre: the width doubles to 128 and the left edge moves to 640 - 64 =
    // 576.
    EXPECT_EQ(r.sprites[1].dst, (Engine::Rect2D<f32>(576, 344, 128, 32)));
    o.m_ScaleX.Jump(1.0f);
    o.SetFlag(cGameObj::kFlagSpriteMirror, true);
    pool.Draw2D(&r);
    // Mirroring is a negative width starting from the right edge, 640 + 32 = 672, so the same area
    // is covered.
    EXPECT_EQ(r.sprites[2].dst, (Engine::Rect2D<f32>(672, 344, -64, 32)));
    *pool.GetAnimeData(0)->GetTextureSlot(0) = nullptr;
}

TEST(KeySequence, TwoKeysClimbAndFallThenStopOrLoop) {
    for (bool loop : {false, true}) {
        cKeySequence s;
        s.Create(2);
        // A key is a target value and the time taken to reach it, counted from the previous value:
        // up to 10 in ten frames, then back to 0 in ten more.
        s.SetKey(0, 0, 10.0f, 10.0f);
        s.SetKey(1, 0, 0.0f, 10.0f);
        s.SetLoop(loop);
        for (int i = 0; i < 10; ++i) s.Update(1.0f);
        EXPECT_FLOAT_EQ(s.GetValue(), 10.0f);
        for (int i = 0; i < 10; ++i) s.Update(1.0f);
        EXPECT_FLOAT_EQ(s.GetValue(), 0.0f);
        EXPECT_EQ(s.TestFlag(cKeySequence::kFlagStopped), !loop);
        // A looping sequence is climbing towards key 0 again and is halfway there after 5 of 10
        // frames; a stopped one ignores the time.
        s.Update(5.0f);
        EXPECT_FLOAT_EQ(s.GetValue(), loop ? 5.0f : 0.0f);
    }
}

TEST(KeySequence, EndHoldsTheReachedValueAndChainStartsFromIt) {
    cGameObjPart part;
    part.CreateKeySequence(0, 1);
    part.SetKey(0, 0, 0, 45.0f, 1.0f);
    part.Update(1.0f);
    EXPECT_FLOAT_EQ(part.GetChannelValue(0), 45.0f);
    part.EndKeySequences();
    EXPECT_FLOAT_EQ(part.m_Hold[0].GetValue(), 45.0f);
    // The reached 45 now lives in the hold value, and the channel itself reads 0 because its
    // sequence is gone.
    EXPECT_FLOAT_EQ(part.GetChannelValue(0), 0.0f);
    part.CreateKeySequence(0, 1);
    part.SetKey(0, 0, 0, 90.0f, 2.0f);
    // Chaining makes the new sequence start from the held 45, so one of its two frames gives 45 +
    // (90 - 45) / 2 = 67.5. Starting from 0 it would give 45.
    part.ChainKeySequences();
    part.Update(1.0f);
    EXPECT_FLOAT_EQ(part.GetChannelValue(0), 67.5f);
}

// ---- pool ----

TEST_F(AnimeObjects, PoolHandsOutTheLowestFreeObject) {
    Load(OnePattern(10, {}));
    EXPECT_EQ(pool.Spawn(0, 0, 0, Vector3D{}), 0);
    EXPECT_EQ(pool.Spawn(0, 0, 0, Vector3D{}), 1);
    EXPECT_EQ(pool.Spawn(0, 0, 0, Vector3D{}), 2);
    pool.Stop(1);
    EXPECT_EQ(pool.Spawn(0, 0, 0, Vector3D{}), 1);
    // Playing needs an object that is in use, and object 5 was never handed out; setting a
    // position has no such condition.
    EXPECT_EQ(GameObjFatal([&] { pool.PlayObject(5, 0, 0); }), "有効なオブジェではありません");
    pool.SetPosition(5, Vector3D{1, 2, 3});  // allowed on a free object
    while (pool.CountUsed() < 256) pool.Spawn(0, 0, 0, Vector3D{});
    EXPECT_EQ(GameObjFatal([&] { pool.Spawn(0, 0, 0, Vector3D{}); }), "空きなし");
    // The search for a free object comes before the check of the anime slot. With room in the
    // pool, a bad slot gives the parameter message instead, as the next test shows.
    EXPECT_EQ(GameObjFatal([&] { pool.Spawn(2, 0, 0, Vector3D{}); }), "空きなし");
}

TEST_F(AnimeObjects, ASpawnThatStopsAtOnceStillReturnsItsIndex) {
    // Opcode 3 stops the object in frame 0, inside Spawn. The returned index can thus belong to an
    // object that is already free again, and callers must not assume it is in use.
    Load(OnePattern(10, {Cmd(0, 3)}));
    EXPECT_EQ(pool.Spawn(0, 0, 0, Vector3D{}), 0);
    EXPECT_EQ(pool.CountUsed(), 0);
    EXPECT_EQ(GameObjFatal([&] { pool.Spawn(5, 0, 0, Vector3D{}); }), "パラメーターが異常です");
    EXPECT_EQ(GameObjFatal([&] { pool.Create(&mgr, 256, 2); }), "既に実体があります");
}

TEST_F(AnimeObjects, HigherIndexSpritesDrawOnTopAndAnEmptyPoolDoesNothing) {
    FakeTexture texture;
    Load(OnePattern(10, {Cmd(0, 0, {0})}));
    *pool.GetAnimeData(0)->GetTextureSlot(0) = &texture;
    pool.Spawn(0, 0, 0, Vector3D{});
    pool.Spawn(0, 0, 0, Vector3D{});
    // The different blend marks object 1, so the order in the recorded sprites can be told apart.
    pool.GetObject(1)->m_nBlend = 3;
    SpriteRenderer r;
    pool.Draw2D(&r);
    ASSERT_EQ(r.sprites.size(), 2u);
    EXPECT_EQ(r.sprites[1].blend, 3);
    *pool.GetAnimeData(0)->GetTextureSlot(0) = nullptr;

    // Create was never called on this pool, so it has no objects; updating and drawing it must
    // pass quietly and add no sprite.
    cGameObjMgr empty;
    empty.Update(1.0f);
    empty.Draw2D(&r);
    EXPECT_EQ(r.sprites.size(), 2u);
}
