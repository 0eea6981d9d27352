#include "BattleFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimeWriter.h"
#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Engine/Headless.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"
#include "ModelBuilder.h"
#include "Rpg/cRpgBtlProc.h"
#include "Scene/Scene_RpgBtl.h"
#include "font/FontData.h"
#include "image/TgaWriter.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

struct KeyMap {
    s32 button;
    s32 key;
};
// Player 0's part of the game's fixed key maps.
const KeyMap kKeyMaps[] = {{0x10, 0x2C}, {0x11, 0x2D}, {0x12, 0x2E}, {0x13, 0x2F}, {0x14, 0x30}, {0x15, 0x31},
                           {0, 0xC8},    {1, 0xD0},    {2, 0xCB},    {3, 0xCD},    {0x16, 0x32}, {0x17, 0x1E}};

class NamedScene : public CSceneBase {
public:
    NamedScene(CApplication* app, s32 id) : CSceneBase(app), m_nId(id) {}
    s32 GetSceneId() override { return m_nId; }

private:
    s32 m_nId;
};

CSceneBase* CreateStandInMenu(CApplication* app) { return new NamedScene(app, kSceneDebugMenu); }

void WriteBytes(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<u8> SmallPicture(u32 width, u32 height) {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    image.rgba.assign(size_t(width) * height * 4, 255);
    return Engine::EncodeTga(image, Engine::TgaKind::Rgba32, false);
}

// A font without glyphs: every character advances by its fallback width.
std::vector<u8> SmallFont() {
    Engine::FontData font;
    font.baseSize = 50;
    font.lineHeight = 50;
    font.ascent = 40;
    font.pageCount = 1;
    font.pageWidth = 8;
    font.pageHeight = 8;
    font.fallbackSingle = 25;
    font.fallbackDouble = 50;
    return Engine::WriteSff(font);
}

std::vector<u8> ModelWithBones(const std::vector<std::string>& bones) {
    ModelWriter::ModelBuilder model;
    const s32 root = model.AddBone("ROOT", -1);
    for (size_t i = 0; i < bones.size(); ++i) {
        model.AddBone(bones[i], root, Engine::Math::Matrix::GetTranslation(f32(i) * 4.0f - 10.0f, 2.0f, 0.0f));
    }
    model.AddMesh("body", ModelWriter::MakeBox({-2, 0, -6}, {2, 3, 6}), root);
    std::string error;
    std::vector<u8> bytes = model.WriteGlb(error);
    EXPECT_TRUE(error.empty()) << error;
    return bytes;
}

anime::Command Cmd(int frame, int op, std::vector<float> args = {}) {
    anime::Command c;
    c.frame = frame;
    c.opcode = op;
    c.args = std::move(args);
    return c;
}

anime::Pattern Pattern(int length, int nextAnime, int nextPattern, std::vector<anime::Command> commands) {
    anime::Pattern p;
    p.length = length;
    p.nextAnime = nextAnime;
    p.nextPattern = nextPattern;
    p.commands = std::move(commands);
    return p;
}

// Idle in anime 0 pattern 0 with the model; an attack pattern that hits at frame 10 and ends at 20.
anime::AnimeFile ModelObject(const std::string& model) {
    anime::AnimeFile f;
    f.models = {model};
    f.animes.resize(1);
    f.animes[0].patterns = {Pattern(60, 0, 0, {Cmd(0, 12, {0})})};
    return f;
}

anime::Pattern AttackPattern() { return Pattern(30, 0, 0, {Cmd(10, 242), Cmd(20, 243)}); }

}  // namespace

BattleAnimeFiles DefaultBattleAnime() {
    BattleAnimeFiles files;
    files.body = ModelObject("Train.smf");
    files.body.animes.resize(2);
    files.body.animes[1].patterns = {Pattern(20, 0, 0, {})};  // hit: neither command
    for (anime::AnimeFile* weapon : {&files.mainWeapon, &files.subWeapon}) {
        *weapon = ModelObject("Gun.smf");
        weapon->animes.resize(2);
        weapon->animes[1].patterns = {AttackPattern()};
    }
    files.enemy = ModelObject("Mole.smf");
    files.enemy.animes.resize(3);
    files.enemy.animes[0].patterns.resize(4, Pattern(60, 0, 0, {}));
    files.enemy.animes[0].patterns[0] = Pattern(60, 0, 0, {Cmd(0, 12, {0})});
    files.enemy.animes[0].patterns[3] = AttackPattern();
    files.enemy.animes[1].patterns = {Pattern(20, 0, 0, {})};   // hit: neither command
    files.enemy.animes[2].patterns = {Pattern(30, 2, 0, {})};   // defeat: neither command
    return files;
}

