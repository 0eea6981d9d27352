#pragma once
// The course selection of versus and course mode: the three courses in a row of cards, the
// course in focus at the centre. Left and right move the focus, decide takes an unlocked
// course (a locked one only buzzes) and writes it into the game manager at once, cancel leaves
// without a choice. Input stays live until the decided animations have ended. Player 0's pad
// only.
#include "Engine/Engine.h"

class cAnimeData;
class cGlobalAccess;
class cSelectObj;
class cVant_Mgr;

namespace RowSel {
template <class Sel>
void UpdateInput(Sel& sel);
template <class Sel>
void UpdateState(Sel& sel, s32& state);
}  // namespace RowSel

class cCauseSel {
public:
    enum : s32 { kStateInput = 2, kStateCheck = 3, kStateEnd = 4 };

    cCauseSel(cGlobalAccess* owner, s32 count);
    ~cCauseSel() { Release(); }
    cCauseSel(const cCauseSel&) = delete;
    cCauseSel& operator=(const cCauseSel&) = delete;

    // Loads "CauseSel.bin" and builds the row (the renderer is not used).
    void Create(Engine::IRenderer* renderer);
    void Release();
    // Focus on course 0, not cancelled, input, every card back in place.
    void Start();
    void Update(f32 dt);
    void Draw(Engine::IRenderer* renderer);

    bool IsEnd() const { return m_nState == kStateEnd; }
    bool IsCancelled() const { return m_bCancelled != 0; }
    s32 GetState() const { return m_nState; }
    void SetState(s32 state) { m_nState = state; }
    s32 GetCursor() const { return m_nCursor; }
    cSelectObj* GetItem(s32 i);

private:
    template <class Sel>
    friend void RowSel::UpdateInput(Sel& sel);
    template <class Sel>
    friend void RowSel::UpdateState(Sel& sel, s32& state);

    void Layout();
    void UpdateState();
    void UpdateInput();
    void MoveCursor(s32 step);
    void Decide();
    void Cancel();
    bool IsOutDone();
    void CheckResult();
    void OnInputEnd() {}

    s32 m_nState;
    cVant_Mgr* m_pGameMgr;
    cGlobalAccess* m_pOwner;
    s32 m_nCount;
    cAnimeData* m_pAnimeData;
    cSelectObj* m_pItems;
    s32 m_nCursor;
    u8 m_bCancelled;
};
