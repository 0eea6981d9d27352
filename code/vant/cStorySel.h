#pragma once
// The story selection of story mode: the seven stories in a row of cards (row A, anime 0) with
// their captions under them (row B, anime 1), the story in focus at the centre. Left and right
// move the focus, decide takes an unlocked story (a locked one only buzzes) and writes its
// index into the game manager at once, cancel leaves without a choice. Input stays live until
// the decided animations have ended. Player 0's pad only.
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

class cStorySel {
public:
    enum : s32 { kStateInput = 2, kStateCheck = 3, kStateEnd = 4 };

    cStorySel(cGlobalAccess* owner, s32 count);
    ~cStorySel() { Release(); }
    cStorySel(const cStorySel&) = delete;
    cStorySel& operator=(const cStorySel&) = delete;

    // Loads "StorySel.bin" and builds both rows (the renderer is not used).
    void Create(Engine::IRenderer* renderer);
    void Release();
    // Focus on story 0, not cancelled, input, every card back in place.
    void Start();
    void Update(f32 dt);
    void Draw(Engine::IRenderer* renderer);

    bool IsEnd() const { return m_nState == kStateEnd; }
    bool IsCancelled() const { return m_bCancelled != 0; }
    s32 GetState() const { return m_nState; }
    void SetState(s32 state) { m_nState = state; }
    s32 GetCursor() const { return m_nCursor; }
    cSelectObj* GetItemA(s32 i);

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
    // Both rows' item i plays the pattern of its row's anime (anime 2 for both when `same`).
    void PlayItem(s32 i, s16 pattern, bool same);

    s32 m_nState;
    cVant_Mgr* m_pGameMgr;
    cGlobalAccess* m_pOwner;
    s32 m_nCount;
    cAnimeData* m_pAnimeData;
    cSelectObj* m_pRowA;
    cSelectObj* m_pRowB;
    s32 m_nCursor;
    u8 m_bCancelled;
};
