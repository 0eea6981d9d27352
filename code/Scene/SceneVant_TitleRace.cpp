#include "Scene/SceneVant_TitleRace.h"

namespace TitleRace {

// The race session's own drawing (the course, the trains, the view and its flares) comes with
// the race scene.
void DrawDemo3D(cVant_Game*) {}

void DrawDemoView(cVant_Game*) {}

// The race's end (its objects and resources given back) comes with the race scene.
void EndDemo(cVant_Mgr*) {}

}  // namespace TitleRace
