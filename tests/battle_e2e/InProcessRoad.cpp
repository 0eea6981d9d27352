#include "InProcessRoad.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>

#include "Scene/Scene_RpgBtl.h"

namespace fs = std::filesystem;

CSceneBase* FindSceneIn(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindSceneIn(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

cRpgMgr* RoadApp::Battle() {
    auto* scene = dynamic_cast<cSceneRpgBtl*>(Find(kSceneBattle));
    return scene ? scene->GetBattleManager() : nullptr;
}

RoadFolder::RoadFolder(unsigned frameLimit) : m_Previous(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "vant_road_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    fs::current_path(m_Root);
    setenv("VANT_ENGINE", "headless", 1);
    setenv("VANT_FRAMES", std::to_string(frameLimit).c_str(), 1);
    setenv("VANT_DATA", VANT_BIN_DIR, 1);
    unsetenv("VANT_INPUT");
}

RoadFolder::~RoadFolder() {
    fs::current_path(m_Previous);
    unsetenv("VANT_INPUT");
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void RoadFolder::UseInput(const std::string& script) {
    const fs::path path = fs::path(m_Root) / "input.txt";
    std::ofstream(path) << script;
    setenv("VANT_INPUT", path.c_str(), 1);
}
