// One player's panel of the character selection: four pictures of the character under the
// cursor (objects 1 to 4), each in the first or the second look.
#include <new>

#include "Core/Assert.h"
#include "Core/cGameObj.h"
#include "vant/cCharSel.h"

namespace {

// The anime each object plays in the first and the second look.
constexpr s16 kAnimeOf[cCharSelPanel::kObjectCount][2] = {{0, 6}, {1, 7}, {5, 8}, {2, 2}};
constexpr s16 kPatternFirstCharacter = 3;
constexpr s16 kPatternOutro = 13;
constexpr s16 kPatternOutroDone = 14;

// Objects by number (1..4) in the order they are played in and drawn in.
constexpr s32 kStartOrder[cCharSelPanel::kObjectCount] = {3, 1, 2, 4};
constexpr s32 kCharacterOrder[cCharSelPanel::kObjectCount] = {1, 2, 3, 4};

}  // namespace

void cCharSelPanel::Create(cVant_Mgr* gameMgr, cAnimeData* animeData) {
    VANT_ASSERT(animeData != nullptr, "元データがありません");
    m_pAnimeData = animeData;
    for (cGameObj*& object : m_pObjects) {
        object = new (std::nothrow) cGameObj;
        VANT_ASSERT(object != nullptr, "構築失敗");
        object->Reset(gameMgr, nullptr);
        object->SetAnimeData(m_pAnimeData);
    }
}

void cCharSelPanel::Release() {
    for (cGameObj*& object : m_pObjects) {
        delete object;
        object = nullptr;
    }
}

cGameObj* cCharSelPanel::GetObject(s32 n) {
    VANT_ASSERT(n >= 1 && n <= kObjectCount && m_pObjects[n - 1] != nullptr, "パラメーターが異常です");
    return m_pObjects[n - 1];
}

void cCharSelPanel::PlayAll(const s32* order, s16 pattern, s32 variant) {
    for (s32 k = 0; k < kObjectCount; ++k) {
        const s32 n = order[k];
        GetObject(n)->Play(kAnimeOf[n - 1][variant], pattern);
    }
}

void cCharSelPanel::Start(s32 p) {
    VANT_ASSERT(p >= 0 && p <= 1, "パラメーターが異常です");
    m_nVariant = 0;
    PlayAll(kStartOrder, s16(p), 0);
}

void cCharSelPanel::SetCharacter(s32 c) {
    m_nCharacter = c;
    if (c >= 0) PlayAll(kCharacterOrder, s16(c + kPatternFirstCharacter), m_nVariant);
}

void cCharSelPanel::StartOutro() { PlayAll(kStartOrder, kPatternOutro, m_nVariant); }

bool cCharSelPanel::IsOutroDone() { return GetObject(1)->IsAnime(kAnimeOf[0][m_nVariant], kPatternOutroDone); }

void cCharSelPanel::Update(f32 step) {
    for (cGameObj* object : m_pObjects) {
        if (object) object->Update(step);
    }
}

void cCharSelPanel::Draw(Engine::IRenderer* renderer) {
    for (s32 n : kStartOrder) {
        if (m_pObjects[n - 1]) m_pObjects[n - 1]->Draw2D(renderer);
    }
}
