// vant_course_view: the game's start-up on its packs with the course view in place of the top
// menu. Settings as for the game (VANT_ENGINE, VANT_FRAMES, VANT_SHOT) and VANT_COURSE_MAP.
#include "Application.h"
#include "CourseViewScene.h"

namespace {

class CCourseViewApp : public CApplication {
protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneCourseView::CreateScene); }
};

}  // namespace

int main() {
    CCourseViewApp app;
    app.Run();
    return Engine::System::ExitStatus(0);
}
