#include "Scene/SceneVant_TitleRace.h"

#include "Core/cVant_Game.h"
#include "vant/cVant_Mgr.h"

namespace TitleRace {

// The demo race's engine scene into the view's render target.
void DrawDemo3D(cVant_Game* game) {
    if (game) game->Draw3D();
}

// The trains' flares into the view's render target, then the view onto the screen.
void DrawDemoView(cVant_Game* game) {
    if (!game) return;
    game->DrawFlares();
    game->DrawView(nullptr);
}

// The demo race taken down as any race is.
void EndDemo(cVant_Mgr* mgr) {
    if (mgr) mgr->EndRace();
}

}  // namespace TitleRace
