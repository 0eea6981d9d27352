// The picture, camera, sound and screen commands, each on a small assembled script run for one
// frame: what it changes in the actors and the recorded sprites, the comic camera and view 0's
// camera, the overlay and the screen fade, the script's sounds and music, the race music, the
// cut-ins and the message window, and the objects of the game manager's pool. Then the waits
// that the decide button hurries, the two passes of the sound command, the random sound, and
// what the commands refuse.
#include <functional>
#include <optional>
#include <string>

#include "AnimeWriter.h"
#include "ComicFixture.h"
#include "Core/ScreenController.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "Core/cScene3D.h"
#include "CutInList.h"
#include "Engine/Headless.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;
using Engine::Math::Vector3D;

// What every script of these tests names: a 64 x 32 picture with two sprites, three sound
// effects of two channels and one piece of music.
const char kMedia[] =
    "texture pic \"pic.tga\"\n"
    "sprite whole texture=pic x=0 y=0 w=-1 h=-1\n"
    "sprite part texture=pic x=8 y=4 w=16 h=10\n"
    "se bell \"bell.wav\" channels=2\n"
    "se horn \"horn.wav\" channels=2\n"
    "se gong \"gong.wav\" channels=2\n"
    "bgm theme \"theme.ogg\" a=0 b=1\n";

// Two animes of two long patterns each, for the object pool's two data slots.
anime::AnimeFile TwoAnimes() {
    anime::AnimeFile file;
    for (s32 a = 0; a < 2; ++a) {
        anime::Anime entry;
        // With two patterns in each of two animes the indices 0 and 1 both exist, so a row can ask
        // for anime 1, pattern 1 and tell the result from an object left at 0, 0.
        for (s32 p = 0; p < 2; ++p) entry.patterns.push_back({1000, -1, -1, {}});
        file.animes.push_back(entry);
    }
    return file;
}

// The constructor builds what outlives a single script: the object pool, the render target of view
// 0, the race music and the files of the two cut-ins. Run builds the rest anew, so a test can run
// many bodies on one fixture. The runner holds plain pointers to the fakes and pictures kept here,
// so the order in which things are released matters.
class Pictures : public ComicFixture {
protected:
    Pictures() {
        // The game manager's start-up: one train type, then the object pool with 8 objects.
        formation::Formation train;
        train.name = "T";
        // The train file is put before Create runs, so it is there from the manager's start-up on.
        PutFile("Vant/train_data.bin", formation::Encode({train}));
        m_pMgr->Create();
        m_pPool = m_pMgr->GetGameObjMgr();
        m_pPool->Create(m_pMgr, 8, 2);
        const std::vector<std::uint8_t> anime = anime::WriteAnime(TwoAnimes());
        // Both slots load the same bytes, so the tests tell them apart by the address that
        // GetAnimeData returns for a slot and not by content.
        for (s32 slot : {0, 1}) m_pPool->GetAnimeData(slot)->LoadFromMemory(anime.data(), u32(anime.size()));

        m_pRenderer = m_pApp->GetRenderer();
        // The race view has the shape of the screen, 1280 x 720. The source rectangle expected for
        // a panel is worked out from this size.
        m_pView = m_pRenderer->CreateRenderTarget(1280, 720, 4);
        m_SceneView.Clear();
        m_SceneView.m_pRenderTarget = m_pView;
        m_pMgr->SetSceneView(0, &m_SceneView);
        *m_pMgr->GetBgmSlot() = &m_RaceMusic;

        // Cut-in 5 shows a text, cut-in 6 speaks without one.
        comic::CutIn text;
        text.id = 5;
        text.text = "Hi";
        comic::CutIn voice;
        voice.id = 6;
        voice.voice = 1;
        // The voice number stays unset in one record and the text in the other, so a row can start
        // a text without speech or speech without a text. The files are written here because each
        // Run may load either of them.
        for (const comic::CutIn& cutIn : {text, voice}) {
            PutFile("Vant/Comic/" + comic::FvtFileName(cutIn.id), comic::EncodeFvt(cutIn));
        }
    }
    // C++ destroys the members of this class before the destructor of ComicFixture runs. Whatever
    // still points at them is therefore unhooked here first: the scripts with the fake sounds and
    // music, the race music's slot and the scene view.
    ~Pictures() override {
        m_pComics->ReleaseScripts();
        *m_pMgr->GetBgmSlot() = nullptr;
        m_pMgr->SetSceneView(0, nullptr);
        // The view belongs to the fixture, which made it, unlike the picture of Run. It is
        // released after the manager has let go of the scene view that names it.
        m_pView->Release();
    }

