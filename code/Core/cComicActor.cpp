/*
 * Moves, fades and draws up the panels of a comic script and the 2D camera they share. Setters
 * only load tweens; the Update methods advance them by the frame step, and the getters read the
 * current values, so a change shows after the next update. An actor's texture is either borrowed
 * from the script or its own render target, and ACTOR_FLG_SURFACE alone records which. GetDestRect
 * combines an actor's tweens with its camera's zoom and pan, so SetCamera has to come before it.
 */
#include "Core/cComicActor.h"

#include <cstdlib>

#include "Core/Assert.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cScene3D.h"
#include "ValueHelpers.h"
#include "vant/cVant_Mgr.h"

// Camera ------------------------------------------------------------------------------------

cComicCamera::cComicCamera() : m_Color(255, 255, 255, 255), m_FadePriority(-1), m_bWait(0) { Reset(); }

void cComicCamera::Reset() {
    m_Pos.Start(kEaseLinear, 0.0f, 0.0f, 0.0f, 0.0f);
    m_Target.Start(kEaseLinear, 0.0f, 0.0f, 0.0f, 0.0f);
    m_Zoom.Start(kEaseLinear, 1.0f, 0.0f);
    m_Pan.Reset();
    m_Color = cArgbColor(255, 255, 255, 255);
    m_FadePriority = -1;
    // Priority 0 gets through because the line above has just stored -1; from here on the stored
    // priority is 0.
    FadeTo(kEaseLinear, 255.0f, 0.0f, 0);
    StartWait(0.0f);
    // StartWait has just raised the flag. Clearing it last leaves the camera idle, so the next
    // StartWait can load its own time.
    m_bWait = 0;
}

void cComicCamera::FadeTo(s32 type, f32 alpha, f32 time, s32 priority) {
    // With 2 stored, a request of 1 is dropped and another 2 replaces the fade. A request of -1
    // passes and stores -1, which opens the way for the next fade of any priority.
    if (priority >= 0 && m_FadePriority > priority) return;
    m_FadePriority = priority;
    m_Fade.Start(type, alpha, time);
}

void cComicCamera::StartWait(f32 frames) {
    if (m_bWait) return;  // a running wait keeps its time
    m_bWait = 1;
    // Runs from 0 to `frames` in `frames` units of time, so the value equals the time waited.
    m_WaitTween.Set(kEaseLinear, 0.0f, frames, frames);
}

// Asking has a side effect: the first true answer also ends the wait and lets StartWait work
// again.
bool cComicCamera::IsWaitDone() {
    if (!m_WaitTween.IsDone()) return false;
    m_bWait = 0;
    return true;
}

void cComicCamera::Update(f32 dt) {
    m_Pos.Update(dt);
    m_Target.Update(dt);
}

void cComicCamera::UpdateFade(f32 dt) {
    m_Fade.Update(dt);
    // The cast to u8 keeps just the low byte, so fade values have to stay within 0..255; 256 would
    // turn into 0.
    m_Color.a = u8(ClampToInt<s32>(m_Fade.GetValue()));
}

// Actor -------------------------------------------------------------------------------------

cComicActor::cComicActor()
    : m_pCamera(nullptr),
      m_Flag(0),
      m_pTexture(nullptr),
      m_Size(0, 0),
      m_SrcPos(0, 0),
      m_Color(255, 255, 255, 255),
      m_bBlur(0),
      m_ViewRect(0.0f, 0.0f, 0.0f, 0.0f) {
    // The flags and the texture pointer must already be cleared by the initialisers, because Reset
    // begins with ReleaseSurface, which reads both.
    Reset();
}

