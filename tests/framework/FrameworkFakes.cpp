/*
 * Builds the application that the framework tests run on, and gives them scratch folders and
 * whole-file reads and writes. The constructor creates the headless core first, then maps both
 * players' keys, then makes the objects that depend on the core and the renderer. After that a
 * test calls StepFrame once per frame, and key changes reach the inputs through it.
 */
#include "FrameworkFakes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/ScreenController.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

// The game's fixed key maps: buttons 0x10..0x15, the four directions, 0x16 and 0x17.
struct KeyMap {
    s32 button;
    // Indexed by player: button 0x10 is Z (0x2C) for player 0 and comma (0x33) for player 1.
    s32 key[2];
};
const KeyMap kKeyMaps[] = {
    {0x10, {0x2C, 0x33}}, {0x11, {0x2D, 0x34}}, {0x12, {0x2E, 0x35}}, {0x13, {0x2F, 0x26}},
    {0x14, {0x30, 0x27}}, {0x15, {0x31, 0x1C}}, {0, {0xC8, 0x48}},    {1, {0xD0, 0x50}},
    {2, {0xCB, 0x4B}},    {3, {0xCD, 0x4D}},    {0x16, {0x32, 0x47}}, {0x17, {0x1E, 0x49}},
};

}  // namespace

TestApp::TestApp(const Engine::Headless::Options& options) : m_pFake(new FakeRenderer) {
    m_pCore = Engine::Headless::CreateCore(options);
    for (s32 player = 0; player < kPlayerCount; ++player) {
        // CursorRepeatTest relies on the 30 and 3, the repeat delay and interval in frames.
        m_pInput[player] = m_pCore->CreatePlayerInput(player, 30, 3);
        for (const KeyMap& map : kKeyMaps) {
            m_pInput[player]->MapKey(map.button, map.key[player]);
        }
    }
    m_pRenderer = m_pFake;
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
}

void TestApp::StepFrame() {
    m_pCore->RunFrame(1);
    for (Engine::IPlayerInput* input : m_pInput) {
        if (input) input->Update();
    }
}

void TestApp::RemoveInput(s32 player) {
    if (m_pInput[player]) {
        m_pInput[player]->Release();
        m_pInput[player] = nullptr;
    }
}

void TestApp::SetStartFolder(const std::string& folder) {
    // strncpy writes no terminator when it cuts a long path, so the last byte has to be zero
    // beforehand.
    std::memset(m_szStartFolder, 0, sizeof m_szStartFolder);
    std::strncpy(m_szStartFolder, folder.c_str(), sizeof m_szStartFolder - 1);
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vant_framework_XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) {
        std::abort();
    }
    m_Path = std::string(made) + "/";
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A test may have taken away write permission, which would block the removal. The error_code
    // forms keep the destructor from throwing.
    std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_Path, error);
}

std::vector<u8> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