    // A fresh runner on the media and `body` (which then waits for a push, so that it still
    // draws), started, with its picture, sounds, music and the voice of cut-in 6 loaded.
    cComicScript* Run(const std::string& body) {
        // The old runner goes first: the manager refuses to create runners while it has some, and
        // the old script's data still points at the fakes that are cleared next.
        m_pComics->ReleaseScripts();
        // The fakes outlive the runner, so without the clearing the plays and stops of one row
        // would be counted in the next. The race music is not cleared here; a row that needs it
        // fresh does so itself.
        for (FakeSound* sound : {&m_Bell, &m_Horn, &m_Gong, &m_Voice}) sound->Clear();
        m_Theme.Clear();
        m_Race.m_Compositions.clear();
        // An empty pool lets a row count the objects from 0 and find the first one spawned at
        // index 0.
        m_pPool->ResetObjects();
        // A cut-in with a text leaves the window open, which would let a later row find it active
        // without having opened it.
        m_pComics->GetMessageWindow()->SetActive(0);
        cComicScript* script = Start(kMedia + body + "\nWaitButton\nEnd\n");
        COMIC_DATA* data = script->GetData();
        m_pPicture = m_pRenderer->CreateRenderTarget(64, 32, 4);  // the script's data releases it
        *data->GetTextureSlot(0) = m_pPicture;
        // The indices follow the order of the se lines in kMedia: bell is 0, horn 1 and gong 2.
        // The random sound is checked against these numbers, so a new effect belongs at the end of
        // the list.
        data->GetSoundEffect(0)->m_pSound = &m_Bell;
        data->GetSoundEffect(1)->m_pSound = &m_Horn;
        data->GetSoundEffect(2)->m_pSound = &m_Gong;
        *data->GetBgm(0)->GetStreamSlot() = &m_Theme;
        // The list holds cut-in 6 only for a body that names it, so a null result is normal here.
        // The item is looked up on each run because the list is filled anew with the script.
        if (cFVTItem* item = m_pComics->GetCutInList()->FindById(6)) *item->GetVoiceSlot() = &m_Voice;
        return script;
    }
    // A Notify placed behind a command works as a marker: the flag is set once the script has got
    // past that command, and stays clear while it waits there.
    bool Notified() { return m_pComics->GetScript(0)->TestFlag(COMIC_FLG_NOTIFY); }
    // The actor is looked up through runner 0 on each call, so a row's lambda, written before its
    // Run, still reaches the runner of that Run.
    cComicActor* Actor(s32 i) { return m_pComics->GetScript(0)->GetActor(i); }
    cGameObj* Object(s32 i) { return m_pPool->GetObject(i); }
    // The calls that `draw` records.
    std::vector<DrawCall> Recorded(const std::function<void()>& draw) {
        // The renderer's list also holds calls from earlier in the frame. Its length is
        // remembered, not an iterator, since drawing appends to the list and may move its storage.
        const size_t before = Engine::Headless::GetPendingCalls(m_pRenderer).size();
        draw();
        const std::vector<DrawCall>& all = Engine::Headless::GetPendingCalls(m_pRenderer);
        // The tail is returned as a copy, so it stays valid when later drawing changes the
        // renderer's list. With 5 calls before and 8 after, the result holds the last 3.
        return std::vector<DrawCall>(all.begin() + std::ptrdiff_t(before), all.end());
    }
    // What the manager draws, and what the screen's fade draws, in this frame.
    std::vector<DrawCall> Drawn() { return Recorded([&] { m_pComics->Draw(); }); }
    std::vector<DrawCall> ScreenFade() { return Recorded([&] { m_pApp->GetScreenController()->Draw(); }); }
    // A copy of the first call of `op` (the calls are often a temporary list).
    static std::optional<DrawCall> FindOp(const std::vector<DrawCall>& calls, DrawOp op) {
        // Calls are searched in drawing order, so of several fills or sprites the one drawn first
        // is returned. An empty result is an answer too: some rows check that nothing of the kind
        // was drawn.
        for (const DrawCall& call : calls) {
            if (call.op == op) return call;
        }
        return std::nullopt;
    }

    cGameObjMgr* m_pPool = nullptr;
    Engine::IRenderer* m_pRenderer = nullptr;
    Engine::ITexture* m_pView = nullptr;
    // Made anew by each Run. After the scripts are released it must not be used until the next Run
    // has set it, because the script's data releases the texture.
    Engine::ITexture* m_pPicture = nullptr;
    cSceneView m_SceneView{};
    // These are handed out by address to the script's data, the cut-in list and the game manager,
    // which is why the destructor cuts those links before the members end.
    FakeSound m_Bell, m_Horn, m_Gong, m_Voice;
    FakeStream m_Theme, m_RaceMusic;
};

// One row goes through four steps: Run loads and starts the body, before prepares the state, one
// frame runs, and check looks at the result. The body must therefore have done its work within the
// first frame, unless its check runs further frames.
struct PictureRow {
    const char* name;  // the code and what the row shows
    std::string body;
    std::function<void(cComicScript*)> check;
    // Runs after the script has started but before its first command, so it can set a state that
    // the command has to change. Left null, it is skipped.
    std::function<void(cComicScript*)> before = nullptr;
};

