// How a race session shows its view: the registration of what the view shows at the end of a
// race frame, the engine scene drawn into the view's render target, the lens flares, and the
// render target put onto the screen with the speed zoom blur and the focus lines.
#include <cmath>

#include "Application.h"
#include "Core/cFocusLines.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cChkStation.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

// Two separate sets share this enum: kinds 0 to 3 are compared with GetViewKind, while 5, 7 and 12
// are camera modes compared with m_nMode.
enum : s32 {
    kViewWhole = 0,
    kViewSideBySide = 1,
    kViewStacked = 2,
    kViewInset = 3,
    kCameraPath = 5,
    kCameraFixed = 7,
    kCameraTimedEvent = 12,
};
// Both ramps are linear and are cut at kBlurMax: the blur starts at 50 and reaches 0.9 at 149 (50
// + 0.9 × 110), the focus lines start at 80 and reach 0.9 at 188.
constexpr f32 kBlurFrom = 50.0f;
constexpr f32 kBlurRange = 110.0f;
constexpr f32 kFocusFrom = 80.0f;
constexpr f32 kFocusRange = 120.0f;
constexpr f32 kBlurMax = 0.9f;

Engine::IRenderer* Renderer() { return cGlobalAccess::GetApp()->GetRenderer(); }

f32 Limited(f32 v) { return v > kBlurMax ? kBlurMax : (v < 0.0f ? 0.0f : v); }

}  // namespace

// Turns a speed into the numbers ComposeView draws with. At kmh 105 the ramp gives a = 0.5, so
// step is 2.5, layers is 3 (50 / 13 cut to whole) and alpha is 16.
cZoomBlur cZoomBlur::Of(f32 speed, bool hasTrains, s32 cameraMode, bool blur) {
    cZoomBlur out;
    const f32 kmh = speed * 60.0f / 1.11f;
    f32 a = hasTrains ? (kmh - kBlurFrom) / kBlurRange : 0.0f;
    // The step is taken before the limit, so it keeps growing after the layer count has stopped:
    // at kmh 215 it is 7.5. Below 50 it is negative, which does no harm because layers is then 0
    // and the two are multiplied.
    out.step = a * 5.0f;
    a = Limited(a);
    if (cameraMode == kCameraTimedEvent) a *= 0.5f;
    // With blur off, layers and alpha become 0 as well, but the focus value below does not depend
    // on this switch.
    if (!blur) a = 0.0f;
    out.amount = a;
    // The limit of 0.9 means at most 6 layers with alpha 28; the halved camera mode stops at 3
    // layers with alpha 14.
    out.layers = s32(a * 100.0f / 13.0f);
    out.alpha = s32(a * 32.0f);
    f32 f = hasTrains ? Limited((kmh - kFocusFrom) / kFocusRange) : 0.0f;
    if (cameraMode == kCameraTimedEvent) f *= 0.5f;
    out.focus = f;
    return out;
}

void cVant_Game::Draw3D() {
    if (!m_bSkipDraw) {
        m_pScene3D->GetScene()->Draw(0);
    }
}

// Everything the view shows is registered between BeginRegister and EndRegister. The skip test
// comes before the pair, so a skipped frame never leaves a registration open.
void cVant_Game::RegisterDraw() {
    if (m_bSkipDraw) {
        return;
    }
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    Engine::IRenderer* renderer = Renderer();
    cGameObjMgr* pool = m_pMgr->GetGameObjMgr();
    scene->BeginRegister(1);
    scene->SetPassToggleA(1);
    if (pool) pool->Draw3DFront(renderer, m_nView);
    scene->SetPassToggleA(0);
    renderer->SetBlendMode(1);
    renderer->SetRenderStateD(1);
    renderer->SetRenderStateB(1);
    renderer->SetRenderStateC(1);
    RegisterSnow();
    scene->SelectPass(2, 0, 0.0f);
    const cCameraState* camera = m_pCameraState;
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        // Each train's cars go into pass (2, 2) and its lamp trails into (2, 0) with toggle B set.
        // The pass is selected again on every turn because the turn before ends in (2, 0).
        scene->SelectPass(2, 2, 0.0f);
        m_pTrains[i].Draw(m_nView, camera->m_Eye);
        scene->SelectPass(2, 0, 0.0f);
        scene->SetPassToggleB(1);
        m_pTrains[i].DrawTailLampTrails(m_nView, camera->m_Eye, camera->m_Angle);
        scene->SetPassToggleB(0);
    }
    // The states are set again here, so the rails and the back objects do not depend on what the
    // train draws left behind.
    renderer->SetBlendMode(1);
    renderer->SetRenderStateA(0);
    renderer->SetRenderStateD(1);
    renderer->SetRenderStateB(1);
    renderer->SetRenderStateC(1);
    scene->SelectPass(2, 3, 0.0f);
    if (pool) pool->Draw3DBack(renderer, m_nView);
    if (m_pRailPool) m_pRailPool->Render();
    scene->EndRegister();
}

// The flares go straight into the view's render target, on top of the scene already there. The
// test for no trains comes before SetRenderTarget, so the set and the reset stay paired.
void cVant_Game::DrawFlares() {
    if (m_nTrainCount <= 0) {
        return;
    }
    Engine::IRenderer* renderer = Renderer();
    renderer->SetRenderTarget(m_pScene3D->GetRenderTarget());
    const cCameraState* camera = m_pCameraState;
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        const cTrainState* state = m_pMgr->GetTrainState(i);
        if (state->TestFlag(kTrainFlagOut)) continue;
        m_pTrains[i].DrawHeadLightFlares(m_pScene3D, camera->m_Eye, camera->m_Angle, renderer);
        if (state->m_TailLampLevel.GetValue() > 0.0f) {
            m_pTrains[i].DrawTailLampFlares(m_pScene3D, camera->m_Eye, camera->m_Angle, renderer);
        }
    }
    renderer->ResetRenderTarget();
}

