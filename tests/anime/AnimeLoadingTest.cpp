// Anime data through the real background loader on the headless engine: the anime file read
// from its folder, then one load request per texture, model and sound, each written into its
// slot; a missing picture or model stops the program naming the file, a missing sound does not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "AnimeTestFiles.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Engine/Headless.h"
#include "HeadlessAnime.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

namespace {

namespace fs = std::filesystem;
using Engine::Math::Vector3D;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// One picture, one model and one sound on three channels; anime 0 plays the sound at frame 0.
anime::AnimeFile ObjectsFile() {
    anime::AnimeFile f = OnePattern(10, {Cmd(0, 45, {0})});
    f.textures = {"pic.tga"};
    f.sprites = {{0, 0, 0, 32, 16}};
    f.models = {"arm.smf"};
    f.sounds = {{"hit.wav", 3}};
    return f;
}

// Writes the anime file and every file it names but `skip` into their folders.
void WriteObjects(const AnimeDataFolder& folder, const std::string& skip = "") {
    folder.WriteAnime("Vant/Anime/objects.anm", ObjectsFile());
    if (skip != "pic.tga") folder.WritePicture("Vant/Img/pic.tga", 32, 16);
    if (skip != "arm.smf") folder.WriteModel("Vant/Model/arm.smf", ArmModel());
    if (skip != "hit.wav") folder.WriteSound("Vant/SE/hit.wav");
}

// Loads the objects file into slot 0 of `pool` as a scene does.
void LoadObjects(HeadlessAnimeApp& app, cGameObjMgr& pool) {
    pool.LoadAnimeData(0, app.GetFileAccess(), "Vant/Anime", "objects.anm", app.GetResourceManager(), "Vant/Img",
                       "Vant/Model", "Vant/SE");
}

TEST(AnimeLoading, OnceTheLoaderIsIdleEverySlotHoldsItsEngineObject) {
    AnimeDataFolder folder;
    WriteObjects(folder);
    HeadlessAnimeApp app(folder.Root());
    ASSERT_TRUE(app.IsMounted());
    cGameObjMgr pool;
    pool.Create(app.GetGameManager(), 4, 1);
    LoadObjects(app, pool);
    ASSERT_TRUE(app.WaitIdle());
    cAnimeData& data = *pool.GetAnimeData(0);

    // The picture, loaded with the anime data's render setting (mode 1).
    Engine::Headless::TextureInfo info;
    ASSERT_TRUE(Engine::Headless::GetTextureInfo(*data.GetTextureSlot(0), info));
    EXPECT_EQ(info.label, "Vant/Img/pic.tga");
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.loadMode, 1);

    // The model: a scene makes actors of it, with its bones.
    Engine::IModelData* model = data.GetModel(0)->m_pModel;
    ASSERT_NE(model, nullptr);
    Engine::IWorldScene* scene = app.GetRenderer()->CreateWorldScene(64, 1);
    Engine::ISceneActor* actor = scene->CreateActor(model);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetBoneCount(), 2);
    EXPECT_EQ(actor->FindBone("ARM"), 1);
    actor->Release();
    scene->Release();

    // The sound, on the three channels the file gives it: an object's sound command plays it.
    Engine::ISoundEffect* sound = data.GetSound(0)->m_pSound;
    ASSERT_NE(sound, nullptr);
    pool.Spawn(0, 0, 0, Vector3D{});
    EXPECT_EQ(sound->IsPlaying(0), 1);
    EXPECT_EQ(data.GetSound(0)->m_Channel.GetCurrent(), 1);
    sound->Play(2, 0);
    EXPECT_EQ(sound->IsPlaying(2), 1);
    sound->Play(3, 0);
    EXPECT_EQ(sound->IsPlaying(3), 0) << "a fourth channel";
    sound->Stop(0);
    sound->Stop(2);
    pool.Release();
}

TEST(AnimeLoading, AMissingSoundLeavesItsSlotEmptyAndItsCommandDoesNothing) {
    AnimeDataFolder folder;
    WriteObjects(folder, "hit.wav");
    HeadlessAnimeApp app(folder.Root());
    cGameObjMgr pool;
    pool.Create(app.GetGameManager(), 4, 1);
    LoadObjects(app, pool);
    ASSERT_TRUE(app.WaitIdle());
    cAnimeData& data = *pool.GetAnimeData(0);
    EXPECT_NE(*data.GetTextureSlot(0), nullptr);
    EXPECT_NE(data.GetModel(0)->m_pModel, nullptr);
    EXPECT_EQ(data.GetSound(0)->m_pSound, nullptr);
    const s32 i = pool.Spawn(0, 0, 0, Vector3D{});
    EXPECT_TRUE(pool.GetObject(i)->IsAnime(0, 0));
    EXPECT_EQ(data.GetSound(0)->m_Channel.GetCurrent(), 0) << "nothing played, the channel stays";
    pool.Release();
}

using AnimeLoadingDeathTest = testing::Test;

// The loader's fatal stop happens on its own thread, so it is watched from outside the process.
// The child makes its own folder under a name the parent knows (its parent's process id) and
// the parent removes it afterwards, as the child never returns.
TEST(AnimeLoadingDeathTest, AMissingPictureOrModelStopsTheProgramNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* skip;
        const char* path;
    } cases[] = {{"pic.tga", "Vant/Img/pic.tga"}, {"arm.smf", "Vant/Model/arm.smf"}};
    const auto folderOf = [](pid_t parent, const char* skip) {
        return (fs::temp_directory_path() / ("vant_anime_fatal_" + std::to_string(parent) + "_" + skip)).string();
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                AnimeDataFolder folder(folderOf(getppid(), c.skip));
                WriteObjects(folder, c.skip);
                HeadlessAnimeApp app(folder.Root());
                cGameObjMgr pool;
                pool.Create(app.GetGameManager(), 4, 1);
                LoadObjects(app, pool);
                app.WaitIdle();
            },
            testing::ExitedWithCode(3),
            "\\[ERROR\\] " + Utf8(u8"ファイルが読み込めませんでした") + " : " + c.path + "\nASSERT : ")
            << c.path;
        fs::remove_all(folderOf(getpid(), c.skip));
    }
}

}  // namespace
