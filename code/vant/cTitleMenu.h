#pragma once
// The first menu of the selection scene: four items side by side (story, versus, course mode,
// pad configuration), the one in focus at the centre. After a short delay the menu slides in
// and takes player 0's input; it only reports the item chosen (or a cancel), and the selection
// scene acts on it, sliding the menu out and back in. Pictures of "title_menu.bin".
#include "Engine/Engine.h"

class cAnimeData;
class cGameObj;
class cGlobalAccess;
class cVant_Mgr;

// One item: a card, its three labels and the four frame pieces every item shares.
class cTitleMenuObj {
public:
    enum : s32 { kLabelCount = 3, kCommonCount = 4, kSpacing = 600 };

    cTitleMenuObj() : m_pAnimeData(nullptr), m_pBase(nullptr), m_pLabels(nullptr), m_pCommon(nullptr) {}
    ~cTitleMenuObj() { Release(); }
    cTitleMenuObj(const cTitleMenuObj&) = delete;
    cTitleMenuObj& operator=(const cTitleMenuObj&) = delete;

    void Create(cAnimeData* animeData);
    void Release();
    // Plays item i's patterns and places it at x = i × 600 at once.
    void Start(s32 i);
    // A 10-frame slide to x.
    void MoveX(f32 x);
    void SlideIn();
    void SlideOut();
    void Update();
    void Draw(Engine::IRenderer* renderer);
    cGameObj* GetBase() { return m_pBase; }

private:
    template <class F>
    void ForEach(F f);

    cAnimeData* m_pAnimeData;
    cGameObj* m_pBase;
    cGameObj* m_pLabels;
    cGameObj* m_pCommon;
};

class cTitleMenu {
public:
    enum : s32 {
        kItemCount = 4,
        kResultNone = -1,
        kResultCancel = -10,
        kStartDelay = 5,
        kSlideFrames = 30,
        kSlideOutY = 720,
    };

    explicit cTitleMenu(cGlobalAccess* owner);
    ~cTitleMenu() { Release(); }
    cTitleMenu(const cTitleMenu&) = delete;
    cTitleMenu& operator=(const cTitleMenu&) = delete;

    // Loads "title_menu.bin" and builds the objects.
    void Create(cVant_Mgr* gameMgr);
    void Release();
    // Plays every picture and places the items; input follows after a delay of five updates.
    void Start();
    void Update();
    void Draw(Engine::IRenderer* renderer);

    // -1 nothing chosen, 0..3 the item, -10 cancel.
    s32 GetResult() const { return m_nResult; }
    void ClearResult();
    // Input back on where the menu stands.
    void Activate() { m_bInput = 1; }
    void SlideIn();
    void SlideOut();
    bool IsReady();

    s32 GetCursor() const { return m_nCursor; }
    bool IsInputEnabled() const { return m_bInput != 0; }
    s32 GetDelay() const { return m_nDelay; }
    cTitleMenuObj* GetItem(s32 i);

private:
    void UpdateInput();
    void LayoutItems();

    cAnimeData* m_pAnimeData;
    cGameObj* m_pObjA;
    cGameObj* m_pObjB;
    cTitleMenuObj* m_pItems;
    cGlobalAccess* m_pOwner;
    s32 m_nCursor;
    u8 m_bInput;
    s32 m_nResult;
    s32 m_nDelay;
};
