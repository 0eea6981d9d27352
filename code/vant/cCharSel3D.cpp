// The character selection's 3D previews (one engine scene and render target per player, the
// preview objects in the game manager's pool) and its drawing.
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cGameObj.h"
#include "Core/cGameObjMgr.h"
#include "GlobalAccess.h"
#include "vant/cCharSel.h"
#include "vant/cVant_Mgr.h"

using Engine::Math::Vector3D;

namespace {

constexpr s32 kPoolSlot = 1;
// Pattern 28 is played on anime 0, so hiding moves objects A and B off animes 1 and 2; the next
// ShowPreview names their own anime again.
enum : s16 { kAnimeScene = 0, kAnimePreviewA = 1, kAnimePreviewB = 2, kPatternHide = 28 };
enum : s32 { kObjA = 0, kObjB = 1, kObjC = 2, kObjD = 3, kObjE = 4 };
// Scenery of the preview stage, spawned once.
constexpr s16 kSceneryPatterns[] = {3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19, 20};
// Objects C, D and E: their first show, their later shows, and the show of characters 7 to 9.
constexpr s16 kFirstShow[3] = {1, 2, 21};
constexpr s16 kLaterShow[3] = {23, 24, 25};
constexpr s16 kCarShow[3] = {26, 26, 27};

const Vector3D kCharSel3DOrigin{0.0f, 0.0f, 0.0f};
const Vector3D kEye{9.0f, 4.0f, 29.0f};
const Vector3D kTarget{3.5f, 4.0f, 19.0f};
const Vector3D kLightOffset{80.0f, 140.0f, -80.0f};

bool IsCarCharacter(s32 c) { return c == 7 || c == 8 || c == 9; }

cGameObjMgr* RequirePool(cVant_Mgr* mgr) {
    cGameObjMgr* pool = mgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "ポインタがNULLです");
    return pool;
}

}  // namespace

// Needs m_nPlayers and m_pGameMgr set. Each pass makes the render target first, because Setup of
// the 3D scene takes it, and registers the view with the game manager last, once it is complete.
// The manager is handed a pointer into m_pViews, so the array must not move or be freed while the
// manager still uses it.
void cCharSel::CreateViews(Engine::IRenderer* renderer) {
    m_pViews = new (std::nothrow) cSceneView[size_t(m_nPlayers)];
    VANT_ASSERT(m_pViews != nullptr, "Vantシステムが構築できませんでした");
    // Every view is empty before the first is made, so that a stop half-way leaves nothing unset.
    for (s32 p = 0; p < m_nPlayers; ++p) m_pViews[p].Clear();
    const cPointI viewSize(kPreviewWidth, kPreviewHeight);
    const cPointF clip(1.0f, 128.0f);
    for (s32 p = 0; p < m_nPlayers; ++p) {
        cSceneView& view = m_pViews[p];
        view.m_pRenderTarget = renderer->CreateRenderTarget(kPreviewWidth, kPreviewHeight, 4);
        VANT_ASSERT(view.m_pRenderTarget != nullptr, "テクスチャー構築失敗");
        // Clear acts on the bound target, so the new texture is bound first; alpha 0 makes it
        // start fully transparent.
        renderer->SetRenderTarget(view.m_pRenderTarget);
        renderer->Clear(cArgbColor(0, 0, 0, 0));
        view.m_pScene3D = new (std::nothrow) cScene3D(m_pGameMgr->GetScreenScene(p), m_pOwner, m_pGameMgr);
        VANT_ASSERT(view.m_pScene3D != nullptr, "Vantシステムが構築できませんでした");
        view.m_pScene3D->Setup(view.m_pRenderTarget, &viewSize, &clip);
        view.m_pScene3D->SetParams(0.0f, 0.0f, 0.0f, 64.0f, 128.0f);
        m_pGameMgr->SetSceneView(p, &view);
    }
    // The loop leaves the last preview target bound; without this reset, later drawing would land
    // in that texture.
    renderer->ResetRenderTarget();
}

