// vant_select_view: the game's start-up on its packs with the selection in place of the top
// menu: the first scene hands over to the selection as the title does (next-scene id 4 and a
// game loading scene), so the selection can be seen and played in a window. Settings as for
// the game (VANT_ENGINE, VANT_FRAMES, VANT_SHOT, VANT_INPUT).
#include "Application.h"
#include "Scene/SceneLoad_Vant.h"

namespace {

class CSelectViewStart : public CSceneBase {
public:
    explicit CSelectViewStart(CApplication* app) : CSceneBase(app) {}
    static CSceneBase* CreateScene(CApplication* app) { return new CSelectViewStart(app); }

    s32 Update() override {
        if (!m_bLeft) {
            m_bLeft = true;
            Exit();
            GetParent()->SetNextSceneId(kSceneSelect);
            GetParent()->AddChild(new CSceneLoad_Vant(GetApp(), kSceneSelect, 0));
        }
        return CSceneBase::Update();
    }
    s32 GetSceneId() override { return 102; }

private:
    bool m_bLeft = false;
};

class CSelectViewApp : public CApplication {
protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSelectViewStart::CreateScene); }
};

}  // namespace

int main() {
    CSelectViewApp app;
    app.Run();
    return Engine::System::ExitStatus(0);
}
