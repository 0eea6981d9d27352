/*
 * Plays a title card as a chain of states that Update advances by at most one step per call.
 * SetState stores the new state and runs its entry action through Enter, which requests the
 * picture or starts a fade; Update then only watches for the loader or the fade to finish. The
 * fades belong to the global access and are shared with the rest of the program, while the picture
 * is held by the card until Release.
 */
#include "Core/cSeasonCard.h"

#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "Core/cScene3D.h"
#include "GlobalAccess.h"

namespace {

constexpr s32 kSeasonCardFadeFrames = 30;
constexpr s32 kSeasonCardBlendAlpha = 1;
constexpr s32 kSeason = 0;

CApplication* RequireSeasonCardApp() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr, "ポインタがNULLです");
    return app;
}

}  // namespace

cSeasonCard::cSeasonCard(void* owner, cScene3D* view)
    : m_pOwner(owner), m_pScene3D(view), m_pPicture(nullptr), m_nState(kStateNone), m_nFlag(0) {}

cSeasonCard::~cSeasonCard() { Release(); }

void cSeasonCard::SetState(s32 state) {
    if (state == m_nState) return;
    // Stored before Enter, because Enter may call SetState itself: for state 1 the nested call
    // sets 2, and nothing writes 1 back afterwards.
    m_nState = state;
    Enter(state);
}

void cSeasonCard::Enter(s32 state) {
    const cArgbColor black(0, 0, 0, 255);
    switch (state) {
        case kStateLoad: {
            char name[32];
            // Season 0 gives "Sceason00.BMP"; the resource must carry exactly this spelling.
            std::snprintf(name, sizeof name, "Sceason%02d.BMP", kSeason);
            cRenderParam param;
            param.SetKind(1);
            param.SetColor(cArgbColor(0u));
            CResourceManager* loader = RequireSeasonCardApp()->GetResourceManager();
            VANT_ASSERT(loader != nullptr, "ポインタがNULLです");
            // The request is given the address of m_pPicture for its result, so the card has to
            // stay alive until the load is over.
            loader->Push(new cResRequest("Texture", name, param, &m_pPicture));
            SetState(kStateWaitLoad);
            break;
        }
        case kStateFadeIn:
            cGlobalAccess::FadeIn(kSeasonCardFadeFrames, m_nFlag ? cArgbColor(255, 255, 255, 255) : black);
            break;
        case kStateFadeOut:
            cGlobalAccess::FadeOut(kSeasonCardFadeFrames, black);
            break;
        case kStateDone:
            // The screen is black when the fade-out ends, and the picture is no longer drawn in
            // this state, so this fade uncovers what lies behind the card.
            cGlobalAccess::FadeIn(kSeasonCardFadeFrames, black);
            break;
        default:
            break;
    }
}

void cSeasonCard::Update() {
    switch (m_nState) {
        case kStateWaitLoad: {
            CResourceManager* loader = RequireSeasonCardApp()->GetResourceManager();
            VANT_ASSERT(loader != nullptr, "ポインタがNULLです");
            // This waits for the whole loader, so other pending requests hold the card back too.
            if (loader->IsBusy() == 0) SetState(kStateFadeIn);
            break;
        }
        case kStateFadeIn:
            if (cGlobalAccess::IsFading() == 0) SetState(kStateShown);
            break;
        case kStateShown:
            // The shown state lasts a single update before the fade-out begins.
            SetState(kStateFadeOut);
            break;
        case kStateFadeOut:
            if (cGlobalAccess::IsFading() == 0) SetState(kStateDone);
            break;
        default:
            break;
    }
}

void cSeasonCard::Draw() {
    // The range test depends on the enum keeping fade-in, shown and fade-out next to each other in
    // this order.
    if (m_nState < kStateFadeIn || m_nState > kStateFadeOut) return;
    Engine::IRenderer* renderer = RequireSeasonCardApp()->GetRenderer();
    renderer->SetBlendMode(kSeasonCardBlendAlpha);
    const Rect2D<f32> screen(0.0f, 0.0f, 1280.0f, 720.0f);
    renderer->DrawSprite(screen, cArgbColor(255, 255, 255, 255), screen, cResRequest::Loaded(m_pPicture), 0,
                         cPointF(0.0f, 0.0f));
}

void cSeasonCard::Draw3D() {
    // A view is needed only here; a card that never calls this can be built with null.
    VANT_ASSERT(m_pScene3D != nullptr, "シーンがありません");
    m_pScene3D->GetScene()->Draw(0);
}

void cSeasonCard::Release() {
    if (Engine::ITexture* picture = cResRequest::Loaded(m_pPicture)) {
        picture->Release();
        m_pPicture = nullptr;
    }
}
