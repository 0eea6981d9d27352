// vant_car_view: the game's start-up on its packs with the car view in place of the top menu.
// Settings as for the game (VANT_ENGINE, VANT_FRAMES, VANT_SHOT) and VANT_COURSE_MAP.
#include "Application.h"
#include "CarViewScene.h"

namespace {

class CCarViewApp : public CApplication {
protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneCarView::CreateScene); }
};

}  // namespace

int main() {
    CCarViewApp app;
    app.Run();
    return Engine::System::ExitStatus(0);
}
