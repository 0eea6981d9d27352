// The race-control commands, each on a small assembled script run for one frame on a race of
// four trains (train 0 human, trains 1 to 3 CPU; trains 0, 1 and 3 of two cars on two bogies,
// train 2 of one car on one bogie) with view 0's race session holding their formations: what
// each changes in the game manager's race state, the train and car records, the CPU drivers,
// view 0's camera, the object pool, the scripts, the unlocks and the written "System.dat", and
// what it asks of the race display, the station captions and the formations. Then the speed
// curves frame by frame, the car part switch on fake bodies, and what the commands refuse.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AnimeWriter.h"
#include "ComicFixture.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "FormationWriter.h"
#include "vant/TrainState.h"
#include "vant/cReplay.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// A car body that only answers what the car part switch asks: its bones and its meshes.
class FakeBody final : public Engine::ISceneActor {
public:
    // The two arguments are the two things the part switch depends on, so a test can make a body
    // that fails exactly one of them.
    FakeBody(bool hasO3, s32 meshes) : m_bO3(hasO3), m_nMeshes(meshes) {}
    void Release() override {}
    void ResetTransform() override {}
    void UpdateTransform() override {}
    void SetTranslation(const Vector3D&) override {}
    void SetTranslation2(const Vector3D&) override {}
    void SetTranslation2XYZ(f32, f32, f32) override {}
    void SetTranslationXYZ(f32, f32, f32) override {}
    void SetScale(f32, f32, f32) override {}
    void Rotate1(s32) override {}
    void Rotate2(s32) override {}
    void Rotate3(s32) override {}
    void Rotate4(s32) override {}
    void Rotate5(s32) override {}
    void Rotate6(s32) override {}
    void ApplyMatrix(const Matrix&) override {}
    void LookAt(const Vector3D&, const Vector3D&, const Vector3D&) override {}
    void SetAnimation(s32, f32) override {}
    s32 GetAnimationCount() override { return 0; }
    f32 GetAnimationLength(s32) override { return 0.0f; }
    s32 GetMeshCount() override { return m_nMeshes; }
    // Calls are logged in order and no mesh is really shown or hidden. A repeated call for the
    // same mesh leaves a second entry, which lets a test count how often the body was addressed.
    void SetMeshVisible(s32 mesh, bool visible) override { m_Shown.push_back({mesh, visible}); }
    // Only the exact name "O3" is found, and only if the body was built with it. Index 3 is the
    // last one that fits the four bones reported below, and -1 means the bone is absent.
    s32 FindBone(const char* name) override { return m_bO3 && std::strcmp(name, "O3") == 0 ? 3 : -1; }
    s32 GetBoneCount() override { return 4; }
    // The same matrix is returned for any index, so a write to one bone's local matrix shows up in
    // every other.
    Matrix& GetBoneLocalMatrix(s32) override { return m_Local; }
    Matrix GetBoneWorldMatrix(s32) override { return Matrix(); }
    Matrix GetWorldMatrix() override { return Matrix(); }
    Vector3D GetPosition() override { return Vector3D(); }
    Vector3D GetUpVector() override { return Vector3D(0.0f, 1.0f, 0.0f); }
    s32 GetRotationX() override { return 0; }
    s32 GetRotationY() override { return 0; }
    s32 GetRotationZ() override { return 0; }
    void Render() override {}
    void SetActorOptionA(s32) override {}
    void SetActorOptionB(s32, s32, const Engine::Math::Vector2D&) override {}
    void SetCreateOption(s32) override {}
    void InitAfterCreate() override {}
    bool HitTestSegment(const Engine::Collision::CLine3D&, Engine::cHitRecord*) override { return false; }
    bool HitTestLine(const Engine::Collision::CLine3D&, Engine::cHitRecord*) override { return false; }
    bool HitTestBox(const Engine::Collision::CBox&) override { return false; }
    bool HitTestActor(Engine::ISceneActor*) override { return false; }
    Engine::cContact GetContact() override { return {}; }
    void UpdateStateA() override {}

    bool m_bO3;
    s32 m_nMeshes;
    Matrix m_Local;
    // Nothing in the body empties this log. A test that reuses a body has to clear it before the
    // next run, or older entries count as new ones.
    std::vector<std::pair<s32, bool>> m_Shown;
};