f32 ScriptedRandom::GetFloat(f32 lo, f32 hi) {
    ranges.emplace_back(lo, hi);
    const f32 v = m_Values.empty() ? 0.5f : m_Values[std::min(m_nNext, m_Values.size() - 1)];
    ++m_nNext;
    return lo + (hi - lo) * v;
}

BattleTestApp::BattleTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pInput[0] = m_pCore->CreatePlayerInput(0, 30, 3);
    for (const KeyMap& map : kKeyMaps) m_pInput[0]->MapKey(map.button, map.key);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
    m_pGameManager->Create();
}

BattleTestApp::~BattleTestApp() {
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    cGlobalAccess::SetGameManager(nullptr);
}

void BattleTestApp::StepInput() {
    m_pCore->RunFrame(1);
    if (m_pInput[0]) m_pInput[0]->Update();
}

BattleFixture::BattleFixture() {
    std::string pattern = (fs::temp_directory_path() / "vant_battle_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    CSceneBase::SetTopMenuFactory(CreateStandInMenu);
}

BattleFixture::~BattleFixture() {
    if (m_pParent) {
        m_pParent->Terminate();
        m_pParent->Release();
    }
    m_pApp.reset();
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void BattleFixture::WriteData(const BattleAnimeFiles& files, const std::vector<std::string>& fieldBones,
                              const std::vector<std::string>& trainBones) {
    const fs::path data = fs::path(m_Root) / "Vant_Data";
    WriteBytes(data / "Font" / "RpgBtlFont.sff", SmallFont());
    WriteBytes(data / "Font" / "RpgBtlFont_0.tga", SmallPicture(8, 8));
    WriteBytes(data / "Vant" / "Img" / "syuchu00.tga", SmallPicture(16, 16));
    WriteBytes(data / "Vant" / "Model" / "Rpg_FIELD00.smf", ModelWithBones(fieldBones));
    WriteBytes(data / "Vant" / "Model" / "Train.smf", ModelWithBones(trainBones));
    WriteBytes(data / "Vant" / "Model" / "Gun.smf", ModelWithBones({"MUZZLE"}));
    WriteBytes(data / "Vant" / "Model" / "Mole.smf", ModelWithBones({"U_AGO_0"}));
    WriteBytes(data / "Vant" / "Rpg2000.bin", anime::WriteAnime(files.body));
    WriteBytes(data / "Vant" / "RailGun50.bin", anime::WriteAnime(files.mainWeapon));
    WriteBytes(data / "Vant" / "InukugiChain.bin", anime::WriteAnime(files.subWeapon));
    WriteBytes(data / "Vant" / "doromogura.bin", anime::WriteAnime(files.enemy));
    formation::Formation train;
    train.name = "2000";
    WriteBytes(data / "Vant" / "train_data.bin", formation::Encode({train}));
}

void BattleFixture::StartApp() {
    m_pApp = std::make_unique<BattleTestApp>(m_Root);
    m_pParent = new NamedScene(m_pApp.get(), kSceneLoadVant);
}

void BattleFixture::StartBattleScene() { m_pParent->AddChild(CreateBattleScene(m_pApp.get())); }

void BattleFixture::Frame() {
    m_pApp->StepInput();
    m_pApp->GetGameManager()->UpdateTimeScale();
    m_pParent->Update();
    Engine::IRenderer* renderer = m_pApp->GetRenderer();
    renderer->BeginFrame();
    m_pParent->Draw();
    m_pParent->Draw2();
    m_pParent->Draw3();
    m_pApp->GetScreenController()->Draw();
    renderer->EndFrame();
}

bool BattleFixture::RunUntil(const std::function<bool()>& done, s32 limit) {
    for (s32 i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

void BattleFixture::Tap(s32 key) {
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, false);
    Frame();
}

void BattleFixture::WaitForLoader() {
    for (s32 i = 0; i < 500 && m_pApp->GetResourceManager()->IsBusy(); ++i) usleep(10000);
}

cRpgMgr* BattleFixture::Battle() {
    CSceneBase* child = m_pParent->GetChild();
    auto* scene = dynamic_cast<cSceneRpgBtl*>(child);
    return scene ? scene->GetBattleManager() : nullptr;
}

s32 BattleFixture::ProcState() {
    cRpgMgr* battle = Battle();
    return battle ? battle->GetProc()->GetState() : -1;
}

s32 BattleFixture::CurrentSceneId() {
    CSceneBase* child = m_pParent->GetChild();
    return child ? child->GetSceneId() : -1;
}

std::string FatalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
