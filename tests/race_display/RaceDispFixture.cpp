/*
 * Builds the world the race display tests run in and reads back what a display drew. A fixture
 * takes the shared data folder, creates an application on it and fills two trains. A test then
 * calls InitDisplay, which waits for the loader, and StartDisplay, which gives the first update;
 * DrawSprites and From pick out the recorded sprites. The folder serves the whole program, while
 * the application, its record of requests and the trains are new for each test.
 */
#include "RaceDispFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimeJson.h"
#include "AnimeWriter.h"
#include "Core/cResRequest.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "image/TgaWriter.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WritePicture(const fs::path& path, u32 width, u32 height) {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    image.rgba.assign(size_t(width) * height * 4, 0xC0);
    WriteFile(path, Engine::EncodeTga(image, Engine::TgaKind::Rgba32, true));
}

// The data folder of the whole program, written on first use and removed at its end. The
// sounds of "count.bin" are left out: a sound that does not load is simply not played.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "vant_racedisp_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
        const fs::path vant = fs::path(m_Root) / "Vant_Data" / "Vant";
        const anime::AnimeFile count = anime::ReadAnimeJsonFile(VANT_DATA_SOURCE_DIR "/anime/count.json");
        WriteFile(vant / "count.bin", anime::WriteAnime(count));
        for (const std::string& texture : count.textures) WritePicture(vant / "Img" / texture, 16, 16);
        // The sizes must cover the cuts the meter makes: the lowest notch label starts at row 489
        // and is 23 high, ending exactly at 512.
        WritePicture(vant / "Img" / "speed_m.tga", 256, 256);
        WritePicture(vant / "Img" / "hari.tga", 14, 74);
        WritePicture(vant / "Img" / "notch.tga", 512, 512);
    }
    ~DataFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(m_Root, error);
    }
    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
};

const std::string& DataRoot() {
    static DataFolder folder;
    return folder.Root();
}

}  // namespace

void RecordingLoader::Push(cResRequest* request) {
    // Copied before the request is handed on, so the record does not depend on what the loader
    // does with it afterwards.
    m_Pushed.push_back({request->m_nKind, request->m_szFolder, request->m_szFile, request->m_RenderParam.m_nMode,
                        request->m_RenderParam.m_Color.GetARGB()});
    CResourceManager::Push(request);
}

RaceDispApp::RaceDispApp(const std::string& dataRoot) {
    Engine::Headless::Options options;
    options.dataFolder = dataRoot;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    m_pFileAccess->MountPack(0, "Vant_Data", "unused");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    CreatePlayerInputs();
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
    m_pResourceManager = new RecordingLoader(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
}

RaceDispApp::~RaceDispApp() {
    // Lifts a hold the test left on, so that IsBusy reports the loader's real state during
    // teardown.
    GetLoader()->m_bHeld = false;
    cGlobalAccess::SetGameManager(nullptr);
}

// While m_bHeld is set this uses up all 5000 polls and returns false, so hold the loader only
// after InitDisplay.
bool RaceDispApp::WaitIdle() {
    for (s32 i = 0; i < 5000; ++i) {
        if (m_pResourceManager->IsBusy() == 0) return true;
        Sleep(1);
    }
    return false;
}

void RaceDispApp::StepFrame() {
    m_pCore->RunFrame(1);
    for (Engine::IPlayerInput* input : m_pInput) {
        if (input) input->Update();
    }
}

void RaceDispApp::SetKey(s32 player, s32 keyCode, bool down) {
    Engine::Headless::SetKey(m_pCore, player, keyCode, down);
}

RaceDispFixture::RaceDispFixture() : app(std::make_unique<RaceDispApp>(DataRoot())) {
    // As the race scene leaves it: no replay direction chosen, so the replay control is locked.
    Manager()->InitSceneState(0);
    for (s32 i = 0; i < 2; ++i) {
        m_Formation[i].Init();
        m_Formation[i].CreateNotchTable(5);
        m_Train[i].Reset();
        m_Train[i].CreateCars(kCars);
    }
}

// Members of a derived test are already destroyed here, so a display kept there is gone before the
// train it was given.
RaceDispFixture::~RaceDispFixture() {
    for (cTrainState& train : m_Train) {
        train.FreeCarStates();
        train.FreeRailPos();
    }
}

// `screen` also picks the formation and train, so it must be 0 or 1. The last argument is 1 for
// one screen and 0.5 for two.
void RaceDispFixture::InitDisplay(cRaceDisp& display, s32 screen, s32 screens) {
    display.Init(screen, app->GetRenderer(), app->GetResourceManager(), app->GetFileAccess(), Manager(),
                 &m_Formation[screen], &m_Train[screen], -640.0f, -360.0f, 1.0f / f32(screens));
    ASSERT_TRUE(app->WaitIdle());
}

void RaceDispFixture::StartDisplay(cRaceDisp& display) {
    // An update made while the loader is busy would not start the display.
    ASSERT_TRUE(app->WaitIdle());
    display.Update(1.0f);
    ASSERT_TRUE(display.IsStarted());
}

// This is a real draw with its effects: each call without `pause` moves a started meter's needle a
// tenth of the way to its target. Sprites keep their drawing order, which tests rely on.
std::vector<Engine::DrawCall> RaceDispFixture::DrawSprites(cRaceDisp& display, bool pause) {
    Engine::IRenderer* renderer = app->GetRenderer();
    renderer->BeginFrame();
    pause ? display.DrawPauseMenu() : display.Draw();
    renderer->EndFrame();
    std::vector<Engine::DrawCall> sprites;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(renderer)) {
        if (call.op == Engine::DrawOp::DrawSprite || call.op == Engine::DrawOp::DrawSpriteEx) sprites.push_back(call);
    }
    return sprites;
}

std::vector<Engine::DrawCall> RaceDispFixture::From(const std::vector<Engine::DrawCall>& calls,
                                                    const std::string& file) {
    std::vector<Engine::DrawCall> out;
    for (const Engine::DrawCall& call : calls) {
        // The whole label must match; with no match the result is empty and a caller's at(0)
        // throws.
        if (call.texture.label == "Vant/Img/" + file) out.push_back(call);
    }
    return out;
}