// 67 long patterns in anime 0: the bogie markers play pattern 66.
anime::AnimeFile MarkerAnimes() {
    anime::AnimeFile file;
    anime::Anime entry;
    // Indices run from 0 to 66, so the pattern the markers use is the last one. A shorter loop
    // would leave it out of range.
    for (s32 p = 0; p < 67; ++p) entry.patterns.push_back({1000, -1, -1, {}});
    file.animes.push_back(entry);
    return file;
}

// Builds one race that stays alive for a whole test. Run puts a new script on it, but the trains,
// the camera, the pool and the unlocks keep what earlier scripts did to them, so later runs in the
// same test start from that state.
class RaceCommands : public ComicFixture {
protected:
    // The set-up goes from data to users of the data: formation file, manager, pool and animation,
    // train counts and formation choices, train states, bound formations, and last the race
    // session and the view that point at them.
    RaceCommands() {
        formation::Formation two;
        two.name = "TWO";
        two.carCount = 2;
        two.bogieCount = 2;
        formation::Formation one;
        one.name = "ONE";
        one.carCount = 1;
        one.bogieCount = 1;
        // The order in this list gives the formation indices used below: 0 is the two-car "TWO"
        // and 1 is the one-car "ONE".
        PutFile("Vant/train_data.bin", formation::Encode({two, one}));
        m_pMgr->Create();
        m_pPool = m_pMgr->GetGameObjMgr();
        m_pPool->Create(m_pMgr, 8, 1);
        const std::vector<std::uint8_t> anime = anime::WriteAnime(MarkerAnimes());
        m_pPool->GetAnimeData(0)->LoadFromMemory(anime.data(), u32(anime.size()));

        m_pMgr->SetTrainCount(4);
        // One player among four trains makes train 0 the human one and leaves trains 1 to 3 to the
        // CPU. The CpuFlags and CpuBehaviour rows depend on this split.
        m_pMgr->SetPlayerCount(1);
        // Train 2 alone gets index 1, the single-bogie formation. The turn commands treat it
        // differently from the two-bogie trains, so both kinds have to be in the race.
        for (s32 t = 0; t < 4; ++t) m_pMgr->SetFormation(t, t == 2 ? 1 : 0);
        m_pMgr->CreateTrainStates();
        for (s32 t = 0; t < 4; ++t) {
            // Binding takes the train's state pointer, so it has to come after CreateTrainStates.
            m_Formations[t].Bind(m_pMgr, t, m_pMgr->GetFormationInfo(t), m_pMgr->GetTrainState(t));
            m_Race.m_Formations.push_back(&m_Formations[t]);
        }
        // Train 2 runs fast enough for a track change.
        m_pMgr->GetTrainState(2)->m_Speed = 1.0f;
        // The session works on the fixture's own formation array. m_Formations is declared before
        // m_pGame, so on destruction the session goes first and never outlives the array.
        m_pGame = std::make_unique<cVant_Game>(m_Formations, 4);
        m_SceneView.Clear();
        m_SceneView.m_pGame = m_pGame.get();
        m_pMgr->SetSceneView(0, &m_SceneView);
        m_pMgr->SetReplay(&m_Replay);
        m_pMgr->CreateTrainSoundMgr();
        // Points file output at the test's own folder. The SaveSystem row deletes and rereads
        // "System.dat" under this same root.
        m_pApp->SetStartFolder(m_Root + "/");
    }
    // The view and the replay are members of this class and are gone before the base fixture's
    // destructor runs. Their pointers are therefore taken out of the manager here, after the
    // scripts that could still use them have been released.
    ~RaceCommands() override {
        m_pComics->ReleaseScripts();
        m_pMgr->SetSceneView(0, nullptr);
        m_pMgr->SetReplay(nullptr);
    }