// An ASSERT inside a check leaves only that lambda, so the rows after a failed one still run. The
// state kept outside the runner carries over from row to row, except for what Run resets.
TEST_F(Pictures, EveryCommandChangesWhatItNames) {
    const PictureRow rows[] = {
        {"7 starts the race music at full volume", "PlayRaceBgm",
         [&](cComicScript*) {
             // The before step sets the volume to 20, so 100 shows that the command itself raised
             // it.
             EXPECT_EQ(m_pMgr->GetBgmVolume(), 100.0f);
             EXPECT_EQ(m_RaceMusic.m_nBlockPlays, 1);
         },
         [&](cComicScript*) { m_pMgr->SetBgmVolume(20.0f, 0.0f); }},
        {"7 leaves playing race music alone", "PlayRaceBgm",
         [&](cComicScript*) {
             EXPECT_EQ(m_pMgr->GetBgmVolume(), 100.0f);
             EXPECT_EQ(m_RaceMusic.m_nBlockPlays, 0);
         },
         [&](cComicScript*) {
             // Run leaves the race music alone, so the play counted in the row above is wiped
             // here. Marking it as playing afterwards is what the command has to notice.
             m_RaceMusic.Clear();
             m_RaceMusic.m_nPlaying = 1;
         }},
        {"47 moves the eye, which drives view 0", "CameraMove x=2 y=4 z=-6 time=2 ease=0",
         [&](cComicScript* s) {
             // The motion advances in the same frame in which the command runs: one frame of two
             // covers half of (2, 4, -6) from the origin, which is (1, 2, -3).
             EXPECT_EQ(s->GetCamera()->GetPos(), Vector3D(1, 2, -3));
             // The eye reaches the game manager's camera within the same frame, since the before
             // step has set COMIC_FLG_CAMERA on the script.
             EXPECT_EQ(m_pMgr->GetCameraState(0)->m_Eye, Vector3D(1, 2, -3));
         },
         [](cComicScript* s) { s->SetFlag(COMIC_FLG_CAMERA, 1); }},
        {"48 moves the point looked at", "CameraLookAt x=10 y=0 z=20 time=0 ease=0",
         [&](cComicScript* s) {
             // With time 0 the target is reached in the first frame, so the full values are
             // expected and not a part of the way.
             EXPECT_EQ(s->GetCamera()->GetTarget(), Vector3D(10, 0, 20));
             EXPECT_EQ(m_pMgr->GetCameraState(0)->m_LookAt, Vector3D(10, 0, 20));
         },
         [](cComicScript* s) { s->SetFlag(COMIC_FLG_CAMERA, 1); }},
        {"49 waits while the camera moves", "CameraMove x=0 y=0 z=8 time=1 ease=0\nWaitCamera\nNotify",
         [&](cComicScript*) {
             // Commands run before the motion is advanced. A move of one frame is still under way
             // when the wait is first tested, and has ended when frame 2 tests it again. The other
             // waits for a motion with time 1 follow the same pattern.
             EXPECT_FALSE(Notified());
             Frame();
             EXPECT_TRUE(Notified());
         }},
        {"50 shows a sprite at its own size", "ActorSprite actor=2 sprite=part",
         [&](cComicScript*) {
             // The before step hides the actor, so this shows that giving it a sprite also makes
             // it visible.
             EXPECT_FALSE(Actor(2)->TestFlag(ACTOR_FLG_HIDE));
             EXPECT_EQ(Actor(2)->GetTexture(), m_pPicture);
             const std::vector<DrawCall> calls = Drawn();
             const std::optional<DrawCall> sprite = FindOp(calls, DrawOp::DrawSprite);
             ASSERT_TRUE(sprite.has_value());
             // An actor at 0, 0 has its centre in the middle of the screen, 640, 360. Half of 16 x
             // 10 taken off gives the corner 632, 355.
             EXPECT_EQ(sprite->dst, Rect2D<f32>(632, 355, 16, 10));
             EXPECT_EQ(sprite->src, Rect2D<f32>(8, 4, 16, 10));
             EXPECT_EQ(sprite->texture.pointer, m_pPicture);
         },
         [&](cComicScript*) { Actor(2)->SetFlag(ACTOR_FLG_HIDE, 1); }},
        {"51 moves an actor's centre", "ActorMove actor=3 x=100 y=-50 time=4 ease=0",
         [&](cComicScript*) {
             // A quarter of the way after one of four linear frames: 100 / 4 = 25, and -50 / 4 =
             // -12.5.
             EXPECT_EQ(Actor(3)->GetX(), 25.0f);
             EXPECT_EQ(Actor(3)->GetY(), -12.5f);
         }},
        {"52 fades an actor from one alpha to another", "ActorFade actor=3 from=0 to=200 time=4 ease=0",
         [&](cComicScript*) { EXPECT_EQ(Actor(3)->GetColor().a, 50); }},
        {"53 waits while an actor moves", "ActorMove actor=0 x=10 y=0 time=1 ease=0\nWaitActor actor=0 hurry=1\nNotify",
         [&](cComicScript*) {
             EXPECT_FALSE(Notified());
             Frame();
             EXPECT_TRUE(Notified());
         }},
        {"54 makes a panel that shows race view 0", "ActorRaceView actor=1 width=400 height=300",
         [&](cComicScript*) {
             cComicActor* panel = Actor(1);
             EXPECT_TRUE(panel->TestFlag(ACTOR_FLG_VIEW));
             EXPECT_TRUE(panel->TestFlag(ACTOR_FLG_SURFACE));
             EXPECT_FALSE(panel->TestFlag(ACTOR_FLG_HIDE));
             EXPECT_EQ(panel->GetSize(), cPointI(400, 300));
             EXPECT_EQ(panel->GetWidth(), 400.0f);
             EXPECT_EQ(panel->GetHeight(), 300.0f);
             ASSERT_EQ(m_Race.m_Compositions.size(), 1u);
             // The view is cropped to the panel's shape and not squeezed. 400 x 300 is 4:3, so the
             // full height of 720 goes with a width of 960, and (1280 - 960) / 2 = 160 is cut off
             // on either side.
             EXPECT_EQ(m_Race.m_Compositions[0].source, Rect2D<f32>(160, 0, 960, 720));
             EXPECT_EQ(m_Race.m_Compositions[0].view, m_pView);
         },
         [&](cComicScript*) { Actor(1)->SetFlag(ACTOR_FLG_HIDE, 1); }},
        {"56 fills the screen with the white overlay", "ShowOverlay on=1",
         [&](cComicScript* s) {
             EXPECT_TRUE(s->TestFlag(COMIC_FLG_FILL));
             const std::vector<DrawCall> calls = Drawn();
             ASSERT_FALSE(calls.empty());
             // Taking the first call, and not the first fill found, also checks the order: the
             // overlay is drawn before anything else the manager draws.
             EXPECT_EQ(calls[0].op, DrawOp::FillRect);
             EXPECT_EQ(calls[0].dst, Rect2D<f32>(0, 0, 1280, 720));
             EXPECT_EQ(calls[0].colors[0], cArgbColor(255, 255, 255, 255));
         }},
        {"56 with 0.9 takes it away", "ShowOverlay on=1\nShowOverlay on=0.9",
         [&](cComicScript* s) {
             // The switch is read as a whole number, so 0.9 counts as 0 and means off. The shake
             // command differs: there 0.5 switches on.
             EXPECT_FALSE(s->TestFlag(COMIC_FLG_FILL));
             EXPECT_FALSE(FindOp(Drawn(), DrawOp::FillRect).has_value());
         }},
        {"59 stops a panel showing the race view", "ActorRaceView actor=1 width=64 height=32\nActorRaceViewOff actor=1",
         [&](cComicScript*) {
             EXPECT_FALSE(Actor(1)->TestFlag(ACTOR_FLG_VIEW));
             // Both commands run in the same frame, before the panels are composed, so not even
             // one picture of the race view is made.
             EXPECT_TRUE(m_Race.m_Compositions.empty());
         }},
        {"61 pans every actor", "CameraPan x=10 y=-20 time=0 ease=0\nActorSprite actor=0 sprite=part",
         [&](cComicScript* s) {
             EXPECT_EQ(s->GetCamera()->GetPanX(), 10.0f);
             EXPECT_EQ(s->GetCamera()->GetPanY(), -20.0f);
             const std::optional<DrawCall> sprite = FindOp(Drawn(), DrawOp::DrawSprite);
             ASSERT_TRUE(sprite.has_value());
             // The pan moves the camera, so the picture shifts the opposite way: 632 - 10 = 622
             // and 355 + 20 = 375.
             EXPECT_EQ(sprite->dst, Rect2D<f32>(622, 375, 16, 10));
         }},
        {"62 zooms every actor", "CameraZoom zoom=2 time=0 ease=0\nActorSprite actor=0 sprite=part",
         [&](cComicScript* s) {
             EXPECT_EQ(s->GetCamera()->GetZoom(), 2.0f);
             const std::optional<DrawCall> sprite = FindOp(Drawn(), DrawOp::DrawSprite);
             ASSERT_TRUE(sprite.has_value());
             // The zoom works about the middle of the screen: 16 x 10 grows to 32 x 20, and the
             // corner lies at 640 - 16 = 624 and 360 - 10 = 350.
             EXPECT_EQ(sprite->dst, Rect2D<f32>(624, 350, 32, 20));
         }},
        {"63 fades the overlay, a lower priority yields",
         "ShowOverlay on=1\nFadeOverlay alpha=100 time=0 ease=0 priority=2\nFadeOverlay alpha=50 time=0 ease=0 priority=1",
         [&](cComicScript* s) {
             // The second fade asks with priority 1 against the 2 already held and is dropped
             // whole: neither the priority nor the alpha of 100 changes.
             EXPECT_EQ(s->GetCamera()->GetFadePriority(), 2);
             const std::optional<DrawCall> fill = FindOp(Drawn(), DrawOp::FillRect);
             ASSERT_TRUE(fill.has_value());
             EXPECT_EQ(fill->colors[0], cArgbColor(255, 255, 255, 100));
         }},
        {"63 with a negative priority always fades",
         "FadeOverlay alpha=100 time=0 ease=0 priority=2\nFadeOverlay alpha=30 time=0 ease=0 priority=-1",
         [&](cComicScript* s) {
             // The negative priority gets past the 2 and is then stored itself, so the camera
             // holds -1 afterwards.
             EXPECT_EQ(s->GetCamera()->GetFadePriority(), -1);
             EXPECT_EQ(s->GetCamera()->GetColor().a, 30);
         }},
        {"64 waits for the overlay's fade", "FadeOverlay alpha=0 time=1 ease=0 priority=0\nWaitOverlay\nNotify",
         [&](cComicScript*) {
             EXPECT_FALSE(Notified());
             Frame();
             EXPECT_TRUE(Notified());
         }},
        {"66 waits for the pan", "CameraPan x=5 y=5 time=1 ease=0\nWaitCameraPan\nNotify",
         [&](cComicScript*) {
             EXPECT_FALSE(Notified());
             Frame();
             EXPECT_TRUE(Notified());
         }},
        {"68 starts a cut-in with its text", "CutIn id=5",
         [&](cComicScript*) {
             EXPECT_TRUE(m_pComics->GetCutInList()->FindById(5)->TestFlag(cFVTItem::kFlagStarted));
             EXPECT_TRUE(m_pComics->GetMessageWindow()->IsActive());
         }},
        {"69 waits while the cut-in speaks", "CutIn id=6\nWaitCutIn id=6\nNotify",
         [&](cComicScript*) {
             EXPECT_EQ(m_Voice.m_Plays.size(), 1u);
             EXPECT_FALSE(Notified());
             // The voice ends when the test says so: the fake keeps its playing state until it is
             // stopped or changed by hand.
             m_Voice.m_nPlaying = 0;
             Frame();
             EXPECT_TRUE(Notified());
         },
         [&](cComicScript*) { m_Voice.m_nPlaying = 1; }},
        {"70 closes the message window", "CutIn id=5\nCloseMessage",
         [&](cComicScript*) { EXPECT_FALSE(m_pComics->GetMessageWindow()->IsActive()); }},
        {"71 asks a cut-in to leave", "CutIn id=6\nStopCutIn id=6",
         [&](cComicScript*) {
             // Asking the item to leave sets a request flag, while its voice is stopped on channel
             // 0 within the same frame.
             EXPECT_TRUE(m_pComics->GetCutInList()->FindById(6)->TestFlag(cFVTItem::kFlagStopRequested));
             EXPECT_EQ(m_Voice.m_Stops, std::vector<s32>{0});
         }},
        {"74 plays a sound effect and goes on", "PlaySE effect=horn channel=1 flag=1 wait=0 noskip=0\nNotify",
         [&](cComicScript*) {
             // Each recorded play is a pair of channel and flag, both 1 here. Notify is reached in
             // the same frame because wait is 0.
             EXPECT_EQ(m_Horn.m_Plays, (std::vector<std::pair<s32, u8>>{{1, 1}}));
             EXPECT_TRUE(Notified());
         }},
        {"75 stops a channel", "StopSE effect=gong channel=1",
         [&](cComicScript*) { EXPECT_EQ(m_Gong.m_Stops, std::vector<s32>{1}); }},
        {"76 with a volume plays the music and fades it there", "PlayBgm music=theme value=3 volume=80",
         [&](cComicScript* s) {
             // The first number of the pair tells which of the stream's two plays was called, 0
             // here and 1 in the row without a volume; the second is the value passed on.
             EXPECT_EQ(m_Theme.m_Plays, (std::vector<std::pair<s32, s32>>{{0, 3}}));
             // The volume is compared in the script's music record and in the stream, so a value
             // that is stored but not handed on would be noticed.
             EXPECT_EQ(s->GetData()->GetBgm(0)->GetVolume(), 80.0f);
             EXPECT_EQ(m_Theme.m_fVolume, 80.0f);
         }},
        {"76 without a volume takes the second play", "PlayBgm music=theme value=2 volume=0",
         [&](cComicScript*) { EXPECT_EQ(m_Theme.m_Plays, (std::vector<std::pair<s32, s32>>{{1, 2}})); }},
        {"77 without a time stops the music at once", "PlayBgm music=theme value=0 volume=100\nStopBgm music=theme time=0",
         [&](cComicScript*) { EXPECT_EQ(m_Theme.m_nPlaying, 0); }},
        {"77 with a time fades it out first", "PlayBgm music=theme value=0 volume=100\nStopBgm music=theme time=2",
         [&](cComicScript*) {
             // The fade takes 50 off in each of the two frames. At 50 the stream must still play;
             // it is stopped in the frame in which the fade ends.
             EXPECT_EQ(m_Theme.m_nPlaying, 1);
             EXPECT_EQ(m_Theme.m_fVolume, 50.0f);
             Frame();
             EXPECT_EQ(m_Theme.m_nPlaying, 0);
         }},
        {"78 fades the music linearly", "PlayBgm music=theme value=0 volume=100\nFadeBgm music=theme volume=40 time=4",
         [&](cComicScript* s) { EXPECT_EQ(s->GetData()->GetBgm(0)->GetVolume(), 85.0f); }},
        {"79 hides every actor", "ActorSprite actor=13 sprite=whole\nHideActors",
         [&](cComicScript*) {
             // The body gives a picture to actor 13, the last index a script may name, so a loop
             // that ends one short would leave that sprite on the screen.
             for (s32 i = 0; i < cComicScript::kActorCount; ++i) EXPECT_TRUE(Actor(i)->TestFlag(ACTOR_FLG_HIDE)) << i;
             EXPECT_FALSE(FindOp(Drawn(), DrawOp::DrawSprite).has_value());
         }},
        {"80 sets the race music's volume", "RaceBgmVolume volume=40 time=0",
         [&](cComicScript*) { EXPECT_EQ(m_pMgr->GetBgmVolume(), 40.0f); }},
        {"107 spawns an object into a slot", "SpawnObject slot=3 data=1 anime=1 pattern=1",
         [&](cComicScript* s) {
             // The slot holds an index into the pool, with -1 for none, so it is checked before it
             // is used to fetch the object.
             const s32 object = s->GetObjectSlot(3);
             ASSERT_GE(object, 0);
             EXPECT_TRUE(Object(object)->IsAnime(1, 1));
             EXPECT_EQ(Object(object)->GetAnimeData(), m_pPool->GetAnimeData(1));
             EXPECT_EQ(Object(object)->m_Motion.GetPosition(), Vector3D(0, 0, 0));
         }},
        {"108 places the slot's object", "SpawnObject slot=0 data=0 anime=0 pattern=0\nObjectPosition slot=0 x=1 y=2 z=3",
         [&](cComicScript* s) { EXPECT_EQ(Object(s->GetObjectSlot(0))->m_Motion.GetPosition(), Vector3D(1, 2, 3)); }},
        {"110 moves the slot's object", "SpawnObject slot=0 data=0 anime=0 pattern=0\nMoveObject slot=0 x=10 y=20 z=30 time=4 ease=2",
         [&](cComicScript* s) {
             cGameObj* object = Object(s->GetObjectSlot(0));
             EXPECT_TRUE(object->TestFlag(cGameObj::kFlagMoveXYZ));
             // The targets are compared and not a position on the way, which keeps the row free of
             // the curve that ease 2 follows.
             EXPECT_EQ(object->m_MoveX.GetTarget(), 10.0f);
             EXPECT_EQ(object->m_MoveZ.GetTarget(), 30.0f);
         }},
        {"112 stops the slot's object", "SpawnObject slot=0 data=0 anime=0 pattern=0\nStopObject slot=0",
         [&](cComicScript*) { EXPECT_EQ(m_pPool->CountUsed(), 0); }},
        {"112 leaves an empty slot alone", "StopObject slot=31\nNotify", [&](cComicScript*) { EXPECT_TRUE(Notified()); }},
        {"113 fades the screen out to a colour of low bytes", "Fade out=1 red=256 green=128 blue=7 frames=30",
         [&](cComicScript*) {
             EXPECT_EQ(m_pApp->GetScreenController()->IsFade(), 1);
             const std::optional<DrawCall> fill = FindOp(ScreenFade(), DrawOp::FillRect);
             ASSERT_TRUE(fill.has_value());
             // Only the low byte of each colour value is kept, so 256 becomes 0 while 128 and 7
             // stay. A fade out starts from alpha 0, a fade in from 255.
             EXPECT_EQ(fill->colors[0], cArgbColor(0, 128, 7, 0));
         }},
        {"113 fades the screen in from a colour", "Fade out=0 red=10 green=20 blue=30 frames=30",
         [&](cComicScript*) {
             const std::optional<DrawCall> fill = FindOp(ScreenFade(), DrawOp::FillRect);
             ASSERT_TRUE(fill.has_value());
             EXPECT_EQ(fill->colors[0], cArgbColor(10, 20, 30, 255));
         }},
        {"114 plays another anime on the slot's object", "SpawnObject slot=0 data=0 anime=0 pattern=0\nPlayObject slot=0 anime=1 pattern=0",
         [&](cComicScript* s) { EXPECT_TRUE(Object(s->GetObjectSlot(0))->IsAnime(1, 0)); }},
        {"129 spawns an object that no slot keeps", "SpawnFreeObject anime=1 pattern=1 x=5 y=6 z=7",
         [&](cComicScript* s) {
             // Run has emptied the pool, so the one object in use is the one at index 0.
             ASSERT_EQ(m_pPool->CountUsed(), 1);
             cGameObj* object = Object(0);
             EXPECT_TRUE(object->IsAnime(1, 1));
             // The command names no data slot; the object gets its animes from slot 0.
             EXPECT_EQ(object->GetAnimeData(), m_pPool->GetAnimeData(0));
             EXPECT_EQ(object->m_Motion.GetPosition(), Vector3D(5, 6, 7));
             // No slot refers to the object, so a later slot command of the script can't reach it.
             for (s32 k = 0; k < cComicScript::kObjectSlotCount; ++k) EXPECT_EQ(s->GetObjectSlot(k), -1);
         }},
        {"146 to 148 tween the second vector",
         "SpawnObject slot=0 data=0 anime=0 pattern=0\nTweenObjectX slot=0 target=90 time=0 ease=0\n"
         "TweenObjectY slot=0 target=-45 time=0 ease=0\nTweenObjectZ slot=0 target=10 time=0 ease=0",
         [&](cComicScript* s) {
             cGameObj* object = Object(s->GetObjectSlot(0));
             EXPECT_EQ(object->m_Rot2X.GetValue(), 90.0f);
             EXPECT_EQ(object->m_Rot2Y.GetValue(), -45.0f);
             EXPECT_EQ(object->m_Rot2Z.GetValue(), 10.0f);
         }},
        {"149 composes a panel with the second sprite mode", "ActorRaceView actor=4 width=64 height=32\nActorAltDraw actor=4",
         [&](cComicScript*) {
             EXPECT_TRUE(Actor(4)->TestFlag(ACTOR_FLG_ALTDRAW));
             ASSERT_EQ(m_Race.m_Compositions.size(), 1u);
             EXPECT_EQ(m_Race.m_Compositions[0].altDraw, 1);
         }},
        {"153 switches a panel's blur by the whole number", "ActorRaceView actor=4 width=64 height=32\nActorBlur actor=4 on=1",
         [&](cComicScript*) {
             EXPECT_EQ(Actor(4)->GetBlur(), 1);
             ASSERT_EQ(m_Race.m_Compositions.size(), 1u);
             EXPECT_EQ(m_Race.m_Compositions[0].blur, 1);
         }},
        {"153 with 0.5 switches it off", "ActorBlur actor=4 on=1\nActorBlur actor=4 on=0.5",
         [&](cComicScript*) { EXPECT_EQ(Actor(4)->GetBlur(), 0); }},
        {"154 tweens the speed handed to the blur",
         "ActorRaceView actor=4 width=64 height=32\nActorBlurSpeed actor=4 speed=8 time=4 ease=0",
         [&](cComicScript*) {
             // One of four linear frames from 0 towards 8 gives 2.
             EXPECT_EQ(Actor(4)->GetBlurSpeed(), 2.0f);
             ASSERT_EQ(m_Race.m_Compositions.size(), 1u);
             // The panel is composed after the tween has advanced, so it receives the speed of
             // this frame and not that of the last one.
             EXPECT_EQ(m_Race.m_Compositions[0].speed, 2.0f);
         }},
        {"156 lets the objects stop following the camera", "ObjectsStopFollowCamera",
         [&](cComicScript*) { EXPECT_EQ(m_pMgr->IsObjectsFollowCamera(), 0); },
         [&](cComicScript*) { m_pMgr->SetObjectsFollowCamera(1); }},
        {"163 with 0.5 shakes an actor", "ActorShake actor=4 on=0.5",
         [&](cComicScript*) { EXPECT_TRUE(Actor(4)->TestFlag(ACTOR_FLG_SHAKE)); }},
        {"163 with 0 stops the shake", "ActorShake actor=4 on=1\nActorShake actor=4 on=0",
         [&](cComicScript*) { EXPECT_FALSE(Actor(4)->TestFlag(ACTOR_FLG_SHAKE)); }},
        {"169 plays one of a range of effects", "PlayRandomSE first=horn last=gong channel=1",
         [&](cComicScript* s) {
             // The range is inclusive at both ends: horn is 1 and gong is 2. The choice is random,
             // so either is accepted, and the checks below follow the one that was taken.
             ASSERT_GE(s->GetRandomSE(), 1);
             ASSERT_LE(s->GetRandomSE(), 2);
             EXPECT_EQ(s->GetRandomSEChannel(), 1);
             const FakeSound& played = s->GetRandomSE() == 1 ? m_Horn : m_Gong;
             EXPECT_EQ(played.m_Plays, (std::vector<std::pair<s32, u8>>{{1, 0}}));
             EXPECT_TRUE(m_Bell.m_Plays.empty());
         }},
        {"190 scales a sprite's own size", "ActorSprite actor=2 sprite=part\nActorScale actor=2 x=2 y=0.5 time=0 ease=0",
         [&](cComicScript*) {
             EXPECT_EQ(Actor(2)->GetWidth(), 32.0f);
             EXPECT_EQ(Actor(2)->GetHeight(), 5.0f);
             // The scale changes the width and height that are drawn, 16 * 2 = 32 and 10 * 0.5 =
             // 5, but not the stored size, from which a later scale is worked out.
             EXPECT_EQ(Actor(2)->GetSize(), cPointI(16, 10));
         }},
        {"190 scales a panel's size", "ActorRaceView actor=1 width=400 height=300\nActorScale actor=1 x=0.5 y=1 time=0 ease=0",
         [&](cComicScript*) {
             EXPECT_EQ(Actor(1)->GetWidth(), 200.0f);
             EXPECT_EQ(Actor(1)->GetHeight(), 300.0f);
         }},
        {"190 with 1.0 returns to the picture's size",
         "ActorSprite actor=2 sprite=part\nActorScale actor=2 x=3 y=3 time=0 ease=0\nActorScale actor=2 x=1 y=1 time=0 ease=0",
         [&](cComicScript*) {
             // Scales do not build on each other. If the second worked on the current width of 48,
             // a factor of 1 would leave it at 48 and not bring back 16.
             EXPECT_EQ(Actor(2)->GetWidth(), 16.0f);
             EXPECT_EQ(Actor(2)->GetHeight(), 10.0f);
         }},
        {"192 goes on when no random sound played since the start", "WaitRandomSE\nNotify",
         [&](cComicScript*) { EXPECT_TRUE(Notified()); }},
    };
    for (const PictureRow& row : rows) {
        SCOPED_TRACE(row.name);
        cComicScript* script = Run(row.body);
        if (row.before) row.before(script);
        // The only frame shared by the rows. Running a second one here would change every expected
        // part of a motion, such as the 25 of 100.
        Frame();
        row.check(script);
    }
}

