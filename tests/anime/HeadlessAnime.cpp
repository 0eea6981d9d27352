/*
 * Writes pictures, models, sounds and anime files into a folder on disk and runs an application on
 * the headless engine that loads them through the real resource manager. Files go below Vant_Data
 * in the folder's root, which is what the application mounts, so the folder has to outlive the
 * application. Loading runs in the background; a test queues its requests and then calls WaitIdle
 * before it reads any slot.
 */
#include "HeadlessAnime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimeWriter.h"
#include "Core/CResourceManager.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "image/TgaWriter.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

// Low byte first, as RIFF files require: 0x1234 is stored as 34 12.
void PutU16(std::vector<u8>& b, u32 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}

void PutU32(std::vector<u8>& b, u32 v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

void PutTag(std::vector<u8>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

AnimeDataFolder::AnimeDataFolder() {
    std::string pattern = (fs::temp_directory_path() / "vant_anime_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    fs::create_directories(fs::path(m_Root) / "Vant_Data");
}

AnimeDataFolder::AnimeDataFolder(std::string root) : m_Root(std::move(root)) {
    fs::create_directories(fs::path(m_Root) / "Vant_Data");
}

AnimeDataFolder::~AnimeDataFolder() {
    std::error_code error;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_Root, error);
}

void AnimeDataFolder::WriteBytes(const std::string& relative, const std::vector<u8>& bytes) const {
    const fs::path path = fs::path(m_Root) / "Vant_Data" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AnimeDataFolder::WriteAnime(const std::string& relative, const anime::AnimeFile& file) const {
    WriteBytes(relative, anime::WriteAnime(file));
}

void AnimeDataFolder::WritePicture(const std::string& relative, u32 width, u32 height) const {
    Engine::Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    image.rgba.assign(size_t(width) * height * 4, 0x80);
    WriteBytes(relative, Engine::EncodeTga(image, Engine::TgaKind::Rgba32, false));
}

void AnimeDataFolder::WriteModel(const std::string& relative, const ModelWriter::ModelBuilder& model) const {
    std::string error;
    WriteBytes(relative, model.WriteGlb(error));
}

void AnimeDataFolder::WriteSound(const std::string& relative) const {
    const u32 samples = 44100;
    std::vector<u8> b;
    PutTag(b, "RIFF");
    // The RIFF size leaves out the first 8 bytes: 36 bytes of remaining headers plus 88200 bytes
    // of samples.
    PutU32(b, 36 + samples * 2);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);  // PCM
    PutU16(b, 1);  // mono
    PutU32(b, 44100);
    PutU32(b, 44100 * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    PutTag(b, "data");
    PutU32(b, samples * 2);
    b.resize(b.size() + samples * 2, 0);
    WriteBytes(relative, b);
}

ModelWriter::ModelBuilder ArmModel() {
    ModelWriter::ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    // Bones are numbered in the order they are added, so ARM is 1, the index the loading test
    // looks for.
    b.AddBone("ARM", root, Engine::Math::Matrix::GetTranslation(0, 1, 0));
    b.AddMesh("BOX", ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 1}), root);
    return b;
}

HeadlessAnimeApp::HeadlessAnimeApp(const std::string& dataRoot) {
    Engine::Headless::Options options;
    options.dataFolder = dataRoot;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    // The core gets the file access and the data folder is mounted before the loader starts, so
    // its first request already finds the files.
    m_pCore->SetFileAccess(m_pFileAccess);
    m_bMounted = m_pFileAccess->MountPack(0, "Vant_Data", "unused");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
}

bool HeadlessAnimeApp::WaitIdle() {
    // The wait is bounded, so a loader that hangs fails the test instead of blocking the run.
    for (s32 i = 0; i < 5000; ++i) {
        if (m_pResourceManager->IsBusy() == 0) return true;
        Sleep(1);
    }
    return false;
}