    // A fresh runner on `body` (which then waits for a push), started and run for one frame,
    // with the race display and the station captions handed over.
    cComicScript* Run(const std::string& body, bool displays = true) {
        m_pComics->ReleaseScripts();
        // Emptied on each run so that Asked() and the speed checks see the requests of the newest
        // script alone.
        m_Race.m_Calls.clear();
        m_Race.m_Speeds.clear();
        // The added WaitButton parks the runner after the body, so a check sees it still alive and
        // not ended. It also makes the final command index predictable: the command count minus
        // two.
        cComicScript* script = Start(body + "\nWaitButton\nEnd\n");
        // The addresses of two plain ints serve as non-null display pointers. No display object
        // stands behind them, so they may be compared with null and passed on but never
        // dereferenced. With displays false both are null, which the refusal tests need.
        script->SetRaceDisp(displays ? reinterpret_cast<cRaceDisp*>(&m_DisplayStandIn) : nullptr);
        script->SetStationDisp(displays ? reinterpret_cast<cStationNameDisp*>(&m_CaptionStandIn) : nullptr);
        Frame();
        return script;
    }
    cTrainState* State(s32 t) { return m_pMgr->GetTrainState(t); }
    cCameraState* Camera() { return m_pMgr->GetCameraState(0); }
    std::vector<std::string> Asked() const { return m_Race.m_Calls; }

    cGameObjMgr* m_pPool = nullptr;
    cVant_Train m_Formations[4];
    std::unique_ptr<cVant_Game> m_pGame;
    cSceneView m_SceneView{};
    cReplay m_Replay;
    int m_DisplayStandIn = 0;
    int m_CaptionStandIn = 0;
};

