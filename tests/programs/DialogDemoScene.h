#pragma once
// The dialog toolkit's demonstration: one dialog window over a plain background, filled in code
// as a layout would fill it (a Japanese caption, two push buttons, a check button, a 40-item
// list of 8 rows from a string table, three texts, one in the main font), driven every frame.
// Each notification is printed as "DLG window control code p1 p2 f1 f2"; the close button quits.
#include <vector>

#include "Dlg/cDlgWnd.h"
#include "Scene/SceneBase.h"

class CSceneDialogDemo : public CSceneBase {
public:
    enum : s32 {
        kWindowId = 1,
        kItemCount = 40,
        kVisibleRows = 8,
        // Table indexes of the controls (control id = index + 1).
        kCloseIndex = 0,
        kDecideIndex = 1,
        kFormatIndex = 2,
        kCheckIndex = 3,
        kListIndex = 4,
        kHeadingIndex = 5,
        kSelectionIndex = 6,
        kFontTextIndex = 7,
    };

    explicit CSceneDialogDemo(CApplication* app);
    ~CSceneDialogDemo() override;

    static CSceneBase* CreateScene(CApplication* app);

    // Closes the window with the scene, so that the last passes over a leaving scene report nothing.
    void Exit() override;
    s32 Update() override;
    void Draw() override;
    s32 GetSceneId() override { return 100; }
    void OnDialogNotify(s32 window, s32 control, s32 code, s32 p1, s32 p2, f32 f1, f32 f2) override;

private:
    void OpenWindow();
    static void FillLayout(cDlgWnd* window, const char* name);
    void BuildItemTable();
    void DrawPanel(Engine::IRenderer* renderer);

    cDlgWnd* m_pWindow;
    std::vector<u8> m_ItemTable;
    bool m_bOpened;
    bool m_bQuit;
};