void cCharSel::SpawnScenery() {
    cGameObjMgr* pool = RequirePool(m_pGameMgr);
    for (s16 pattern : kSceneryPatterns) pool->Spawn(kPoolSlot, kAnimeScene, pattern, kCharSel3DOrigin);
}

// Preview objects are spawned on their first use and replayed afterwards, with -1 in m_nPreview
// telling the two cases apart. Objects A and B play pattern c + 1, so character 0 uses pattern 1
// and character 9 pattern 10. A negative c returns early and leaves whatever is showing.
void cCharSel::ShowPreview(s32 p, s32 c) {
    if (c < 0) return;
    cGameObjMgr* pool = RequirePool(m_pGameMgr);
    s32* objects = m_Player[p].m_nPreview;
    const s16 car = s16(c + 1);
    const s16 carAnime[2] = {kAnimePreviewA, kAnimePreviewB};
    for (s32 k = kObjA; k <= kObjB; ++k) {
        if (objects[k] < 0) {
            objects[k] = pool->SpawnOnScreen(s8(p), kPoolSlot, carAnime[k], car, kCharSel3DOrigin);
        } else {
            pool->PlayObject(objects[k], carAnime[k], car);
        }
    }
    for (s32 k = kObjC; k <= kObjE; ++k) {
        if (objects[k] < 0) {
            objects[k] = pool->SpawnOnScreen(s8(p), kPoolSlot, kAnimeScene, kFirstShow[k - kObjC], kCharSel3DOrigin);
        } else {
            // An object that already exists skips its first show: object C is spawned with pattern
            // 1 and gets pattern 23 on later calls.
            pool->PlayObject(objects[k], kAnimeScene, kLaterShow[k - kObjC]);
        }
    }
    // Has to follow the loop above, which guarantees the handles and would otherwise overwrite
    // these patterns. For character 8, object C ends on 26 instead of 1 or 23, and object E on 27.
    if (IsCarCharacter(c)) {
        for (s32 k = kObjC; k <= kObjE; ++k) pool->PlayObject(objects[k], kAnimeScene, kCarShow[k - kObjC]);
    }
}

// The handles are kept, so a later ShowPreview replays the hidden objects instead of spawning new
// ones. Objects not spawned yet are passed over.
void cCharSel::HideAll() {
    cGameObjMgr* pool = RequirePool(m_pGameMgr);
    for (s32 p = 0; p < m_nPlayers; ++p) {
        for (s32 k = kObjA; k <= kObjD; ++k) {
            if (m_Player[p].m_nPreview[k] >= 0) pool->PlayObject(m_Player[p].m_nPreview[k], kAnimeScene, kPatternHide);
        }
    }
}

void cCharSel::UpdatePreviews() {
    if (!m_pViews) return;
    for (s32 p = 0; p < m_nPlayers; ++p) m_pViews[p].m_pScene3D->Render();
}

// Prepares a frame that DrawPreviews later puts into the render targets: the scenes are begun,
// cameras and lights set, the pool advanced, and only then the actors registered, so that they are
// registered in this step's pose.
void cCharSel::Update3D(f32 step) {
    if (!IsActive() || IsEnd() || !m_pViews) return;
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    for (s32 stage = 0; stage < cScene3D::kStageCount; ++stage) renderer->SetStageState(stage, 2);
    UpdatePreviews();
    Vector3D eye = kEye;
    Vector3D target = kTarget;
    for (s32 p = 0; p < m_nPlayers; ++p) {
        // Player 1's preview is the mirror image of player 0's.
        if (p == 1) {
            // eye and target live outside the loop and are negated in place, which works because p
            // is 1 only once: eye x goes from 9 to -9, target x from 3.5 to -3.5.
            eye.x = -eye.x;
            target.x = -target.x;
        }
        Engine::IWorldScene* scene = m_pGameMgr->GetScreenScene(p);
        scene->SetClearColor(cArgbColor(0, 0, 0, 255), 1);
        Engine::ISceneCamera* camera = m_pViews[p].m_pScene3D->GetCamera();
        camera->LookAt(eye, target, 0);
        camera->Update();
        scene->SetDirectionalLight(Vector3D{0.0f, -5.0f, 0.0f}, Vector3D{0.2f, 0.2f, 0.1f});
        scene->SetLightColors(Vector3D{0.8f, 0.8f, 0.8f}, Vector3D{0.8f, 0.8f, 0.8f});
        // The offset is added after mirroring and is not mirrored itself, so the light stands at x
        // = 89 for player 0 and x = 71 for player 1.
        scene->SetLightView(eye + kLightOffset, target, 256, 1.0f, 500.0f, 0.5f, 0.5f, 0.0f);
    }
    // Both players' objects share this pool, so it is advanced once, between the two loops; inside
    // a per-player loop, two players would double its speed.
    RequirePool(m_pGameMgr)->Update(step);
    for (s32 p = 0; p < m_nPlayers; ++p) {
        cScene3D* scene3D = m_pViews[p].m_pScene3D;
        scene3D->ApplySettings();
        scene3D->Update();
        scene3D->GetScene()->SetFactors(0.8f, 1.0f);
        DrawPreviewActors(p);
    }
}

