// The windowed backend as a player runs it: under a virtual X display the program opens its
// window, draws sprites, fills, text, a render target and world scenes with OpenGL (one of them a
// model drawn three times in two poses, each copy in its own light), and the screenshots it
// writes show them where they belong and change with a key press and the mouse.
//
// The test runs this same program again under xvfb-run with the demo test enabled, and reads
// the screenshots the demo wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef VANT_HAVE_SDL
#include <SDL.h>
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "ModelBuilder.h"
#include "image/TgaWriter.h"
#include "world/WorldFactory.h"
#include "Engine/ICore.h"
#include "Engine/IWorld.h"
#include "Engine/System.h"

namespace {

namespace fs = std::filesystem;
using Engine::Math::Vector3D;

constexpr const char* kChildVariable = "VANT_SDL_DEMO";
constexpr u32 kFrames = 30;
constexpr s32 kRightKey = 0xCD;

// Where the demo puts things on the 1280×720 screen.
const cArgbColor kBackground(20, 30, 60, 255);
constexpr int kBoxY = 600;
constexpr int kBoxLeftX = 60, kBoxRightX = 460;  // before / after the key press
constexpr int kMouseX = 900, kMouseY = 650;       // where the demo moves the pointer
constexpr int kRowX = 40, kRowY = 440, kRowW = 600, kRowH = 140;  // the row of three blocks
constexpr int kHoledX = 200, kHoledY = 200;  // a target cleared opaque, then see-through in its middle
constexpr int kVeiledX = 400;                // one cleared opaque, then lit and see-through in strips
constexpr int kTintedX = 520;                // the kept target again, one to one in a see-through tint

// ---- the demo (runs inside the virtual display) ---------------------------------------------

struct Release {
    void operator()(Engine::IEngineObject* o) const {
        if (o) o->Release();
    }
};
template <typename T>
using Ptr = std::unique_ptr<T, Release>;

Engine::IModelData* BuildRedBlock() {
    ModelWriter::ModelBuilder builder;
    const s32 root = builder.AddBone("ROOT", -1);
    const s32 tip = builder.AddBone("TIP", root, Engine::Math::Matrix::GetTranslation(0, 0, 1));
    ModelWriter::Material red;
    red.name = "red";
    red.color[0] = 1;
    red.color[1] = 0.1f;
    red.color[2] = 0.1f;
    const s32 material = builder.AddMaterial(red);
    ModelWriter::Geometry block = ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 2});
    ModelWriter::SkinAlongZ(block, {0.0f, 1.0f});
    builder.AddSkinnedMesh("BODY", block, {root, tip}, material);
    std::string error;
    const std::vector<u8> bytes = builder.WriteGlb(error);
    return bytes.empty() ? nullptr : Engine::World::LoadModelData(bytes, error);
}

class WorldView {
public:
    WorldView(Engine::IRenderer& renderer, Engine::ITexture* target) : m_pModel(BuildRedBlock()) {
        m_pScene.reset(renderer.CreateWorldScene(16, 1));
        m_pScene->Init(target, 480, 270, 0);
        Ptr<Engine::ISceneCamera> camera(m_pScene->GetCamera());
        camera->SetProjection(1, 100, 0x2000, 480, 270);
        camera->LookAt({4, 3, -6}, {0, 0, 0.5f}, 0);
        camera->Update();
        m_pActor = m_pScene->CreateActor(m_pModel.get());
    }
    ~WorldView() {
        if (m_pActor) m_pActor->Release();
    }
    void Draw(u32 frame) {
        m_pScene->Prepare();
        m_pScene->SetDirectionalLight({-0.3f, -1, 0.5f}, {0.3f, 0.3f, 0.3f});
        m_pScene->AddPointLight({2, 2, -2}, {0.5f, 0.5f, 0.5f}, 10);
        m_pScene->SetFog({0, 0, 0}, 50, 100);
        m_pScene->SetClearColor(cArgbColor(50, 50, 50, 255), 1);
        m_pActor->ResetTransform();
        m_pActor->Rotate2(s32(frame * 256));
        m_pActor->GetBoneLocalMatrix(1) = Engine::Math::Matrix::GetTranslation(0, 0.5f, 1);
        m_pActor->UpdateTransform();
        m_pScene->BeginRegister(1);
        m_pScene->SelectPass(2, 2, 0.0f);
        m_pActor->Render();
        m_pScene->EndRegister();
        m_pScene->Draw(0);
    }

private:
    Ptr<Engine::IModelData> m_pModel;
    Ptr<Engine::IWorldScene> m_pScene;
    Engine::ISceneActor* m_pActor = nullptr;
};

