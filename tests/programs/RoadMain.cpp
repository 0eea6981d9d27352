// vant_road: the game's start-up on its packs with a stand-in top menu that starts one race,
// the title or the options:
//   vant_road race --kind K --map M --story S --trains N [--replay record|play]
//   vant_road title
//   vant_road options
// Settings as for the game (VANT_ENGINE, VANT_FRAMES, VANT_SHOT, VANT_INPUT). When the race
// hands over it prints "ROAD RACE END : frame F goal T"; when the title, the selection or the
// options appear it prints "ROAD SCENE : title" and the like; when a race first runs, the
// set-up it was built from ("ROAD RACE START : map M ..."). The game goes on from there until
// it quits or the frame limit ends it.
#include <cstdio>
#include <string>

#include "Application.h"
#include "RoadRace.h"
#include "vant/cVant_Mgr.h"

namespace {

class CRoadApp : public CApplication {
public:
    int RunRoad(const cRoadRace& race) {
        if (!StartUp()) return Engine::System::ExitStatus(1);
        if (const std::string why = CheckRace(race); !why.empty()) {
            std::fprintf(stderr, "vant_road: %s\n", why.c_str());
            // The shut-down still steps the stand-in menu once: it must leave for nowhere.
            cRoadRace none;
            none.start = cRoadRace::kStartNone;
            CSceneRoadMenu::SetRace(none);
            return kBadArgument;
        }
        cRoadWatch watch;
        s32 sceneId = -1;
        while (RunOneFrame()) {
            const bool raceSeen = watch.IsRaceSeen();
            if (watch.Step(m_pSceneRoot, m_pGameManager)) PrintLine(watch.EndLine());
            if (!raceSeen && watch.IsRaceSeen()) PrintLine(cRoadWatch::StartLine(m_pGameManager));
            const std::string line = RoadSceneLine(m_pSceneRoot, sceneId);
            if (!line.empty()) PrintLine(line);
        }
        return 0;
    }

    static constexpr int kBadArgument = 2;

private:
    // Asked of the packs before the stand-in menu builds anything of the race.
    std::string CheckRace(const cRoadRace& race) {
        if (race.start != cRoadRace::kStartRace) return "";
        WaitForIdleLoader();
        m_pGameManager->SetGameKind(race.kind);
        m_pGameManager->SetupGameKind();
        return race.CheckData(m_pFileAccess, m_pGameManager->GetPlayerCount());
    }

    static void PrintLine(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }
};

}  // namespace

int main(int argc, char** argv) {
    cRoadRace race;
    if (!race.Parse(argc, argv)) {
        std::fprintf(stderr, "usage: vant_road race --kind K --map M --story S --trains N [--replay record|play]\n"
                             "       vant_road title\n"
                             "       vant_road options\n");
        return CRoadApp::kBadArgument;
    }
    CSceneRoadMenu::SetRace(race);
    CRoadApp app;
    return app.RunRoad(race);
}