// One table entry. `before` prepares state ahead of the script's frame, `body` is the script text,
// and `check` looks at the result with the runner that executed it.
struct RaceRow {
    const char* name;  // the code and what the row shows
    std::string body;
    std::function<void(cComicScript*)> check;
    // Optional: rows that leave it out keep an empty function, and the loop tests for that before
    // calling it.
    std::function<void()> before = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(RaceCommands, EveryCommandChangesWhatItNames) {
    // The same values as v0 to v7 in the CpuBehaviour row. Small whole numbers are exact as
    // floats, so the parameter block can be compared byte by byte.
    const f32 params[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const RaceRow rows[] = {
        {"30 starts the race clock", "StartRace",
         [&](cComicScript*) {
             EXPECT_TRUE(m_pMgr->IsRaceStarted());
             EXPECT_EQ(m_pMgr->GetGoalTrain(), -1);
             EXPECT_EQ(m_pMgr->GetPlaySeconds(), 0);
         }},
        {"33 asks for the selection whatever its operand", "EndRace value=3",
         [&](cComicScript*) {
             EXPECT_TRUE(m_pMgr->TestFlag(kStateEndRequested));
             // The script passes 3 and 4 is still expected, so handing the operand straight
             // through would fail here.
             EXPECT_EQ(m_pMgr->GetEndValue(), 4);
         }},
        {"58 hands view 0 to the comic camera", "CameraToView on=1",
         [&](cComicScript* s) {
             EXPECT_TRUE(s->TestFlag(COMIC_FLG_CAMERA));
             EXPECT_EQ(Camera()->m_nMode, 10);
             EXPECT_EQ(Camera()->m_nSubMode, 0);
         }},
        {"58 with 0.5 gives it back", "CameraToView on=1\nCameraToView on=0.5",
         [&](cComicScript* s) {
             // 0.5 counts as off for this command, as the cleared flag and mode 0 show. The Replay
             // row further down passes the same 0.5 and expects it to count as on, so the two
             // commands must not share one conversion.
             EXPECT_FALSE(s->TestFlag(COMIC_FLG_CAMERA));
             EXPECT_EQ(Camera()->m_nMode, 0);
         }},
        {"65 plays the start signal", "StartSignal", [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"signal 0"})); }},
        {"191 does the same", "StartSignalB", [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"signal 0"})); }},
        {"168 plays the second signal", "StartSignalAlt",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"signal 1"})); }},
        {"104 plays the finish banner", "Goal", [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"goal 0"})); }},
        {"200 sends every train's caption to the last station", "SkipStations",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"skip 0", "skip 1", "skip 2", "skip 3"})); }},
        {"81 with 6 sets bits 2 and 4 of the CPU trains only", "CpuFlags bits=6",
         [&](cComicScript*) {
             // 6 is 2 + 4, so both bits are expected together on the CPU trains, while the human
             // train's flags have to stay at 0.
             EXPECT_EQ(State(0)->m_Cpu.m_Flags, 0u);
             EXPECT_EQ(State(1)->m_Cpu.m_Flags, 6u);
             EXPECT_EQ(State(2)->m_Cpu.m_Flags, 6u);
         }},
        {"81 with -1 clears every bit", "CpuFlags bits=6\nCpuFlags bits=-1",
         [&](cComicScript*) { EXPECT_EQ(State(1)->m_Cpu.m_Flags | State(2)->m_Cpu.m_Flags, 0u); }},
        {"81 with 0 sets no bit", "CpuFlags bits=0", [&](cComicScript*) { EXPECT_EQ(State(1)->m_Cpu.m_Flags, 0u); }},
        {"82 gives a CPU train a behaviour", "CpuBehaviour train=2 mode=4 v0=1 v1=2 v2=3 v3=4 v4=5 v5=6 v6=7 v7=8",
         [&](cComicScript*) {
             EXPECT_EQ(State(2)->m_Cpu.m_Mode, 4);
             EXPECT_EQ(0, std::memcmp(State(2)->m_Cpu.m_Param, params, sizeof params));
         }},
        {"82 leaves the human train and trains beyond the race alone",
         "CpuBehaviour train=0 mode=4 v0=1 v1=2 v2=3 v3=4 v4=5 v5=6 v6=7 v7=8\n"
         "CpuBehaviour train=4 mode=4 v0=1 v1=2 v2=3 v3=4 v4=5 v5=6 v6=7 v7=8",
         [&](cComicScript*) { EXPECT_EQ(State(0)->m_Cpu.m_Mode, 0); }},
        {"89 slows the game down and holds it", "SlowMotion scale=0.25 time=0 hold=40",
         [&](cComicScript*) {
             // A time of 0 puts the scale at its target within the command's own frame, and the
             // hold still reads its full 40 afterwards.
             EXPECT_EQ(m_pMgr->GetTimeScale(), 0.25f);
             EXPECT_EQ(m_pMgr->GetSlowMotionHold(), 40.0f);
         }},
        {"90 switches to an event camera by the tables", "EventCamera camera=1 kind=3 target=5",
         [&](cComicScript*) {
             EXPECT_EQ(Camera()->m_nMode, 11);
             EXPECT_EQ(Camera()->m_nInnerTrain, 1);
             // The inner modes are looked up, not copied from the operands: kind 3 becomes mode 7
             // and target 5 becomes sub-mode 2. The camera operand 1 does arrive unchanged as the
             // train.
             EXPECT_EQ(Camera()->m_nInnerMode, 7);
             EXPECT_EQ(Camera()->m_nInnerSubMode, 2);
         }},
        {"90 with a negative kind restores the saved camera",
         "CameraToView on=1\nEventCamera camera=0 kind=1 target=1\nEventCamera camera=0 kind=-1 target=0",
         [&](cComicScript*) { EXPECT_EQ(Camera()->m_nMode, 10); }},
        {"90 with -0.5 returns to mode 0", "CameraToView on=1\nEventCamera camera=-0.5 kind=1 target=1",
         [&](cComicScript*) { EXPECT_EQ(Camera()->m_nMode, 0); }},
        {"102 with 0.5 starts the replay", "Replay on=0.5",
         [&](cComicScript*) {
             EXPECT_TRUE(m_Replay.IsPlaying());
             EXPECT_TRUE(m_pMgr->TestFlag(kStateReplayPlaying));
         }},
        {"116 sets the effect bit and the spark variant", "SetTrainFlags train=1 effects=1 variant=1",
         [&](cComicScript*) { EXPECT_EQ(State(1)->m_Flags & 0xA000u, 0xA000u); }},
        {"116 with 2 leaves the effect bit and still applies the variant",
         "SetTrainFlags train=1 effects=1 variant=1\nSetTrainFlags train=1 effects=2 variant=0",
         [&](cComicScript*) { EXPECT_EQ(State(1)->m_Flags & 0xA000u, 0x2000u); }},
        {"171 sets and clears the contact crash", "SetTrainFlags2 train=2 crash=1",
         [&](cComicScript*) { EXPECT_TRUE(State(2)->TestFlag(0x20000)); }},
        {"171 with another value does nothing", "SetTrainFlags2 train=2 crash=1\nSetTrainFlags2 train=2 crash=-1",
         [&](cComicScript*) { EXPECT_TRUE(State(2)->TestFlag(0x20000)); }},
        {"117 tweens the light of view 0's session", "LightTween view=0 target=0.5 time=0 ease=0",
         [&](cComicScript*) { EXPECT_EQ(m_pGame->GetLightTween().GetValue(), 0.5f); }},
        {"118 to 121 tween view 0's four camera tweens",
         "ViewCameraOffset target=10 time=0 ease=0\nViewCameraTurnX target=11 time=0 ease=0\n"
         "ViewCameraTurnY target=12 time=0 ease=0\nViewCameraTurnZ target=13 time=0 ease=0",
         [&](cComicScript*) {
             // The four commands were given 10, 11, 12 and 13 in the order offset, X, Y, Z, so
             // tween k has to hold 10 + k. Two swapped tweens would show up as two wrong values.
             for (s32 k = 0; k < 4; ++k) EXPECT_EQ(Camera()->m_Tween[k].GetValue(), 10.0f + f32(k)) << k;
         }},
        {"122 asks train 2's formation for one step right: its single-bogie car turns",
         "TrackChangeRight train=2",
         [&](cComicScript*) { EXPECT_TRUE(m_pMgr->GetTrainState(2)->GetCarState(0)->TestFlag(0x10)); }},
        {"123 asks for one step left from car 0", "TrackChangeLeft train=1",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"left 1 0 0"})); }},
        {"125 places a train at rail and point value", "PlaceOnRail train=2 rail=5 point=103.7",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"place 2 5 103"})); }},
        {"126 takes a train out of the race", "SetOutOfRace train=1 on=1",
         [&](cComicScript*) { EXPECT_TRUE(State(1)->TestFlag(0x4000)); }},
        {"126 with 0 brings it back", "SetOutOfRace train=1 on=1\nSetOutOfRace train=1 on=0",
         [&](cComicScript*) { EXPECT_FALSE(State(1)->TestFlag(0x4000)); }},
        {"155 marks both bogies of every car and starts the smoothing", "BogieMarkers train=0",
         [&](cComicScript*) {
             for (s32 i = 0; i < 4; ++i) {
                 // Objects are expected car by car, two bogies each: i = 0, 1, 2, 3 gives x = 0,
                 // 1, 10, 11. These are the positions the row's preparation stores, so a mixed-up
                 // car or bogie gives a different x.
                 EXPECT_EQ(m_pPool->GetObject(i)->m_Matrix.GetTranslation().x, f32(10 * (i / 2) + (i % 2))) << i;
             }
             EXPECT_TRUE(State(0)->TestFlag(0x10000));
             // Car 1 is checked, not car 0, which shows that the smoothing reaches beyond the
             // first car.
             EXPECT_LT(State(0)->GetCarState(1)->m_SpeedMul.GetTarget(), 1.0f);
         },
         [&] {
             for (s32 car = 0; car < 2; ++car) {
                 // Entries 1 and 3 of the bogie matrices are the ones the markers are placed from.
                 // Each gets its own x so that no two markers coincide.
                 State(0)->GetCarState(car)->m_BogieMatrix[1] = Matrix::GetTranslation(f32(10 * car), 0, 0);
                 State(0)->GetCarState(car)->m_BogieMatrix[3] = Matrix::GetTranslation(f32(10 * car + 1), 0, 0);
             }
         }},
        {"164, 165, 166 and 183 unlock, 167 writes System.dat",
         "OpenStory story=1\nOpenMode mode=2\nOpenChar char=3\nOpenCourse course=2\nSaveSystem",
         [&](cComicScript*) {
             EXPECT_TRUE(m_pMgr->IsStoryOpen(1));
             EXPECT_TRUE(m_pMgr->IsModeOpen(2));
             EXPECT_TRUE(m_pMgr->IsCharOpen(3));
             EXPECT_TRUE(m_pMgr->IsCourseOpen(2));
             // The unlocks are wiped from memory before loading, so the two checks after it can
             // pass only on what was read back from the file. The row's preparation removes any
             // earlier file, which rules out a stale one.
             m_pMgr->GetSystemData()->Clear();
             m_pMgr->LoadSystem();
             EXPECT_TRUE(m_pMgr->IsStoryOpen(1));
             EXPECT_TRUE(m_pMgr->IsCourseOpen(2));
         },
         [&] { std::filesystem::remove(m_Root + "/System.dat"); }},
        {"179 hides the race display", "HideRaceDisplay",
         [&](cComicScript*) { EXPECT_TRUE(m_pMgr->TestFlag(kStateDisplayHidden)); }},
        {"199 turns a one-bogie train", "TrackChange train=2 direction=-1",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{"turn 2 -1"})); }},
        {"199 leaves a two-bogie train alone", "TrackChange train=1 direction=1",
         [&](cComicScript*) { EXPECT_EQ(Asked(), (Texts{})); }},
        {"202 eases the tail lamps", "TailLampTween train=1 ease=0 target=0 time=0",
         [&](cComicScript*) { EXPECT_EQ(State(1)->m_TailLampLevel.GetValue(), 0.0f); }},
        {"203 opens car 0's lid over 60 frames", "MoveHuta train=1",
         [&](cComicScript*) {
             EXPECT_EQ(State(1)->GetCarState(0)->m_LidOpen.GetTarget(), 1.0f);
             // After one of the 60 frames the target is already 1 but the movement is still under
             // way. Car 1 keeps target 0 because the command moves the first car's lid alone.
             EXPECT_FALSE(State(1)->GetCarState(0)->m_LidOpen.IsDone());
             EXPECT_EQ(State(1)->GetCarState(1)->m_LidOpen.GetTarget(), 0.0f);
         }},
        {"204 slides car 0's GN part", "MoveGn train=2",
         [&](cComicScript*) { EXPECT_EQ(State(2)->GetCarState(0)->m_GnSlide.GetTarget(), 1.0f); }},
    };
    // The rows share one race and run from top to bottom, so their order matters. For example,
    // "CpuFlags bits=0" expects no bits because the row before it cleared them; moved behind the
    // row that sets 6, it would fail.
    for (const RaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        cComicScript* script = Run(row.body);
        // For a body of two commands the script has four, and the runner must stand at index 2,
        // the added WaitButton. A command that stalled would leave it at a lower index.
        EXPECT_EQ(script->GetCmdNo(), script->GetData()->GetCommandCount() - 2) << "every command advances";
        row.check(script);
    }
}

