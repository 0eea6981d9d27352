#pragma once
// The race's pause menu: a body and two items ("back to the race", "quit the race"), each item
// a plate and its words, all played from anime 3 of the race display's anime file. It opens,
// lets player 0 move the cursor (the two items wrap), decide or cancel, and closes; the race
// scene reads the outcome once it is closed.
#include "Engine/Engine.h"

class cAnimeData;
class cGameObj;
class cVant_Mgr;

class cPauseMenu {
public:
    enum : s32 {
        kStateIdle = 0,
        kStateOpening = 1,
        kStateSelecting = 2,
        kStateDecided = 3,
        kStateClosed = 4,
    };
    enum : s32 { kItemResume = 1, kItemQuit = 2 };
    enum : s32 { kObjectCount = 5 };  // 0 the body, 1 and 2 the first item, 3 and 4 the second
    // Patterns of anime 3.
    enum : s16 {
        kAnime = 3,
        kPatBodyOpening = 0,
        kPatBodyOpen = 1,
        kPatResumePlate = 5,
        kPatResumeWords = 6,
        kPatQuitPlate = 8,
        kPatQuitWords = 9,
        kPatHighlighted = 11,
        kPatPlain = 12,
        kPatDecided = 13,
        kPatClosing = 14,
        kPatDecidedDone = 15,
    };

    // The five objects, owned by `owner` (their commands reach the game manager) and bound to the
    // display's anime data (borrowed).
    cPauseMenu(cVant_Mgr* owner, cAnimeData* animeData);
    ~cPauseMenu();
    cPauseMenu(const cPauseMenu&) = delete;
    cPauseMenu& operator=(const cPauseMenu&) = delete;

    void Create();
    void Release();

    // Opening with the cursor on the first item.
    void Open();
    // Steps the objects, then acts on the state.
    void Update(f32 step);
    // Closes with the cursor on the first item, from any state.
    void Hide() { Cancel(); }
    void Cancel();
    void Close();
    void Draw(Engine::IRenderer* renderer);

    s32 GetState() const { return m_nState; }
    void SetState(s32 state) { m_nState = state; }
    s32 GetCursor() const { return m_nCursor; }
    bool IsResumeChosen() const { return m_nState == kStateClosed && m_nCursor == kItemResume; }
    bool IsQuitChosen() const { return m_nState == kStateClosed && m_nCursor == kItemQuit; }
    cGameObj* GetObject(s32 i) const;

private:
    void Select();
    void Decide();
    void MoveCursor(s32 d);
    void PlayItem(s32 item, s16 pattern);

    cVant_Mgr* m_pOwner;
    cAnimeData* m_pAnimeData;
    cGameObj* m_pObjects[kObjectCount];
    s32 m_nState;
    s32 m_nCursor;
};
