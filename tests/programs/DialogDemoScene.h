#pragma once
// The dialog toolkit's demonstration: the window of the layout "Dlg/Sample.txt" over a plain
// background, driven every frame. It types through the text-entry processor (keys and the input
// method), shows the chip sheet in the image and the chip image, renders the battle field into the
// scene view (turned by dragging it, or on its own with the check button), hosts a scene moving a
// marker in the game scene view, and keeps a value bar. Each notification is printed as
// "DLG window control code p1 p2 f1 f2"; an entry ended with Enter also as "TEXT control text";
// the close button quits.
//
// No input method runs in a virtual display, so the first time the text box takes the focus the
// demo plays one itself through the platform's input-method state: a composition, its candidate
// page, a change of selection and the converted result.
#include <vector>

#include "Dlg/ImeFeeder.h"
#include "Dlg/cDlgWnd.h"
#include "Scene/SceneBase.h"

class CSceneMarkerDemo;

class CSceneDialogDemo : public CSceneBase {
public:
    enum : s32 {
        kWindowId = 1,
        kItemCount = 20,
        // Table indexes of the layout's controls (control id = index + 1).
        kCloseIndex = 0,
        kTextBoxIndex = 2,
        kIntBoxIndex = 4,
        kFloatBoxIndex = 6,
        kListIndex = 10,
        kImageIndex = 12,
        kChipIndex = 14,
        kSceneIndex = 16,
        kGameSceneIndex = 18,
        kBarIndex = 20,
        kRotateIndex = 21,
        kSelectionIndex = 22,
        kInputIndex = 23,
    };

    explicit CSceneDialogDemo(CApplication* app);
    ~CSceneDialogDemo() override;

    static CSceneBase* CreateScene(CApplication* app);

    // Closes the window with the scene, so that the last passes over a leaving scene report nothing.
    void Exit() override;
    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return 100; }
    void OnDialogNotify(s32 window, s32 control, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override;

private:
    void OpenWindow();
    void RequestResources();
    void AttachResources();
    void CreateFieldScene();
    void RenderField();
    void PlayInputMethod();
    void BuildItemTable();
    void DrawPanel(Engine::IRenderer* renderer);

    cDlgWnd* m_pWindow;
    cImeFeeder m_Feeder;
    std::vector<u8> m_ItemTable;
    s32 m_Region[4];

    Engine::ITexture* m_pSheet;
    bool m_bSheetShown;
    Engine::IModelData* m_pFieldModel;
    Engine::IWorldScene* m_pFieldScene;
    Engine::ISceneCamera* m_pCamera;
    Engine::ISceneActor* m_pField;
    Engine::ITexture* m_pFieldTarget;
    s32 m_nYaw;
    s32 m_nPitch;
    f32 m_fDistance;
    bool m_bAutoTurn;

    CSceneMarkerDemo* m_pMarker;

    // The input method the demo plays: frames since the text box first took the focus, −1 before.
    s32 m_nImeFrame;
    bool m_bImePlayed;
    bool m_bOpened;
    bool m_bQuit;
};