// With four camera paths kind 8 gives inner mode 5, and with three it falls back to mode 0. The
// target operand 6 gives sub-mode 6 in both cases. The course data has to exist before its path
// count can be changed, and it is released at the end.
TEST_F(RaceCommands, TheEventCameraKindEightDependsOnTheCoursesCameraPaths) {
    m_pMgr->CreateCourseData();
    for (const auto& [paths, kind] : {std::pair<u8, s32>{4, 5}, {3, 0}}) {
        m_pMgr->GetMapData()->m_nCameraPathCount = paths;
        Run("EventCamera camera=2 kind=8 target=6");
        EXPECT_EQ(Camera()->m_nInnerMode, kind) << int(paths);
        EXPECT_EQ(Camera()->m_nInnerSubMode, 6);
    }
    m_pMgr->ReleaseCourseData();
}

TEST_F(RaceCommands, ASpeedCurveStartsFromItsOwnLastValueAndHoldsTheTrainEveryFrameUntilItEnds) {
    // The first curve rises from 0.0 over 4 frames; the frame of the command already applies it.
    cComicScript* script = Run("SpeedTween train=1 kmh=120 time=4 ease=0");
    ASSERT_EQ(m_Race.m_Speeds.size(), 1u);
    EXPECT_EQ(m_Race.m_Speeds[0].first, 1);
    // One frame of four has passed on the way from 0 to 120, so a quarter, 30, is expected.
    EXPECT_NEAR(m_Race.m_Speeds[0].second, 30 * kKmh, 1e-5);
    EXPECT_TRUE(script->TestFlag(COMIC_FLG_SPEED1));
    // Five more frames make six in all. The curve reaches 120 in the fourth, and the last two
    // repeat that value, which is why six speeds are recorded.
    for (s32 i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(m_Race.m_Speeds.back().second, 120 * kKmh, 1e-5);
    EXPECT_EQ(m_Race.m_Speeds.size(), 6u) << "held also while the script waits";

    // A second curve starts where the first ended, not from the train's speed.
    m_pComics->ReleaseScripts();
    script = Start("SpeedTween train=1 kmh=120 time=0 ease=0\nWaitButton\nSpeedTween train=1 kmh=60 time=2 ease=0\n"
                   "WaitButton\nEnd\n");
    Frame();
    EXPECT_NEAR(m_Race.m_Speeds.back().second, 120 * kKmh, 1e-5) << "time 0 jumps";
    // The push moves the script past WaitButton but ends that frame, so the second curve starts in
    // the frame after it. There it has gone half the way from 120 to 60 and gives 90; a start from
    // 0 would give 30.
    Frame(1.0f, 0x10);
    Frame();
    EXPECT_NEAR(m_Race.m_Speeds.back().second, 90 * kKmh, 1e-5);

    // 184 lets go: no more speeds from this runner.
    m_pComics->ReleaseScripts();
    m_Race.m_Speeds.clear();
    // The curve is set and released within the same frame, before any speed is handed to the
    // train. The second frame then shows that it stays released.
    script = Start("SpeedTween train=2 kmh=90 time=0 ease=0\nEndSpeedTween train=2\nWaitButton\nEnd\n");
    Frame();
    Frame();
    EXPECT_FALSE(script->TestFlag(COMIC_FLG_SPEED2));
    EXPECT_TRUE(m_Race.m_Speeds.empty());
    EXPECT_NEAR(script->GetSpeedTween(2)->GetValue(), 90 * kKmh, 1e-5) << "the curve keeps its last value";
}

TEST_F(RaceCommands, ThePartSwitchShowsMeshFiveOfBodiesWithTheBoneAndEnoughMeshes) {
    // The part is mesh index 5, so six meshes are the least that contain it and five end at index
    // 4. The second and third bodies each miss one condition and meet the other.
    FakeBody withPart(true, 6), withoutBone(false, 6), fewMeshes(true, 5);
    struct Case {
        FakeBody* body;
        std::vector<std::pair<s32, bool>> shown;
    };
    // Two equal entries are expected because train 1 has two cars and both are given the same
    // body. The bodies that do not qualify must be left without any call.
    for (const Case& c : {Case{&withPart, {{5, true}, {5, true}}}, Case{&withoutBone, {}}, Case{&fewMeshes, {}}}) {
        c.body->m_Shown.clear();
        // The lambda refers to this pass's `c`, so it is good for this pass alone. It is replaced
        // before each later Run, including the one after the loop.
        m_Race.m_BodyOf = [&](cTrainCar*) { return c.body; };
        Run("ShowCarPart train=1 on=1");
        EXPECT_EQ(c.body->m_Shown, c.shown);
    }
    withPart.m_Shown.clear();
    m_Race.m_BodyOf = [&](cTrainCar*) { return &withPart; };
    Run("ShowCarPart train=1 on=0.9");
    // 0.9 is treated as off: the mesh is hidden on both cars, and the command does not simply skip
    // them.
    EXPECT_EQ(withPart.m_Shown, (std::vector<std::pair<s32, bool>>{{5, false}, {5, false}}));
}

TEST_F(RaceCommands, RefuseWhatTheRaceCannotDo) {
    struct Refusal {
        std::string body;
        std::string message;
        bool displays = true;
    };
    // Many rows sit just past a limit. Speed curves and the train flag commands stop at train 3
    // although the race has it, while ShowCarPart, TailLampTween and TrackChangeRight stop at 4,
    // the first train that does not exist. Event cameras go up to camera 2, kind 8 and target 6,
    // so 3, 9 and 7 are refused.
    const Refusal refusals[] = {
        {"StartSignal", "ポインタがNULLです", false},
        {"StartSignalAlt", "ポインタがNULLです", false},
        {"StartSignalB", "ポインタがNULLです", false},
        {"Goal", "ポインタがNULLです", false},
        {"SkipStations", "ポインタがNULLです", false},
        {"SpeedTween train=3 kmh=10 time=0 ease=0", "エラー"},
        {"SpeedTween train=-1 kmh=10 time=0 ease=0", "エラー"},
        {"EndSpeedTween train=3", "エラー"},
        {"SetTrainFlags train=3 effects=0 variant=0", "エラー"},
        {"SetTrainFlags2 train=-1 crash=0", "エラー"},
        {"EventCamera camera=3 kind=0 target=0", "エラー"},
        {"EventCamera camera=0 kind=9 target=0", "エラー"},
        {"EventCamera camera=0 kind=0 target=7", "エラー"},
        {"ShowCarPart train=4 on=1", "エラー"},
        {"TailLampTween train=4 ease=0 target=0 time=0", "パラメーター異常です"},
        {"TrackChangeRight train=4", "パラメーターが異常です"},
        {"TrackChange train=6 direction=1", "編成情報取得失敗"},
        {"LightTween view=1 target=1 time=0 ease=0", "シーンがありません"},
        {"RestartScript script=5", "パラメーターが異常です"},
    };
    // View 1 is registered without a race session.
    cSceneView second{};
    second.Clear();
    m_pMgr->SetSceneView(1, &second);
    for (const Refusal& r : refusals) {
        // Run is called inside the lambda because the command stops the script during the frame
        // that Run executes. The next row's Run begins by releasing the script that was stopped.
        EXPECT_EQ(Fatal([&] { Run(r.body, r.displays); }), InScript(r.message)) << r.body;
    }
    // `second` is a local, so the manager has to forget it before the test ends.
    m_pMgr->SetSceneView(1, nullptr);
    // View 0 without its race session cannot move trains.
    m_SceneView.m_pGame = nullptr;
    // Train 0 is a valid number, so the refusal can come only from the missing session. The
    // session is put back afterwards for the check that follows.
    EXPECT_EQ(Fatal([&] { Run("TrackChangeRight train=0"); }), InScript("シーンがありません"));
    m_SceneView.m_pGame = m_pGame.get();
    // A car without a body actor.
    m_Race.m_BodyOf = [](cTrainCar*) -> Engine::ISceneActor* { return nullptr; };
    EXPECT_EQ(Fatal([&] { Run("ShowCarPart train=0 on=1"); }), InScript("エラー"));
}

// Pins the order of work inside the command: two cars with two bogies each give four objects in
// use, yet the smoothing flag is still clear because the refusal came in between. Checking the
// number first would leave the objects unused and fail the test.
TEST_F(RaceCommands, BogieMarkersArePlacedBeforeTheTrainNumberIsChecked) {
    // Train 3 exists, so its markers are placed, but no script may drive it.
    EXPECT_EQ(Fatal([&] { Run("BogieMarkers train=3"); }), InScript("エラー"));
    for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(m_pPool->GetObject(i)->IsInUse()) << i;
    EXPECT_FALSE(State(3)->TestFlag(0x10000));
}

// Script number 2 runs on the runner at index 1, so number and index differ, and a command that
// mixed them up would not reach the intended runner.
TEST_F(RaceCommands, OneScriptRestartsAndStopsAnotherByItsNumber) {
    PutScript(1, "RestartScript script=2\nWaitButton\nStopScript script=2\nWaitButton\nEnd\n");
    PutScript(2, "WaitButton\nEnd\n");
    Load(2, {{0, 1}, {1, 2}});
    // Runner 0 is the only one started by hand. Its first command then has to start the other,
    // which is what the START and REPEAT flags confirm after one frame.
    m_pComics->GetScriptRestarted(0);
    Frame();
    cComicScript* other = m_pComics->GetScript(1);
    EXPECT_TRUE(other->TestFlag(COMIC_FLG_START));
    EXPECT_TRUE(other->TestFlag(COMIC_FLG_REPEAT));
    Frame(1.0f, 0x10);  // the push ends runner 0's frame
    EXPECT_FALSE(other->TestFlag(COMIC_FLG_END));
    Frame();
    EXPECT_TRUE(other->TestFlag(COMIC_FLG_END));
}

}  // namespace