// Three blocks of one white model in a row, seen from the front: the outer two bent up at their
// far end, the middle one straight, so the one mesh is drawn with a pose, another and the first
// again; the left one is mirrored across, which looks the same. A green light lies just before the right block's face and a blue one before the left
// block's, each too short to reach the next block; no other light but a dim ambient.
class PoseRow {
public:
    PoseRow(Engine::IRenderer& renderer, Engine::ITexture* target) : m_pModel(BuildWhiteBlock()) {
        m_pScene.reset(renderer.CreateWorldScene(16, 1));
        m_pScene->Init(target, kRowW, kRowH, 0);
        Ptr<Engine::ISceneCamera> camera(m_pScene->GetCamera());
        camera->SetProjection(1, 100, 0x2000, kRowW, kRowH);
        camera->LookAt({0, 0.5f, -9}, {0, 0.5f, 0}, 0);
        camera->Update();
        for (Engine::ISceneActor*& actor : m_Actors) actor = m_pScene->CreateActor(m_pModel.get());
    }
    ~PoseRow() {
        for (Engine::ISceneActor* actor : m_Actors) actor->Release();
    }
    void Draw() {
        m_pScene->Prepare();
        m_pScene->SetDirectionalLight({0, 0, 1}, {0.2f, 0.2f, 0.2f});
        m_pScene->SetLightColors({0, 0, 0}, {0, 0, 0});
        m_pScene->AddPointLight({5, 0, -2.5f}, {0, 1, 0}, 3);
        m_pScene->AddPointLight({-5, 0, -2.5f}, {0, 0, 1}, 3);
        m_pScene->SetClearColor(cArgbColor(0, 0, 0, 255), 1);
        m_pScene->BeginRegister(1);
        m_pScene->SelectPass(2, 2, 0.0f);
        for (int i = 0; i < 3; ++i) {
            Engine::ISceneActor* actor = m_Actors[i];
            actor->ResetTransform();
            actor->SetTranslationXYZ(f32(i - 1) * 5.0f, 0, 0);
            if (i == 0) actor->SetScale(-1, 1, 1);  // mirrored, so its triangles wind the other way
            if (i != 1) actor->GetBoneLocalMatrix(1) = Engine::Math::Matrix::GetTranslation(0, 2, 1);
            actor->UpdateTransform();
            actor->Render();
        }
        m_pScene->EndRegister();
        m_pScene->Draw(0);
    }

private:
    static Engine::IModelData* BuildWhiteBlock() {
        ModelWriter::ModelBuilder builder;
        const s32 root = builder.AddBone("ROOT", -1);
        const s32 tip = builder.AddBone("TIP", root, Engine::Math::Matrix::GetTranslation(0, 0, 1));
        ModelWriter::Material white;
        white.name = "white";
        ModelWriter::Geometry block = ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 2});
        ModelWriter::SkinAlongZ(block, {0.0f, 1.0f});
        builder.AddSkinnedMesh("BODY", block, {root, tip}, builder.AddMaterial(white));
        std::string error;
        const std::vector<u8> bytes = builder.WriteGlb(error);
        return bytes.empty() ? nullptr : Engine::World::LoadModelData(bytes, error);
    }

    Ptr<Engine::IModelData> m_pModel;
    Ptr<Engine::IWorldScene> m_pScene;
    Engine::ISceneActor* m_Actors[3] = {};
};

