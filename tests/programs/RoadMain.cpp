// vant_road: the game's start-up on its packs with a stand-in top menu that starts one race:
//   vant_road race --kind K --map M --story S --trains N [--replay record|play]
// Settings as for the game (VANT_ENGINE, VANT_FRAMES, VANT_SHOT, VANT_INPUT). When the race
// hands over it prints "ROAD RACE END : frame F goal T" and the program ends.
#include <cstdio>

#include "Application.h"
#include "RoadRace.h"

namespace {

class CRoadApp : public CApplication {
public:
    int RunRoad() {
        if (!StartUp()) return 1;
        cRoadWatch watch;
        while (RunOneFrame()) {
            if (!watch.Step(m_pSceneRoot, m_pGameManager)) continue;
            std::printf("%s\n", watch.EndLine().c_str());
            std::fflush(stdout);
            break;
        }
        return 0;
    }

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }
};

}  // namespace

int main(int argc, char** argv) {
    cRoadRace race;
    if (!race.Parse(argc, argv)) {
        std::fprintf(stderr, "usage: vant_road race --kind K --map M --story S --trains N [--replay record|play]\n");
        return 2;
    }
    CSceneRoadMenu::SetRace(race);
    CRoadApp app;
    return app.RunRoad();
}
