// The race displays of a two-screen race per frame: both displays stepped and drawn (signal
// playing, needles moving, every lamp of two six-car trains, one of them crashed and shaking)
// and the pause menu drawn, on the headless renderer, which records every sprite.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AnimeJson.h"
#include "AnimeWriter.h"
#include "Application.h"
#include "Core/CResourceManager.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "image/TgaWriter.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cRaceDisp.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

void WritePicture(const fs::path& path, u32 width, u32 height) {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    // Four bytes a pixel, all 0xC0, give an even grey that is partly transparent. The cast comes
    // first so the whole product is computed in size_t.
    image.rgba.assign(size_t(width) * height * 4, 0xC0);
    const std::vector<u8> bytes = Engine::EncodeTga(image, Engine::TgaKind::Rgba32, true);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds by hand the part of the application the displays need. The order matters: each object is
// made from the ones before it, and the manager is published through cGlobalAccess before the
// resource manager starts.
class DisplayApp : public CApplication {
public:
    explicit DisplayApp(const std::string& root) {
        Engine::Headless::Options options;
        options.dataFolder = root;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pCore->SetFileAccess(m_pFileAccess);
        m_pFileAccess->MountPack(0, "Vant_Data", "unused");
        m_pDevice = m_pCore->CreateGraphicsDevice(0);
        m_pRenderer = m_pDevice->CreateRenderer(0, 1);
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
        m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
        cGlobalAccess::SetGameManager(m_pGameManager);
        m_pGameManager->InitSceneState(0);
        m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
        m_pResourceManager->Start();
    }
    // The manager pointer is static and would otherwise outlive this application.
    ~DisplayApp() override { cGlobalAccess::SetGameManager(nullptr); }
    // Polls the resource manager and has no time limit, so it returns only once loading has ended.
    void WaitIdle() {
        while (m_pResourceManager->IsBusy()) Sleep(1);
    }
};

void BM_RaceDisplaysTwoScreens(benchmark::State& state) {
    std::string root = (fs::temp_directory_path() / "vant_bench_racedisp_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so root must be a modifiable string and is the
    // real folder from here on.
    if (!mkdtemp(root.data())) std::abort();
    const fs::path vant = fs::path(root) / "Vant_Data" / "Vant";
    const anime::AnimeFile count = anime::ReadAnimeJsonFile(VANT_SAMPLE_DATA_DIR "/anime/count.json");
    {
        const std::vector<u8> bytes = anime::WriteAnime(count);
        fs::create_directories(vant);
        std::ofstream(vant / "count.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The names come from the animation itself, so each texture it lists has a file to load.
    for (const std::string& texture : count.textures) WritePicture(vant / "Img" / texture, 16, 16);
    WritePicture(vant / "Img" / "speed_m.tga", 256, 256);
    WritePicture(vant / "Img" / "hari.tga", 14, 74);
    WritePicture(vant / "Img" / "notch.tga", 512, 512);
    {
        // This scope ends before the folder is removed. Within it the displays are declared after
        // the trains and formations they point to, so they are destroyed first, and the
        // application goes last.
        DisplayApp app(root);
        cFormationInfo formation[2];
        cTrainState trains[2];
        std::unique_ptr<cRaceDisp[]> displays(new cRaceDisp[2]);
        for (s32 i = 0; i < 2; ++i) {
            formation[i].Init();
            formation[i].CreateNotchTable(5);
            trains[i].Reset();
            trains[i].CreateCars(6);
            trains[i].m_Notch = 3;
            displays[i].Init(i, app.GetRenderer(), app.GetResourceManager(), app.GetFileAccess(),
                             app.GetGameManager(), &formation[i], &trains[i], -640.0f, -360.0f, 0.5f);
        }
        trains[1].GetCarState(2)->SetFlag(kCarFlagCrash, true);
        // Loading has to finish here, or the first timed frames would include it.
        app.WaitIdle();
        displays[0].OpenPauseMenu();
        Engine::IRenderer* renderer = app.GetRenderer();
        s32 frame = 0;
        for (auto _ : state) {
            // Starts the signal again on frames 0, 240, 480 and so on, so long runs keep it in the
            // measurement.
            if (frame % 240 == 0) displays[0].PlaySignal(false);
            // Speed climbs by 0.01 a frame from 0 to 2.99 and drops back to 0 at frame 300, which
            // keeps the value changing between frames.
            trains[0].m_Speed = f32(frame % 300) * 0.01f;
            renderer->BeginFrame();
            for (s32 i = 0; i < 2; ++i) displays[i].Update(1.0f);
            displays[0].UpdatePauseMenu();
            for (s32 i = 0; i < 2; ++i) displays[i].Draw();
            displays[0].DrawPauseMenu();
            renderer->EndFrame();
            ++frame;
        }
        // The cars and rail positions are freed by hand once the last Update and Draw are over,
        // since the displays were given pointers to these trains.
        for (cTrainState& train : trains) {
            train.FreeCarStates();
            train.FreeRailPos();
        }
    }
    std::error_code error;
    // With the error code a failed removal does not throw.
    fs::remove_all(root, error);
}
BENCHMARK(BM_RaceDisplaysTwoScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