void DrawScreen(Engine::IRenderer& r, Engine::ITexture* card, Engine::ITexture* kept, Engine::ITexture* view,
                Engine::ITexture* row, Engine::ITexture* holed, Engine::ITexture* veiled, bool rightHeld,
                cPointI mouse) {
    const Engine::Rect2D<f32> cardSrc(0, 0, 64, 64);
    const cArgbColor white(255, 255, 255, 255);
    r.Clear(kBackground);
    r.FillRect({40, 40, 200, 100}, cArgbColor(255, 0, 0, 255));
    r.FillGradientRect({300, 40, 200, 100}, cArgbColor(0, 0, 0, 255), cArgbColor(255, 255, 255, 255),
                       cArgbColor(0, 0, 0, 255), cArgbColor(255, 255, 255, 255));
    r.DrawSprite({600, 40, 128, 128}, white, cardSrc, card, 0, {0, 0});
    r.DrawSprite({928, 40, -128, 128}, white, cardSrc, card, 0, {0, 0});      // mirrored
    r.DrawSprite({1000, 40, 128, 128}, white, cardSrc, card, 0x4000, {0, 0});  // a quarter turn
    r.DrawSprite({40, 200, 128, 128}, white, {0, 0, 128, 128}, kept, 0, {0, 0});
    r.DrawSprite({f32(kHoledX), f32(kHoledY), 64, 64}, white, {0, 0, 64, 64}, holed, 0, {0, 0});
    r.DrawSprite({f32(kVeiledX), f32(kHoledY), 64, 64}, white, {0, 0, 64, 64}, veiled, 0, {0, 0});
    r.DrawSprite({f32(kTintedX), 200, 128, 128}, cArgbColor(128, 255, 255, 128), {0, 0, 128, 128}, kept, 0, {0, 0});
    const Engine::Rect2D<s32> clip(300, 200, 50, 50);
    r.SetClipRect(&clip);
    r.Clear(cArgbColor(255, 0, 255, 255));
    r.SetClipRect(nullptr);
    r.PrintText({40, 400}, white, "Vantrek SDL");
    r.DrawSprite({700, 300, 480, 270}, white, {0, 0, 480, 270}, view, 0, {0, 0});
    r.DrawSprite({kRowX, kRowY, kRowW, kRowH}, white, {0, 0, kRowW, kRowH}, row, 0, {0, 0});
    r.FillRect({f32(rightHeld ? kBoxRightX : kBoxLeftX), kBoxY, 80, 60}, cArgbColor(0, 255, 0, 255));
    r.FillRect({f32(mouse.x - 5), f32(mouse.y - 5), 10, 10}, cArgbColor(0, 255, 255, 255));
}

void RunDemo() {
    Ptr<Engine::ICore> core(Engine::System::CreateCore());
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->OpenWindow("Vantrek \x83\x65\x83\x58\x83\x67", 0));  // "テスト" in cp932
    ASSERT_NE(core->GetWindowHandle(), nullptr) << "not the window backend";
    Ptr<Engine::IFileAccess> files(core->CreateFileAccess());
    core->SetFileAccess(files.get());
    ASSERT_TRUE(files->MountPack(0, "Vant_Data", "unused"));
    Engine::IGraphicsDevice* device = core->CreateGraphicsDevice(0);
    ASSERT_NE(device, nullptr);
    {
        Ptr<Engine::IRenderer> renderer(device->CreateRenderer(0, 1));
        renderer->SetSystemFont("system", 12, 1);
        Ptr<Engine::ITexture> card(renderer->LoadTexture("Pic/card.tga"));
        ASSERT_TRUE(card);
        Ptr<Engine::ITexture> kept(renderer->CreateRenderTarget(128, 128, 0));
        Ptr<Engine::ITexture> view(renderer->CreateRenderTarget(480, 270, 0));
        Ptr<Engine::IPlayerInput> input(core->CreatePlayerInput(0, 20, 4));
        input->MapKey(Engine::kButtonRight, kRightKey);
        WorldView world(*renderer, view.get());
        Ptr<Engine::ITexture> row(renderer->CreateRenderTarget(kRowW, kRowH, 0));
        PoseRow poses(*renderer, row.get());

        // Drawn into once, before the first frame: the target keeps it.
        renderer->SetRenderTarget(kept.get());
        renderer->Clear(cArgbColor(0u));
        renderer->FillRect({0, 0, 128, 64}, cArgbColor(255, 255, 0, 255));
        // Opaque orange, then cleared see-through inside a clip: the screen shows through there.
        Ptr<Engine::ITexture> holed(renderer->CreateRenderTarget(64, 64, 0));
        renderer->SetRenderTarget(holed.get());
        renderer->Clear(cArgbColor(255, 128, 0, 255));
        const Engine::Rect2D<s32> hole(16, 16, 32, 32);
        renderer->SetClipRect(&hole);
        renderer->Clear(cArgbColor(0u));
        renderer->SetClipRect(nullptr);
        // Opaque orange again: light added on top keeps it opaque, a see-through fill drawn
        // without blending does not.
        Ptr<Engine::ITexture> veiled(renderer->CreateRenderTarget(64, 64, 0));
        renderer->SetRenderTarget(veiled.get());
        renderer->Clear(cArgbColor(255, 128, 0, 255));
        renderer->SetBlendMode(2);
        renderer->FillRect({0, 0, 64, 8}, cArgbColor(0, 100, 0, 255));
        renderer->SetBlendMode(0);
        renderer->FillRect({0, 56, 64, 8}, cArgbColor(0, 0, 0, 0));
        renderer->SetBlendMode(1);
        renderer->ResetRenderTarget();

        u32 frames = 0;
        while (core->RunFrame(1)) {
            ++frames;
            if (frames == 18) {
                SDL_WarpMouseInWindow(static_cast<SDL_Window*>(core->GetWindowHandle()), kMouseX, kMouseY);
            }
            input->Update();
            world.Draw(frames);
            poses.Draw();
            Engine::IMouseInput* mouse = core->GetMouse();
            renderer->BeginFrame();
            DrawScreen(*renderer, card.get(), kept.get(), view.get(), row.get(), holed.get(), veiled.get(),
                       input->GetButtonState(Engine::kStateHeld, Engine::kButtonRight) != 0,
                       {mouse->GetX(), mouse->GetY()});
            renderer->EndFrame();
        }
        EXPECT_EQ(frames, kFrames);
    }
    device->Dispose();
}