// Without the button the camera moves 8 / 8 = 1 and the actor 80 / 8 = 10 in a frame. Held, the
// step doubles, so the camera stands at 2, then 3 after a normal frame, then 5. With hurry 0 the
// actor keeps to 10, 20, 30 whatever is held.
TEST_F(Pictures, HeldDecideDoublesTheMotionOfTheFramesInWhichTheCameraOrAnActorIsAwaited) {
    struct PictureRow {
        const char* body;
        // Called after each frame and not read once. It fetches the runner anew, since each row
        // has its own.
        std::function<f32()> moved;  // how far the motion has come
        f32 held, released, heldAgain;
    };
    const PictureRow rows[] = {
        {"CameraMove x=0 y=0 z=8 time=8 ease=0\nWaitCamera", [&] { return m_pComics->GetScript(0)->GetCamera()->GetPos().z; },
         2, 3, 5},
        {"ActorMove actor=0 x=80 y=0 time=8 ease=0\nWaitActor actor=0 hurry=1", [&] { return Actor(0)->GetX(); }, 20, 30,
         50},
        {"ActorMove actor=0 x=80 y=0 time=8 ease=0\nWaitActor actor=0 hurry=0", [&] { return Actor(0)->GetX(); }, 10, 20,
         30},
    };
    for (const PictureRow& row : rows) {
        SCOPED_TRACE(row.body);
        cComicScript* script = Run(row.body);
        // The third argument holds the button down, unlike the second, which is a push in that one
        // frame and is what cuts a sound short.
        Frame(1.0f, 0, kDecideButton);
        EXPECT_EQ(row.moved(), row.held);
        Frame();
        EXPECT_EQ(row.moved(), row.released);
        // The doubling belongs to the frame in which the button is held: the rate is back at 1
        // without any command to reset it.
        EXPECT_EQ(script->GetSpeedRate(), 1.0f);
        Frame(1.0f, 0, kDecideButton);
        EXPECT_EQ(row.moved(), row.heldAgain);
    }
}