// A view kind the game does not know shows the whole view, as kind 0 does.
void cVant_Game::GetViewRect(Rect2D<f32>* out) const {
    cPointI size;
    // Each kind only places the rectangle; its width and height are the scene's view size
    // throughout.
    m_pScene3D->GetViewSize(&size);
    const s32 w = size.x;
    const s32 h = size.y;
    const s32 v = m_nView;
    switch (m_pMgr->GetViewKind(m_nView)) {
        case kViewSideBySide: out->Set(f32(v * w / 2), 0.0f, f32(w), f32(h)); break;
        case kViewStacked: out->Set(0.0f, f32(v * h), f32(w), f32(h)); break;
        case kViewInset: out->Set(f32(1280 - w / 4 - 20), 20.0f, f32(w), f32(h)); break;
        default: out->Set(0.0f, 0.0f, f32(w), f32(h)); break;
    }
}

void cVant_Game::DrawView(Engine::ITexture* target) {
    Engine::IRenderer* renderer = Renderer();
    Rect2D<f32> dst;
    cPointI source;
    if (target) {
        // With a target, source and destination both take the target's size, so the picture is
        // copied at its own scale apart from the zoom.
        source = target->GetSize();
        dst.Set(0.0f, 0.0f, f32(source.x), f32(source.y));
    } else {
        GetViewRect(&dst);
        m_pScene3D->GetViewSize(&source);
    }
    if (m_pMgr->GetViewKind(m_nView) == kViewInset) {
        // The frame is one pixel wider on each side: x 100 and width 200 become 99 and 202. It is
        // filled before the picture, which then covers all but the border.
        renderer->FillRect(Rect2D<f32>(dst.x - 1.0f, dst.y - 1.0f, dst.w + 2.0f, dst.h + 2.0f),
                           cArgbColor(255, 255, 255, 128));
    }
    if (target) renderer->SetRenderTarget(target);
    ComposeView(m_nView, dst, Rect2D<f32>(0.0f, 0.0f, f32(source.x), f32(source.y)), m_pScene3D->GetRenderTarget(),
                ViewSpeed(), 1, 0);
    if (target) renderer->ResetRenderTarget();
}

// The speed the view's blur shows: its train's speed times the train's factor times car 0's
// speed multiplier.
f32 cVant_Game::ViewSpeed() const {
    // A view without a train of its own gets speed 0, and so no zoom or focus lines; the test also
    // keeps the train index in range.
    if (m_nView >= m_nTrainCount) {
        return 0.0f;
    }
    cTrainState* state = m_pMgr->GetTrainState(m_nView);
    return state->m_Speed * state->m_SpeedFactor * state->GetCarState(0)->GetFactor();
}

void cVant_Game::ComposeView(u8 view, Rect2D<f32> dst, Rect2D<f32> src, Engine::ITexture* picture, f32 speed, u8 blur,
                             u8 mode2) {
    Engine::IRenderer* renderer = Renderer();
    renderer->SetBlendMode(1);
    const s32 mode = m_pMgr->GetCameraState(view)->m_nMode;
    const cArgbColor white(255, 255, 255, 255);
    auto draw = [&](const Rect2D<f32>& from, cArgbColor color) {
        if (mode2) {
            renderer->DrawSpriteEx(dst, color, from, picture, 0, cPointF(0.0f, 0.0f));
        } else {
            renderer->DrawSprite(dst, color, from, picture, 0, cPointF(0.0f, 0.0f));
        }
    };
    // These two camera modes get the plain picture and leave before the focus lines too.
    if (mode == kCameraPath || mode == kCameraFixed) {
        renderer->DrawSprite(dst, white, src, picture, 0, cPointF(0.0f, 0.0f));
        return;
    }
    const cZoomBlur zoom = cZoomBlur::Of(speed, m_nTrainCount > 0, mode, blur != 0);
    // Cuts the same margin off all four sides. Stretched over the same dst, a smaller source looks
    // larger: 15 off 1280 × 720 leaves 1250 × 690.
    auto shrunk = [&](f32 by) { return Rect2D<f32>(src.x + by, src.y + by, src.w - 2.0f * by, src.h - 2.0f * by); };
    // The opaque base is the most enlarged picture, and the faint layers go over it from the whole
    // picture inward. At kmh 105 the base is cut by 7.5 and the layers by 0, 2.5 and 5. With no
    // layers the base is the whole picture.
    draw(shrunk(f32(zoom.layers) * zoom.step), white);
    if (blur && zoom.amount > 0.0f) {
        const cArgbColor faint(255, 255, 255, u8(zoom.alpha));
        for (s32 i = 0; i < zoom.layers; ++i) {
            draw(shrunk(f32(i) * zoom.step), faint);
        }
    }
    // The lines are drawn last so that they lie over the blur, and they can appear even when blur
    // is off.
    if (zoom.focus > 0.0f && m_pFocusLines) {
        m_pFocusLines->Draw(zoom.focus, dst);
    }
}

void cVant_Game::DrawStationCaption() {
    if (m_pStationDisp) {
        m_pStationDisp[0].Draw();
    }
}