// ---- the checks (the test program itself) ----------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<u8> rgba;

    cArgbColor At(int x, int y) const {
        const u8* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return cArgbColor(p[0], p[1], p[2], p[3]);
    }
};

Picture ReadPng(const fs::path& path) {
    Picture picture;
    int channels = 0;
    u8* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (data) {
        picture.rgba.assign(data, data + size_t(picture.width) * size_t(picture.height) * 4);
        stbi_image_free(data);
    }
    return picture;
}

bool Near(cArgbColor a, cArgbColor b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult ColourAt(const Picture& p, int x, int y, cArgbColor expected, int tolerance = 8) {
    const cArgbColor got = p.At(x, y);
    if (Near(got, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << " expected " << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b);
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef VANT_HAVE_SDL
        GTEST_SKIP() << "built without the window backend";
#endif
        if (std::getenv(kChildVariable)) {
            GTEST_SKIP() << "inside the demo run";
        }
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        m_Root = fs::temp_directory_path() / ("vant_sdl_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Vant_Data" / "Pic");
        fs::create_directories(m_Root / "Vant_Data" / "Font");
        WriteCard(m_Root / "Vant_Data" / "Pic" / "card.tga");
        const std::string bake = std::string(VANT_FONTBAKE) + " --ttf " + VANT_FONT_TTF +
                                 " --charset kana --page-size 256 --size 12 --fixed 7,13 --line-height 14 --out " +
                                 (m_Root / "Vant_Data" / "Font" / "System12.sff").string() + " > /dev/null";
        ASSERT_EQ(std::system(bake.c_str()), 0);
    }
    void TearDown() override {
        if (!m_Root.empty()) fs::remove_all(m_Root);
    }

    // Left half green, right half blue, 64×64.
    static void WriteCard(const fs::path& path) {
        Engine::Image image;
        image.width = image.height = 64;
        image.hasAlpha = true;
        for (u32 y = 0; y < 64; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                const bool left = x < 32;
                image.rgba.insert(image.rgba.end(), {0, u8(left ? 255 : 0), u8(left ? 0 : 255), 255});
            }
        }
        const std::vector<u8> bytes = Engine::EncodeTga(image, Engine::TgaKind::Rgba32, false);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // The GL driver and D-Bus keep memory until the process ends (in unloaded modules that a
    // leak report cannot name): in the sanitizer build, the windowed child skips leak reports.
    static constexpr const char* kNoDriverLeakReports = "ASAN_OPTIONS=detect_leaks=0";

    int RunDemoUnderXvfb(const std::string& shots, const std::string& frameTimes = "") {
        std::ofstream(m_Root / "keys.txt") << "10 0 0x" << std::hex << kRightKey << " down\n";
        const std::string command = "cd " + m_Root.string() + " && " + kChildVariable +
                                    "=1 VANT_ENGINE=sdl VANT_FRAMES=" + std::to_string(kFrames) + " VANT_DATA=" +
                                    m_Root.string() + " VANT_INPUT=" + (m_Root / "keys.txt").string() +
                                    " VANT_SHOT=" + shots + " VANT_FRAME_TIMES=" + frameTimes +
                                    " SDL_AUDIODRIVER=dummy " + kNoDriverLeakReports +
                                    " xvfb-run -a -s '-screen 0 1280x800x24' " +
                                    fs::read_symlink("/proc/self/exe").string() +
                                    " --gtest_filter=SdlDemo.DrawsThroughTheEngine > " +
                                    (m_Root / "demo.log").string() + " 2>&1";
        return std::system(command.c_str());
    }
    std::string Log() const {
        std::ifstream in(m_Root / "demo.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_Root;
};

TEST(SdlDemo, DrawsThroughTheEngine) {
    if (!std::getenv(kChildVariable)) {
        GTEST_SKIP() << "runs inside the window test's virtual display";
    }
#ifdef VANT_HAVE_SDL
    RunDemo();
#endif
}

TEST_F(SdlWindowTest, ScreenshotsShowTheDrawingAndFollowTheInput) {
    const fs::path before = m_Root / "before.png", after = m_Root / "after.png", moved = m_Root / "moved.png";
    ASSERT_EQ(RunDemoUnderXvfb("5:" + before.string() + ",15:" + after.string() + ",25:" + moved.string()), 0)
        << Log();
    const Picture a = ReadPng(before), b = ReadPng(after), c = ReadPng(moved);
    ASSERT_EQ(a.width, 1280) << Log();
    ASSERT_EQ(a.height, 720);
    ASSERT_EQ(b.width, 1280);
    ASSERT_EQ(c.width, 1280);

    // Fills, gradient and the clear inside the clip rectangle only.
    EXPECT_TRUE(ColourAt(a, 5, 5, kBackground));
    EXPECT_TRUE(ColourAt(a, 100, 80, cArgbColor(255, 0, 0, 255)));
    EXPECT_LT(a.At(310, 90).r, 40);
    EXPECT_GT(a.At(490, 90).r, 215);
    EXPECT_TRUE(ColourAt(a, 320, 220, cArgbColor(255, 0, 255, 255)));
    EXPECT_TRUE(ColourAt(a, 360, 260, kBackground));
    // The card as it is (green left), mirrored (blue left), turned a quarter clockwise (green on top).
    EXPECT_TRUE(ColourAt(a, 610, 100, cArgbColor(0, 255, 0, 255)));
    EXPECT_TRUE(ColourAt(a, 718, 100, cArgbColor(0, 0, 255, 255)));
    EXPECT_TRUE(ColourAt(a, 810, 100, cArgbColor(0, 0, 255, 255)));
    EXPECT_TRUE(ColourAt(a, 918, 100, cArgbColor(0, 255, 0, 255)));
    EXPECT_TRUE(ColourAt(a, 1064, 50, cArgbColor(0, 255, 0, 255)));
    EXPECT_TRUE(ColourAt(a, 1064, 158, cArgbColor(0, 0, 255, 255)));
    // The card doubled in size is sampled smoothly: where its halves meet, a pixel of both.
    EXPECT_TRUE(ColourAt(a, 663, 100, cArgbColor(0, 191, 64, 255)));
    // The render target kept what was drawn into it before the first frame, top half yellow.
    EXPECT_TRUE(ColourAt(a, 100, 220, cArgbColor(255, 255, 0, 255)));
    EXPECT_TRUE(ColourAt(a, 100, 310, kBackground));
    // The same drawn one to one in a half see-through tint: each texel times the tint, blended over
    // the screen by its alpha (yellow with half its red over the background; nothing where the
    // target is see-through).
    EXPECT_TRUE(ColourAt(a, kTintedX + 64, 220, cArgbColor(74, 143, 30, 255), 2));
    EXPECT_TRUE(ColourAt(a, kTintedX + 64, 310, kBackground, 2));
    // A target cleared opaque and then see-through in part still lets the screen show through;
    // light added on top shows, a see-through fill drawn without blending lets the screen through.
    EXPECT_TRUE(ColourAt(a, kHoledX + 4, kHoledY + 4, cArgbColor(255, 128, 0, 255)));
    EXPECT_TRUE(ColourAt(a, kHoledX + 32, kHoledY + 32, kBackground));
    EXPECT_TRUE(ColourAt(a, kVeiledX + 32, kHoledY + 4, cArgbColor(255, 228, 0, 255)));
    EXPECT_TRUE(ColourAt(a, kVeiledX + 32, kHoledY + 32, cArgbColor(255, 128, 0, 255)));
    EXPECT_TRUE(ColourAt(a, kVeiledX + 32, kHoledY + 60, kBackground));
    // The system font's glyphs.
    int lit = 0;
    for (int y = 400; y < 414; ++y) {
        for (int x = 40; x < 120; ++x) lit += a.At(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 40);
    // The world scene: its clear colour at the corners and the lit red block in the middle.
    EXPECT_TRUE(ColourAt(a, 705, 305, cArgbColor(50, 50, 50, 255)));
    int red = 0;
    for (int y = 380; y < 490; y += 2) {
        for (int x = 840; x < 1040; x += 2) {
            const cArgbColor p = a.At(x, y);
            red += (p.r > 80 && p.r > 2 * p.g && p.r > 2 * p.b) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100);

    // The row: each block in its own pose although all three share one mesh, the bent ones
    // rising above their faces; each face lit by its own light only (centres 21 pixels apart on
    // the target per unit across, faces between rows 60 and 101, the bent ends above them).
    for (int block = 0; block < 3; ++block) {
        const int centre = kRowX + kRowW / 2 + (block - 1) * 105;
        int above = 0;
        for (int y = kRowY + 35; y < kRowY + 55; ++y) {
            for (int x = centre - 15; x < centre + 15; ++x) above += a.At(x, y).r > 20 ? 1 : 0;
        }
        if (block == 1) {
            EXPECT_EQ(above, 0) << "the straight block drawn straight after a bent one";
        } else {
            EXPECT_GT(above, 300) << "block " << block << " bent";
        }
    }
    const cArgbColor left = a.At(kRowX + kRowW / 2 - 105, kRowY + 80), middle = a.At(kRowX + kRowW / 2, kRowY + 80),
                     right = a.At(kRowX + kRowW / 2 + 105, kRowY + 80);
    EXPECT_GT(left.b, left.g + 60) << "the left face in the blue light";
    EXPECT_GT(right.g, right.b + 60) << "the right face in the green light";
    EXPECT_TRUE(Near(middle, cArgbColor(51, 51, 51, 255), 12)) << "the middle face in the ambient alone";

    // The key pressed at frame 10 moved the box; the world kept turning.
    EXPECT_TRUE(ColourAt(a, kBoxLeftX + 40, kBoxY + 30, cArgbColor(0, 255, 0, 255)));
    EXPECT_TRUE(ColourAt(b, kBoxLeftX + 40, kBoxY + 30, kBackground));
    EXPECT_TRUE(ColourAt(b, kBoxRightX + 40, kBoxY + 30, cArgbColor(0, 255, 0, 255)));
    int changed = 0;
    for (int y = 300; y < 570; y += 3) {
        for (int x = 700; x < 1180; x += 3) changed += a.At(x, y) == b.At(x, y) ? 0 : 1;
    }
    EXPECT_GT(changed, 50);
    // The pointer moved at frame 18 and the cursor followed it.
    EXPECT_FALSE(ColourAt(b, kMouseX, kMouseY, cArgbColor(0, 255, 255, 255)));
    EXPECT_TRUE(ColourAt(c, kMouseX, kMouseY, cArgbColor(0, 255, 255, 255)));
}

TEST_F(SdlWindowTest, FrameTimesListEveryFrameInOrder) {
    const fs::path times = m_Root / "frames.txt";
    ASSERT_EQ(RunDemoUnderXvfb("", times.string()), 0) << Log();
    std::ifstream in(times);
    unsigned long long frame = 0, micros = 0, previous = 0;
    u32 lines = 0;
    while (in >> frame >> micros) {
        ++lines;
        EXPECT_EQ(frame, lines);
        if (lines == 1) {
            EXPECT_EQ(micros, 0u) << "times count from the first frame";
        } else {
            EXPECT_GT(micros, previous) << "frame " << frame;
        }
        previous = micros;
    }
    EXPECT_EQ(lines, kFrames);
}

TEST_F(SdlWindowTest, UnwritableFrameTimesFileIsReportedAndTheRunEnds) {
    ASSERT_EQ(RunDemoUnderXvfb("", (m_Root / "missing" / "frames.txt").string()), 0) << Log();
    EXPECT_NE(Log().find("VANT_FRAME_TIMES: cannot write"), std::string::npos) << Log();
}

TEST_F(SdlWindowTest, MalformedScreenshotListStopsTheStart) {
    EXPECT_NE(RunDemoUnderXvfb("five:" + (m_Root / "x.png").string()), 0);
    EXPECT_NE(Log().find("VANT_SHOT"), std::string::npos) << Log();
}

}  // namespace
