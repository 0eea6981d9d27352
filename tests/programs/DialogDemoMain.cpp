// vant_dialog_demo: the game's start-up on its packs with the dialog demonstration in place of
// the top menu. Settings as for the game (VANT_ENGINE, VANT_FRAMES, VANT_INPUT, VANT_SHOT).
#include "Application.h"
#include "DialogDemoScene.h"

namespace {

class CDialogDemoApp : public CApplication {
protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneDialogDemo::CreateScene); }
};

}  // namespace

int main() {
    CDialogDemoApp app;
    app.Run();
    return Engine::System::ExitStatus(0);
}
