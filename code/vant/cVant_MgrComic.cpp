// The game manager's comic-script entry points that the resource loader calls on its thread.
// The comic script manager they hand over to comes with the story scripts; until then there
// is nothing to load or release.
#include "vant/cVant_Mgr.h"

void cVant_Mgr::LoadCourseComics() {}

void cVant_Mgr::LoadStoryComic() {}

void cVant_Mgr::CreateComicScripts(s32) {}

void cVant_Mgr::ReleaseComicScript(s32) {}
