// Models and world scenes reached the way the game reaches them: through the renderer,
// with the model file read from the current folder of the file access.
#include <filesystem>
#include <fstream>

#include "WorldTestUtil.h"
#include "Engine/Headless.h"

namespace {

namespace fs = std::filesystem;
using namespace worldtest;

TEST(RendererModels, LoadsAModelFromTheCurrentFolderAndMakesScenesForIt) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    const fs::path root = fs::temp_directory_path() / ("vant_renderer_models_" + std::to_string(::getpid()));
    // The folders must exist before the write below, because an ofstream creates a file but not
    // its parent directories.
    fs::create_directories(root / "Vant_Data" / "Vant" / "Model");
    std::string error;
    const std::vector<u8> glb = BoxModel().WriteGlb(error);
    ASSERT_FALSE(glb.empty()) << error;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadModel reads the file.
    std::ofstream(root / "Vant_Data/Vant/Model/box.smf", std::ios::binary)
        .write(reinterpret_cast<const char*>(glb.data()), std::streamsize(glb.size()));

    Engine::Headless::Options options;
    options.dataFolder = root.string();
    Engine::ICore* core = Engine::Headless::CreateCore(options);
    Engine::IFileAccess* files = core->CreateFileAccess();
    core->SetFileAccess(files);
    ASSERT_TRUE(files->MountPack(0, "Vant_Data", "unused"));
    Engine::IGraphicsDevice* device = core->CreateGraphicsDevice(0);
    Engine::IRenderer* renderer = device->CreateRenderer(0, 1);

    // With this folder set, the bare name box.smf leads to Vant_Data/Vant/Model/box.smf under the
    // root.
    files->SetCurrentFolder("Vant/Model");
    ModelPtr model(renderer->LoadModel("box.smf"));
    ASSERT_TRUE(model);
    EXPECT_EQ(renderer->LoadModel("missing.smf"), nullptr);
    ScenePtr scene(renderer->CreateWorldScene(4096, 1));
    ASSERT_TRUE(scene);
    ActorPtr actor = MakeActor(*scene, model.get());
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->GetMeshCount(), 1);

    // Reset by hand, users before what they use: left to the end of the scope, these pointers
    // would release their objects after the renderer, device and core had been released.
    actor.reset();
    scene.reset();
    model.reset();
    renderer->Release();
    device->Dispose();
    files->Release();
    core->Release();
    fs::remove_all(root);
}

}  // namespace