TEST_F(Pictures, ASoundThatIsWaitedForRunsUntilItsChannelStopsOrThePlayerCutsItShort) {
    // Without the wait it goes on in the same frame (the command table); with it the next
    // command runs at the earliest in the next frame, even for a sound that never played.
    Run("PlaySE effect=horn channel=1 flag=0 wait=1 noskip=0\nNotify");
    // Playing is not noted by the fake itself: it records the play but stays silent unless
    // m_nPlaying is set. The wait below is thus one for a silent channel, and still costs a frame.
    Frame();
    EXPECT_EQ(m_Horn.m_Plays.size(), 1u);
    EXPECT_FALSE(Notified());
    Frame();
    EXPECT_TRUE(Notified());
    EXPECT_EQ(m_Horn.m_Plays.size(), 1u);  // played once

    // A push of the decide button stops the channel; the command goes on once it is silent.
    Run("PlaySE effect=horn channel=1 flag=0 wait=1 noskip=0\nNotify");
    // Set before the first frame, so the channel counts as sounding from the moment the command
    // plays it.
    m_Horn.m_nPlaying = 1;
    Frame();
    Frame();
    EXPECT_FALSE(Notified());
    // The command stops the channel and then tests it in the same frame. The fake falls silent on
    // the stop, so Notify is reached without a further frame.
    Frame(1.0f, kDecideButton);
    EXPECT_EQ(m_Horn.m_Stops, std::vector<s32>{1});
    EXPECT_TRUE(Notified());

    // No skip: the push changes nothing; the end of the sound does.
    Run("PlaySE effect=horn channel=1 flag=0 wait=1 noskip=1\nNotify");
    m_Horn.m_nPlaying = 1;
    Frame();
    Frame(1.0f, kDecideButton);
    EXPECT_TRUE(m_Horn.m_Stops.empty());
    // The channel still sounds, so the command holds. The test has to end the sound by hand, since
    // no stop was sent.
    EXPECT_FALSE(Notified());
    m_Horn.m_nPlaying = 0;
    Frame();
    EXPECT_TRUE(Notified());

    // The play flag is 1 only for a whole number above 0.
    struct FlagRow {
        const char* flag;
        // What the sound receives as the second half of the recorded pair: 0.9 is cut to 0, and 2
        // is passed on as 1 and not as 2.
        u8 passed;
    };
    for (const FlagRow& row : {FlagRow{"0", 0}, FlagRow{"0.9", 0}, FlagRow{"1", 1}, FlagRow{"2", 1}, FlagRow{"-1", 0}}) {
        Run(std::string("PlaySE effect=bell channel=0 flag=") + row.flag + " wait=0 noskip=0");
        Frame();
        EXPECT_EQ(m_Bell.m_Plays, (std::vector<std::pair<s32, u8>>{{0, row.passed}})) << row.flag;
    }
}