// Front and back objects are registered in the same Begin/End pair, and the toggle is switched
// before each group because it has to differ between them.
void cCharSel::DrawPreviewActors(s32 p) {
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    Engine::IWorldScene* scene = m_pGameMgr->GetScreenScene(p);
    cGameObjMgr* pool = RequirePool(m_pGameMgr);
    scene->BeginRegister(1);
    scene->SetPassToggleA(1);
    pool->Draw3DFront(renderer, p);
    scene->SetPassToggleA(0);
    pool->Draw3DBack(renderer, p);
    scene->EndRegister();
}

void cCharSel::DrawPreviews() {
    if (!IsActive() || IsEnd() || !m_pViews) return;
    for (s32 p = 0; p < m_nPlayers; ++p) m_pGameMgr->GetScreenScene(p)->Draw(0);
}

void cCharSel::Draw(Engine::IRenderer* renderer) {
    if (!IsActive() || IsEnd() || !m_pViews) return;
    renderer->SetBlendMode(1);
    // The fraction is dropped and the low byte kept: 127.9 gives 127, while a value of 256 would
    // wrap to 0.
    const u8 a = u8(s32(m_Fade.GetValue()) & 0xFF);
    for (s32 p = 0; p < m_nPlayers; ++p) {
        renderer->DrawSprite(Rect2D<f32>(f32(kPreviewWidth * p), f32(kPreviewTop), f32(kPreviewWidth), f32(kPreviewHeight)),
                             cArgbColor(255, 255, 255, a), Rect2D<f32>(0.0f, 0.0f, f32(kPreviewWidth), f32(kPreviewHeight)),
                             m_pViews[p].m_pRenderTarget, 0, cPointF(0.0f, 0.0f));
    }
    RequirePool(m_pGameMgr)->Draw2D(renderer);
    // Both bars are centred on x = 400, where the two previews meet: black covers 396 to 404, then
    // white 398 to 402 on top, leaving a black edge of 2 on either side.
    renderer->FillRect(Rect2D<f32>(396.0f, f32(kPreviewTop), 8.0f, f32(kPreviewHeight)), cArgbColor(0, 0, 0, a));
    renderer->FillRect(Rect2D<f32>(398.0f, f32(kPreviewTop), 4.0f, f32(kPreviewHeight)), cArgbColor(255, 255, 255, 255));
    for (s32 p = 0; p < m_nPlayers; ++p) m_pPanels[p].Draw(renderer);
    for (s32 k = 0; k < kCharacterCount; ++k) {
        // Portraits under a cursor are held back for the next loop, so that they and their cursors
        // lie over the neighbouring portraits. A character of -1 matches no k.
        if (k != m_Player[0].m_nCharacter && k != m_Player[1].m_nCharacter) m_pPortraits[k].Draw2D(renderer);
    }
    for (s32 p = 0; p < kPlayerMax; ++p) {
        const s32 c = m_Player[p].m_nCharacter;
        if (c < 0) continue;
        m_pPortraits[c].Draw2D(renderer);
        m_pCursors[p].Draw2D(renderer);
    }
}