void cComicActor::Reset() {
    // Comes before the flags are cleared: without ACTOR_FLG_SURFACE the own render target would no
    // longer be recognised and would never be given back.
    ReleaseSurface();
    m_Flag = 0;
    m_pCamera = nullptr;
    m_pTexture = nullptr;
    m_Pos.Start(kEaseLinear, 0.0f, 0.0f, 0.0f);
    m_Size = cPointI(0, 0);
    m_SrcPos = cPointI(0, 0);
    m_SizeTween.Start(kEaseLinear, 0.0f, 0.0f, 0.0f);
    m_Color = cArgbColor(255, 255, 255, 255);
    m_Alpha.Set(kEaseLinear, 255.0f, 255.0f, 0.0f);
    m_Angle.Jump(0.0f);
    m_bBlur = 0;
    m_BlurSpeed.Jump(0.0f);
    m_ViewRect.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

void cComicActor::RotateTo(s32 type, f32 degrees, f32 time) {
    // Angles are held in 65536 steps per turn: 90 degrees becomes 16384. A value above 360 is not
    // wrapped, so 720 gives two full turns.
    m_Angle.Start(type, f32(ClampToInt<s32>(f64(degrees) * 65536.0 / 360.0)), time);
}

void cComicActor::CreateSurface(Engine::IRenderer* renderer, s32 w, s32 h) {
    if (TestFlag(ACTOR_FLG_SURFACE) && m_Size == cPointI(w, h)) return;
    if (m_pTexture) ReleaseSurface();
    m_SrcPos = cPointI(0, 0);
    // Sets the pixel size of the target and source rectangle only; the size on the screen still
    // comes from m_SizeTween.
    m_Size = cPointI(w, h);
    m_pTexture = renderer->CreateRenderTarget(w, h, 4);
    VANT_ASSERT(m_pTexture != nullptr, "構築失敗");
    SetFlag(ACTOR_FLG_SURFACE, 1);
}

void cComicActor::SetSprite(Engine::ITexture* texture, const SPRITE_INFO* sprite) {
    // Must precede the new pointer, or an own render target would be lost and the borrowed texture
    // taken for it.
    ReleaseSurface();
    m_pTexture = texture;
    const s32 x = ClampToInt<s32>(sprite->m_fX);
    const s32 y = ClampToInt<s32>(sprite->m_fY);
    m_SrcPos = cPointI(x < 0 ? 0 : x, y < 0 ? 0 : y);
    // A picture the loader has not delivered has no size to stand in for a negative one.
    const cPointI picture = texture ? texture->GetImageSize() : cPointI(0, 0);
    const s32 w = sprite->m_fW < 0.0f ? picture.x : ClampToInt<s32>(sprite->m_fW);
    const s32 h = sprite->m_fH < 0.0f ? picture.y : ClampToInt<s32>(sprite->m_fH);
    m_Size = cPointI(w, h);
    // Time 0 shows the sprite at its own size; a later SizeTo stretches it without changing the
    // source rectangle.
    m_SizeTween.Start(kEaseLinear, f32(w), f32(h), 0.0f);
}

void cComicActor::ReleaseSurface() {
    SetFlag(ACTOR_FLG_SHAKE, 0);
    // A borrowed texture stays in place and is not released here.
    if (!TestFlag(ACTOR_FLG_SURFACE)) return;
    if (m_pTexture) m_pTexture->Release();
    m_pTexture = nullptr;
    SetFlag(ACTOR_FLG_SURFACE, 0);
}

void cComicActor::Update(f32 dt) {
    m_Pos.Update(dt);
    m_SizeTween.Update(dt);
    m_Angle.Update(dt);
    m_Alpha.Update(dt);
    m_Color.a = u8(ClampToInt<s32>(m_Alpha.GetValue()));
    m_BlurSpeed.Update(dt);
}

// For a 320x360 panel and a 1280x720 view the ratios are 4 and 2; the smaller gives 640x720,
// placed at (320, 0). The panel size must not be zero, since both sides divide.
void cComicActor::FitViewRect(f32 viewW, f32 viewH) {
    // In double, so that whole proportions give whole rectangles.
    const f64 sx = f64(viewW) / f64(m_Size.x);
    const f64 sy = f64(viewH) / f64(m_Size.y);
    const f64 s = sy < sx ? sy : sx;
    f64 w = f64(m_Size.x) * s;
    f64 h = f64(m_Size.y) * s;
    if (w > viewW) w = viewW;
    if (h > viewH) h = viewH;
    m_ViewRect.Set(f32((viewW - w) / 2.0), f32((viewH - h) / 2.0), f32(w), f32(h));
}

void cComicActor::RenderView(cVant_Mgr* gameMgr, Engine::IRenderer* renderer) {
    VANT_ASSERT(m_pTexture != nullptr, "テクスチャーがありません");
    renderer->SetRenderTarget(m_pTexture);
    renderer->Clear(cArgbColor(0u));
    Engine::ITexture* view = gameMgr->GetSceneView(0)->m_pRenderTarget;
    VANT_ASSERT(view != nullptr, "テクスチャーがありません");
    const cPointI viewSize = view->GetImageSize();
    // Worked out anew at each call, so a changed panel or view size is followed.
    FitViewRect(f32(viewSize.x), f32(viewSize.y));
    const Rect2D<f32> panel(0.0f, 0.0f, f32(m_Size.x), f32(m_Size.y));
    renderer->FillRect(panel, cArgbColor(0, 0, 0, 255));
    cComicRaceQuery::Get()->ComposeView(gameMgr, panel, m_ViewRect, view, m_BlurSpeed.GetValue(), m_bBlur,
                                        TestFlag(ACTOR_FLG_ALTDRAW) ? 1 : 0);
    renderer->ResetRenderTarget();
}

Rect2D<f32>* cComicActor::GetDestRect(Rect2D<f32>* out) const {
    VANT_ASSERT(m_pCamera != nullptr, "ポインタがNULLです");
    f32 jx = 0.0f;
    f32 jy = 0.0f;
    // Each call draws new offsets of -3 to 2 per axis, later scaled by the zoom. Two calls in one
    // frame therefore give different rectangles.
    if (TestFlag(ACTOR_FLG_SHAKE)) {
        jx = f32(std::rand() % 6) - 3.0f;
        jy = f32(std::rand() % 6) - 3.0f;
    }
    const f32 z = m_pCamera->GetZoom();
    const f32 sw = m_SizeTween.GetX();
    const f32 sh = m_SizeTween.GetY();
    // The position is the panel's centre, measured from the screen centre. With zoom 2, x 100, pan
    // 20 and width 200, the left edge is 2 * (100 - 20 - 100) + 640 = 600 and the width 400.
    out->Set(z * (m_Pos.GetX() - m_pCamera->GetPanX() - sw / 2.0f + jx) + f32(kScreenCentreX),
             z * (m_Pos.GetY() - m_pCamera->GetPanY() - sh / 2.0f + jy) + f32(kScreenCentreY), sw * z, sh * z);
    return out;
}

Rect2D<f32>* cComicActor::GetSourceRect(Rect2D<f32>* out) const {
    out->Set(f32(m_SrcPos.x), f32(m_SrcPos.y), f32(m_Size.x), f32(m_Size.y));
    return out;
}
