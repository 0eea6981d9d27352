/*
 * Drives one animated object for a selection row; Create must come first, because the moving,
 * updating and drawing calls go straight to that object.
 */
#include "vant/cSelectObj.h"

#include <new>

#include "Core/Assert.h"
#include "Core/cGameObj.h"

void cSelectObj::Create(cVant_Mgr* gameMgr, cAnimeData* animeData) {
    m_pGameMgr = gameMgr;
    m_pAnimeData = animeData;
    VANT_ASSERT(m_pGameObj == nullptr, "m_pGameObj 既に実態があります");
    m_pGameObj = new (std::nothrow) cGameObj;
    VANT_ASSERT(m_pGameObj != nullptr, "アニメオブジェクトが作成できませんでした");
    m_pGameObj->Reset(m_pGameMgr, nullptr);
    m_pGameObj->SetAnimeData(m_pAnimeData);
}

void cSelectObj::Release() {
    delete m_pGameObj;
    // Null again, so a later Create passes its check.
    m_pGameObj = nullptr;
}

// Patterns count from 1: index 2 shows pattern 3 at x = 600.
void cSelectObj::SetIndex(s32 i) { SetAnime(0, s16(i + 1), i); }

void cSelectObj::SetAnime(s16 anime, s16 pattern, s32 i) {
    m_pGameObj->Play(anime, pattern);
    PlaceAt(i);
}

// A duration of 0 makes this a jump.
void cSelectObj::PlaceAt(s32 i) { m_pGameObj->MoveX(kEaseLinear, f32(i * kSpacing), 0.0f); }

void cSelectObj::MoveX(f32 x) { m_pGameObj->MoveX(kEaseQuadOut, x, f32(kSlideFrames)); }

void cSelectObj::Update(f32 dt) { m_pGameObj->Update(dt); }

void cSelectObj::Draw(Engine::IRenderer* renderer) { m_pGameObj->Draw2D(renderer); }