TEST_F(Pictures, TheRandomSoundIsAwaitedUntilItEndsAndForgottenByARestart) {
    const std::string body = "WaitRandomSE\nAddCounter counter=0 value=1\nPlayRandomSE first=horn last=horn channel=1\n"
                             "WaitRandomSE\nNotify";
    cComicScript* script = Run(body);
    // The horn counts as playing from the start. The first WaitRandomSE must get past it all the
    // same, because it asks for the sound the script has chosen and not for any that plays.
    m_Horn.m_nPlaying = 1;
    Frame();
    EXPECT_EQ(Counter(0), 1);  // nothing played yet: no wait
    // First and last are both horn, so the random choice can only be 1.
    EXPECT_EQ(script->GetRandomSE(), 1);
    EXPECT_FALSE(Notified());
    Frame();
    EXPECT_FALSE(Notified());

    // A restart forgets the sound although it still plays, while the actors keep their
    // pictures and the object slots their objects; the camera starts over.
    script->GetActor(0)->SetSprite(m_pPicture, script->GetData()->GetSprite(1));
    // 4 is a bare index and no object is spawned for it: the slot merely needs a value that a
    // reset to -1 would change.
    script->SetObjectSlot(5, 4);
    script->GetCamera()->MoveTo(0, Vector3D(1, 1, 1), 0.0f);
    m_pComics->RestartRepeatableByNumber(1);
    // -1 means that no random sound is remembered, the state in which WaitRandomSE goes on at
    // once.
    EXPECT_EQ(script->GetRandomSE(), -1);
    EXPECT_EQ(script->GetRandomSEChannel(), -1);
    EXPECT_EQ(script->GetActor(0)->GetTexture(), m_pPicture);
    EXPECT_EQ(script->GetObjectSlot(5), 4);
    EXPECT_EQ(script->GetCamera()->GetPos(), Vector3D(0, 0, 0));
    Frame();
    // The counter outlives the restart and goes from 1 to 2. Had the sound been kept, the first
    // WaitRandomSE would hold on the playing horn and the counter would stay at 1.
    EXPECT_EQ(Counter(0), 2);
    m_Horn.m_nPlaying = 0;
    Frame();
    EXPECT_TRUE(Notified());
}

