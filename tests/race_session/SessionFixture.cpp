/*
 * Builds the ground the race session tests stand on, from files on disk up to a running session.
 * The fixture's constructor writes a temporary data folder, starts a headless application over it,
 * then has the game manager make its course data, sky, object pool and screen scenes. A test next
 * fills the course by hand with models from the builders here, sets its trains and asks for a
 * session. The loader works in the background, so sessions and teardown both wait for it to go
 * idle. The destructor takes things down in dependency order and removes the folder last.
 */
#include "SessionFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AnimeWriter.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Core/cVant_Game.h"
#include "Engine/Headless.h"
#include "CourseRun.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "image/TgaWriter.h"
#include "world/WorldFactory.h"

namespace fs = std::filesystem;

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Formats one number into a bone name, "R%03d" with 102 giving "R102". The buffer holds 15
// characters and the terminator; snprintf cuts anything longer.
std::string Name(const char* format, s32 n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The parent folders are made first because an ofstream does not create them.
void WriteFile(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Four animes whose patterns last (600 frames, then themselves again): the holder, the sky,
// three decorations, two rail objects.
std::vector<u8> LastingObjects() {
    anime::AnimeFile file;
    for (int patterns : {1, 1, 3, 2}) {
        anime::Anime a;
        for (int p = 0; p < patterns; ++p) {
            anime::Pattern pattern;
            pattern.length = 600;
            // The anime is not in the list yet, so the list's size is the index it is about to
            // get. In the third anime (index 2), pattern 1 therefore points to anime 2, pattern 1:
            // itself.
            pattern.nextAnime = int(file.animes.size());
            pattern.nextPattern = p;
            a.patterns.push_back(pattern);
        }
        file.animes.push_back(a);
    }
    return anime::WriteAnime(file);
}

}  // namespace

// Each step takes what the ones before it made: the renderer comes from the device, the resource
// manager takes core, files, device and renderer, and the game manager starts from the global
// access.
SessionApp::SessionApp(const std::string& dataRoot) {
    Engine::Headless::Options options;
    options.dataFolder = dataRoot;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    m_pFileAccess->MountPack(0, "Vant_Data", "unused");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    // The loader must be of the holdable type: HoldLoader casts the member to it without a check.
    m_pResourceManager =
        new cHoldableResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    m_pGameManager->Create();
}

// Polls up to 5000 times with a short sleep after each, and returns false if the loader is still
// busy then. A loader held by HoldLoader reports busy throughout, so waiting on it runs to that
// limit.
bool SessionApp::WaitIdle() {
    for (s32 i = 0; i < 5000; ++i) {
        if (m_pResourceManager->IsBusy() == 0) return true;
        Sleep(1);
    }
    return false;
}

ModelWriter::ModelBuilder RailModel(const RailModelSpec& spec) {
    ModelWriter::ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    if (!spec.rootFirst) b.AddBone("SPARE", root);
    std::vector<s32> joints;
    // The bound is inclusive: 8 joints give nine bones, J00 to J08, with J08 at z = 48 for a
    // spacing of 6. Each hangs from the one before, so its offset is one spacing only.
    for (s32 k = 0; k <= spec.joints; ++k) {
        const s32 parent = k == 0 ? root : joints.back();
        joints.push_back(b.AddBone(Name("J%02d", k), parent, Matrix::GetTranslation(0, 0, k == 0 ? 0.0f : spec.spacing)));
    }
    for (s32 l = 0; l < spec.lanes; ++l) {
        for (s32 p = 0; p <= spec.joints; ++p) {
            // Lane 1, point 3 becomes "R103" at x = 4 under J03. The step of 100 keeps lanes apart
            // while points stay below 100.
            b.AddBone(Name("R%03d", l * 100 + p), joints[std::size_t(p)], Matrix::GetTranslation(4.0f * f32(l), 0, 0));
        }
    }
    for (s32 l = 0; l < spec.lanes; ++l) {
        for (s32 k = 0; k < spec.lineBones; ++k) {
            // Line points sit on every second joint, held to the last one. With 6 joints, k = 4
            // would ask for joint 8 and gets 6, which keeps the index inside the list.
            const s32 at = std::min(2 * k, spec.joints);
            b.AddBone(Name("L%03d", l * 100 + k), joints[std::size_t(at)], Matrix::GetTranslation(4.0f * f32(l), 5.5f, 0));
        }
    }
    for (s32 n = 0; n < spec.decorations; ++n) {
        b.AddBone(Name("N%02d", n), joints[0], Matrix::GetTranslation(-3.0f, 0, 6.0f * f32(n)));
    }
    if (spec.lastBones) {
        b.AddBone("LAST00", joints.back(), Matrix::GetTranslation(10, 0, 0));
        b.AddBone("LAST01", joints.back(), Matrix::GetTranslation(20, 0, 0));
        b.AddBone("LAST_POS", joints.back(), Matrix::GetTranslation(30, 0, 0));
    }
    b.AddMesh("TRACK", ModelWriter::MakeBox({-1, -0.5f, 0}, {1, 0, 1}), root);
    b.AddMesh("FENCE", ModelWriter::MakeBox({2, 0, 0}, {2.2f, 1, 1}), root);
    return b;
}

// Here the count is the number of joint bones itself, unlike in RailModel: 3 gives J00 to J02 at z
// = 0, 6 and 12.
ModelWriter::ModelBuilder JointedModel(s32 joints) {
    ModelWriter::ModelBuilder b;
    s32 parent = b.AddBone("ROOT", -1);
    for (s32 k = 0; k < joints; ++k) {
        parent = b.AddBone(Name("J%02d", k), parent, Matrix::GetTranslation(0, 0, k == 0 ? 0.0f : 6.0f));
    }
    // Bone 0 is given by number because `parent` has moved on to the last joint by now.
    b.AddMesh("WALL", ModelWriter::MakeBox({-4, 0, 0}, {-3.5f, 3, 6}), 0);
    return b;
}

ModelWriter::ModelBuilder PieceModel(bool withN00) {
    ModelWriter::ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    if (withN00) b.AddBone("N00", root, Matrix::GetTranslation(-2, 6, 0));
    b.AddMesh("BOX", ModelWriter::MakeBox({-0.2f, 0, 0}, {0.2f, 6, 1}), root);
    return b;
}

// Sends the model through the engine's own loader as GLB bytes in memory. A failed load is
// recorded as a test failure and null is returned. The caller holds the result: it releases it or
// hands it to a course record.
Engine::IModelData* LoadModel(const ModelWriter::ModelBuilder& builder) {
    std::string error;
    Engine::IModelData* model = Engine::World::LoadModelData(builder.WriteGlb(error), error);
    EXPECT_NE(model, nullptr) << error;
    return model;
}

Vector3D BonePosition(Engine::ISceneActor* actor, const char* name) {
    const s32 bone = actor->FindBone(name);
    EXPECT_GE(bone, 0) << name;
    return actor->GetBoneWorldMatrix(bone).GetTranslation();
}

// Compares axis by axis, so the tolerance is per coordinate and not a distance. A difference equal
// to it passes; a NaN fails.
bool Near(const Vector3D& a, const Vector3D& b, f32 tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

SessionFixture::SessionFixture() {
    std::string pattern = (fs::temp_directory_path() / "vant_session_XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so `pattern` holds the real folder name
    // afterwards. Without a folder no test can run, hence the abort.
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    const fs::path data = fs::path(m_Root) / "Vant_Data";
    formation::Formation train;
    train.name = "TEST";
    // A two-car train on the sample data's models, lighting its way.
    train.carCount = 2;
    train.bogieModel = "Bogie_E223.smf";
    train.carKinds = {{{"E223_Head.smf", "E223_Head_Hit.smf"},
                       {"E223_Middle.smf", "E223_Middle_Hit.smf"},
                       {"E223_Last.smf", "E223_Last_Hit.smf"}}};
    train.headLights.push_back({"Flare00.tga", "Flare01.tga"});
    const fs::path models = fs::path(VANT_BIN_DIR) / ".." / "data" / "Vant_Data" / "Vant" / "Model";
    fs::create_directories(data / "Vant" / "Model");
    // copy_file throws when a sample model is missing, so the test fails here and not later in a
    // load.
    for (const char* name : {"Bogie_E223.smf", "E223_Head.smf", "E223_Head_Hit.smf", "E223_Middle.smf",
                             "E223_Middle_Hit.smf", "E223_Last.smf", "E223_Last_Hit.smf", "Track_Drift.smf",
                             "Track_Out.smf", "WheelFire00.smf", "arc00.smf"}) {
        fs::copy_file(models / name, data / "Vant" / "Model" / name, fs::copy_options::overwrite_existing);
    }
    WriteFile(data / "Vant" / "train_data.bin", formation::Encode({train}));
    WriteFile(data / "Vant" / "Scene3DObj.bin", LastingObjects());
    // The focus lines' sheet that every session asks for.
    Engine::Image sheet;
    sheet.width = sheet.height = 4;
    sheet.hasAlpha = true;
    // 4 by 4 pixels of 4 bytes: 64 bytes of 0xFF, opaque white.
    sheet.rgba.assign(4 * 4 * 4, 0xFF);
    WriteFile(data / "Vant" / "Img" / "syuchu00.tga", Engine::EncodeTga(sheet, Engine::TgaKind::Rgba32, false));
    // The data files are all on disk by now; from here the application works over the folder.
    m_pApp = std::make_unique<SessionApp>(m_Root);
    m_pManager = m_pApp->GetGameManager();
    m_pManager->SetScreenCount(1);
    m_pManager->CreateCourseData();
    m_pManager->CreateSkyDoom();
    cGameObjMgr* pool = m_pManager->GetGameObjMgr();
    pool->Create(m_pManager, 256, 2);
    for (s32 slot = 0; slot < 2; ++slot) {
        pool->LoadAnimeData(slot, m_pApp->GetFileAccess(), "Vant", "Scene3DObj.bin", m_pApp->GetResourceManager(),
                            "Vant/Img", "Vant/Model", "Vant/SE");
    }
    m_pManager->CreateScreenScenes(4096, 1);
    // Needs the screen scenes made just above, as it draws into the first one.
    m_pScene3D = new cScene3D(m_pManager->GetScreenScene(0), m_pApp->GetGlobalAccess(), m_pManager);
}

SessionFixture::~SessionFixture() {
    // Loads still running could write into objects deleted below.
    m_pApp->WaitIdle();
    delete m_pScene3D;
    // The manager belongs to the application, so the holder is cleared and the scenes released
    // before the application goes.
    m_pManager->GetScene3DHolder()->SetScene3D(nullptr);
    m_pManager->ReleaseScreenScenes();
    m_pApp.reset();
    std::error_code error;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_Root, error);
}

void SessionFixture::MakeCourse(const std::vector<CourseModel>& models, s32 rails) {
    cMapData* map = Map();
    map->m_nVersion = 101;
    map->CreateModels(u8(models.size()));
    for (std::size_t i = 0; i < models.size(); ++i) {
        cMapModelData* record = map->GetModel(s32(i));
        std::snprintf(record->m_szName, sizeof record->m_szName, "%s", models[i].name.c_str());
        // A builder without bones stands for a course entry that has no model.
        record->m_pModel = models[i].builder.GetBoneCount() > 0 ? LoadModel(models[i].builder) : nullptr;
        record->m_nJointCount = models[i].joints;
        record->m_nHiddenMesh = models[i].hiddenMesh;
        const std::vector<ANIME_POS>& decor = models[i].decorations;
        // The decoration table is created only for a model that has decorations; otherwise it
        // stays as CreateModels left it.
        if (!decor.empty()) {
            map->GetDecor(s32(i))->Create(u8(decor.size()));
            for (std::size_t k = 0; k < decor.size(); ++k) {
                map->GetDecor(s32(i))->Set(s32(k), decor[k].m_nAnime, decor[k].m_nPattern);
            }
        }
    }
    map->CreateRails(s16(rails));
}

cRailData* SessionFixture::SetRail(s32 i, s32 model, s32 lanes, const std::vector<cRailLink>& links) {
    cRailData local;
    local.m_nModel = s8(model);
    local.m_nLaneCount = s8(lanes);
    Map()->SetRail(i, local);
    cRailData* rail = Map()->GetRail(i);
    // The links go onto the rail fetched back from the map, so the returned pointer is the
    // course's record and a test can go on changing it.
    for (std::size_t l = 0; l < links.size(); ++l) rail->SetLink(s32(l), links[l]);
    return rail;
}

void SessionFixture::SetTrains(s32 count) {
    // The count goes in first, because CreateTrainStates is given none of its own.
    m_pManager->SetTrainCount(count);
    m_pManager->CreateTrainStates();
}

void SessionFixture::LoadTrains() { LoadTrainResources(m_pApp.get(), m_pManager); }

std::unique_ptr<cVant_Game> SessionFixture::NewSession(u8 view) {
    // Every session shares the fixture's one cScene3D, also when a test keeps two sessions at
    // once.
    auto game = std::make_unique<cVant_Game>(m_pApp->GetGlobalAccess(), m_pScene3D, 0);
    game->Init(view);
    // The loader writes the focus lines' sheet into the session: let it finish before the test
    // can let the session go.
    EXPECT_TRUE(m_pApp->WaitIdle());
    return game;
}
