#pragma once
// The top menu: the scene the program boots into and the one a finished battle returns to.
// A text-only list of two items on black (the game's title starts the battle through the game
// loading scene, "おわる♪" ends the program), a cursor mark that glides between items, and a
// message window below describing the item under the cursor. It also queues the three system
// sounds (cursor, cancel, decide) that every menu of the game plays.
#include "Scene/SceneBase.h"
#include "Tween.h"

class cMessageWindow;

class CSceneDebugMenu : public CSceneBase {
public:
    enum : s32 {
        kColumns = 2,
        kRows = 11,
        kItemCount = 2,
        kNameSize = 128,
        kDescriptionSize = 256,
        kColumnWidth = 300,
        kRowHeight = 25,
        kCursorFrames = 20,
        kFadeInFrames = 30,
        kFadeOutFrames = 60,
    };
    enum : s32 { kStateFadeIn = 1, kStateMenu = 2, kStateFadeOut = 3 };
    enum : s32 { kItemBattle = 0, kItemQuit = 1 };

    explicit CSceneDebugMenu(CApplication* app);
    ~CSceneDebugMenu() override;

    // The factory the application installs for the scene tree (root and ReturnToMenu).
    static CSceneBase* CreateScene(CApplication* app);

    s32 Update() override;
    void Draw() override;
    s32 GetSceneId() override { return kSceneDebugMenu; }
    virtual void SetItemTexts();

    // column × 11 + (row mod 11); only 0 and 1 are items.
    s32 GetItemIndex() const;
    cMessageWindow* GetMessageWindow() { return m_pMessageWindow; }
    s32 GetCursorColumn() const { return m_nCursorX; }
    s32 GetCursorRow() const { return m_nCursorY; }
    s32 GetChosenItem() const { return m_nChosenItem; }
    const cTween2& GetCursorTween() const { return m_CursorPos; }
    const char* GetItemName(s32 item) const;
    const char* GetItemDescription(s32 item) const;

private:
    struct ITEM {
        char name[kNameSize];
        char description[kDescriptionSize];
    };

    void QueueSystemSounds();
    void UpdateInput();
    void MoveCursor();
    void ShowDescription();
    void UpdateState();
    void Act();

    s32 m_nCursorX;
    s32 m_nCursorY;
    s32 m_nPrevX;
    s32 m_nPrevY;
    s32 m_nChosenItem;
    cTween2 m_CursorPos;
    cMessageWindow* m_pMessageWindow;
    ITEM m_Items[kItemCount];
    cVant_Mgr* m_pGameMgr;
};