// The limits follow from the rows: actors 0 to 13, object slots 0 to 31, and records counted by
// the lines of kMedia, with sprites 0 and 1, effects 0 to 2 and music 0. Most of the bad values
// lie just outside.
TEST_F(Pictures, RefusesActorsSlotsRecordsAndCutInsTheScriptDoesNotHave) {
    struct PictureRow {
        const char* body;
        const char* message;
    };
    const PictureRow rows[] = {
        {"ActorMove actor=14 x=0 y=0 time=0 ease=0", "パラメーターが異常です"},
        {"ActorSprite actor=-1 sprite=0", "パラメーターが異常です"},
        {"ActorSprite actor=0 sprite=2", "既にパラメーターが異常です"},
        {"PlaySE effect=3 channel=0 flag=0 wait=0 noskip=0", "既にパラメーターが異常です"},
        {"StopBgm music=1 time=0", "既にパラメーターが異常です"},
        {"ObjectPosition slot=32 x=0 y=0 z=0", "エラー"},
        {"StopObject slot=-1", "エラー"},
        // Only the stop leaves an empty slot alone; the others hand it to the pool.
        {"ObjectPosition slot=0 x=0 y=0 z=0", "パラメーターが異常です"},
        {"PlayObject slot=0 anime=0 pattern=0", "パラメーターが異常です"},
        {"TweenObjectY slot=0 target=0 time=0 ease=0", "パラメーターが異常です"},
        {"WaitCutIn id=9", "データがみつかりませんでした"},
        {"ActorRaceView actor=0 width=0 height=32", "構築失敗"},
    };
    for (const PictureRow& row : rows) {
        Run(std::string("unchecked\n") + row.body);
        // Run stands outside the caught call, so the script must load and start without an error;
        // the refusal has to come while the command itself runs. InScript turns the plain message
        // into the form reported for a running script.
        EXPECT_EQ(Fatal([&] { Frame(); }), InScript(row.message)) << row.body;
    }
    // A spawn into a slot that does not exist has taken its object already.
    Run("SpawnObject slot=32 data=0 anime=0 pattern=0");
    EXPECT_EQ(Fatal([&] { Frame(); }), InScript("エラー"));
    // The object is taken from the pool before the slot number is tested, so it stays in use
    // although no slot refers to it.
    EXPECT_EQ(m_pPool->CountUsed(), 1);
}

}  // namespace
