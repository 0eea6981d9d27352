#pragma once
// What the title asks of the race that the race scene brings with it: the demo race drawn into
// the view's render target, the view and the light flares composed onto the screen, and the
// race taken down again when the title goes; the title calls them where its frame needs them.
class cVant_Game;
class cVant_Mgr;

namespace TitleRace {

void DrawDemo3D(cVant_Game* game);
void DrawDemoView(cVant_Game* game);
void EndDemo(cVant_Mgr* mgr);

}  // namespace TitleRace
