#pragma once
// One item of a horizontal selection row (the story and course selections): an animated object
// bound to the row's anime data, placed by its index 300 units apart, slid sideways when the
// focus moves, playing the patterns its row asks for.
#include "Engine/Engine.h"

class cAnimeData;
class cGameObj;
class cVant_Mgr;

class cSelectObj {
public:
    enum : s32 { kSpacing = 300, kSlideFrames = 10 };

    cSelectObj() : m_pGameMgr(nullptr), m_pAnimeData(nullptr), m_pGameObj(nullptr) {}
    ~cSelectObj() { Release(); }
    cSelectObj(const cSelectObj&) = delete;
    cSelectObj& operator=(const cSelectObj&) = delete;

    // Creating the object twice is fatal.
    void Create(cVant_Mgr* gameMgr, cAnimeData* animeData);
    void Release();

    // Anime 0, pattern i + 1, placed at x = i × 300 at once.
    void SetIndex(s32 i);
    // The pattern given, placed at x = i × 300 at once.
    void SetAnime(s16 anime, s16 pattern, s32 i);
    // A 10-frame slide to x from where the object stands now.
    void MoveX(f32 x);
    void Update(f32 dt);
    void Draw(Engine::IRenderer* renderer);
    cGameObj* GetGameObj() { return m_pGameObj; }

private:
    void PlaceAt(s32 i);

    cVant_Mgr* m_pGameMgr;
    cAnimeData* m_pAnimeData;
    cGameObj* m_pGameObj;
};
