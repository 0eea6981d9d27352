/*
 * Gives the battle's windows a common picture-and-panel scheme and fills in the status window and
 * the one-line preview on top of it. Content is rendered into a window's own texture between
 * BeginRedraw and EndRedraw, and Draw then only scales and fades that finished picture. Open
 * starts the animation, Update advances it and clears the visible flag once a close has run out,
 * so Update has to keep running while a window closes. The font is shared state: a redraw has to
 * leave it and the render target as the rest of the frame expects them.
 */
#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Rpg/RpgText.h"
#include "Rpg/cRpgBtlWnd.h"
#include "Rpg/cRpgMgr.h"

namespace {

constexpr s32 kBtlWndPushed = 2;  // pushed this frame
// The status window's texts are drawn at this size so that they fit its fixed places: a name of
// five wide characters in the 100 pixels before "SP", the hit points in the 15 pixels above the
// gauge. The application font is shared, so its own size is put back after each redraw.
constexpr s32 kStatusTextSize = 16;
const cArgbColor kBtlWndWhite(255, 255, 255, 255);
const cArgbColor kBtlWndBlack(0, 0, 0, 255);
const cArgbColor kTransparent(0, 0, 0, 0);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base

cRpgBtlWndBase::cRpgBtlWndBase(cVant_Mgr* gameManager, cRpgMgr* battleManager)
    : m_pGameMgr(gameManager), m_pBtlMgr(battleManager), m_pTexture(nullptr), m_nFlags(0), m_Rect(-5, -5, 10, 10) {}

// The derived destructors have already run their own Release by now. This second call finds a null
// pointer and does nothing; it is qualified because only the base part of the object still exists
// here.
cRpgBtlWndBase::~cRpgBtlWndBase() { cRpgBtlWndBase::Release(); }

Engine::IRenderer* cRpgBtlWndBase::Renderer() {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetRenderer() != nullptr, "レンダラーがありません");
    return app->GetRenderer();
}

u32 cRpgBtlWndBase::PushedButtons() { return cGlobalAccess::GetButtonBits(kBtlWndPushed, 0); }

void cRpgBtlWndBase::Create(s32 x, s32 y, s32 width, s32 height) {
    m_Rect.Set(x, y, width, height);
    m_OpenTween.Reset();
    m_pTexture = Renderer()->CreateRenderTarget(width, height, 4);
    VANT_ASSERT(m_pTexture != nullptr, "テクスチャー構築失敗");
}

void cRpgBtlWndBase::Release() {
    if (m_pTexture) m_pTexture->Release();
    m_pTexture = nullptr;
}

void cRpgBtlWndBase::Update(f32 dt) {
    m_OpenTween.Update(dt);
    // The flag falls only when the closing animation has reached 0, so the shrinking window stays
    // visible until then and IsClosed becomes true afterwards.
    if (m_OpenTween.IsDone() && m_OpenTween.GetValue() == 0.0f) SetFlag(kFlagVisible, false);
}

void cRpgBtlWndBase::Draw() {
    if (!TestFlag(kFlagVisible) || !m_pTexture) return;
    const f32 v = m_OpenTween.GetValue();
    Rect2D<s32> r;
    // Both the rectangle and the opacity follow v. At v = 0.5 the panel gets alpha 96 and the
    // picture alpha 127, each drawn into the half-size rectangle. The source rectangle stays the
    // full window, so the content shrinks instead of being cropped.
    r.SetScaled(m_Rect, v);
    const Rect2D<f32> dst(r);
    Engine::IRenderer* renderer = Renderer();
    renderer->FillRect(dst, cArgbColor(0, 192, 255, u8(s32(v * 192.0f))));
    renderer->DrawSprite(dst, cArgbColor(255, 255, 255, u8(s32(v * 255.0f))),
                         Rect2D<f32>(0.0f, 0.0f, f32(m_Rect.w), f32(m_Rect.h)), m_pTexture, 0, cPointF(0.0f, 0.0f));
}

void cRpgBtlWndBase::Open(bool open) {
    // Opening shows the window at once so that its growth can be seen; closing leaves the flag to
    // Update.
    if (open) SetFlag(kFlagVisible, true);
    m_OpenTween.Start(kEaseQuadOut, open ? 1.0f : 0.0f, f32(kOpenFrames));
}

void cRpgBtlWndBase::BeginRedraw(Engine::IBitmapFont* font) {
    Engine::IRenderer* renderer = Renderer();
    renderer->SetRenderTarget(m_pTexture);
    // The texture is cleared to full transparency so that the panel drawn beneath it shows through
    // around the text.
    renderer->Clear(kTransparent);
    if (font) font->Begin(0);
}

void cRpgBtlWndBase::EndRedraw(Engine::IBitmapFont* font) {
    if (font) {
        font->End();
        // The text has to be rendered while the window's texture is still the target; after the
        // reset below it would land on the screen.
        font->Render();
    }
    Renderer()->ResetRenderTarget();
}

// ---------------------------------------------------------------------------------------------
// Status window

void cRpgBtlStateWnd::Create(s32 x, s32 y, s32 width, s32 height) {
    cRpgBtlWndBase::Create(x, y, width, height);
    // The first picture reads the party and the trains, so they must exist before this window is
    // created.
    Redraw();
}

void cRpgBtlStateWnd::Update(f32 dt) {
    bool changed = false;
    for (s32 i = 0; i < m_pBtlMgr->GetPartyCount(); ++i) {
        cRpgPTTrain* train = m_pBtlMgr->pPT_Train(i);
        // Sampled before the step: the update that finishes the animation still counts as a
        // change, and the final value gets drawn.
        const bool running = !train->m_Hp.IsDone();
        train->UpdateHp(dt);
        changed = changed || running;
    }
    if (changed) Redraw();
    cRpgBtlWndBase::Update(dt);
}

cArgbColor cRpgBtlStateWnd::GaugeColor(f32 ratio) {
    // A full gauge has a colour of its own. A ratio of 0.5 gives (0, 255, 64), and below a quarter
    // the colour turns: 0.2 gives (255, 51, 0).
    if (ratio >= 1.0f) return cArgbColor(0, 255, 128, 255);
    if (ratio >= 0.25f) return cArgbColor(0, 255, u8(s32(ratio * 128.0f)), 255);
    return cArgbColor(255, u8(s32(ratio * 255.0f)), 0, 255);
}

void cRpgBtlStateWnd::Redraw() {
    CApplication* app = cGlobalAccess::GetApp();
    Engine::IBitmapFont* font = app ? app->GetFont() : nullptr;
    const s32 fontSize = font ? font->GetSize() : 0;
    if (font) font->SetSize(kStatusTextSize);
    BeginRedraw(font);
    Engine::IRenderer* renderer = Renderer();
    for (s32 i = 0; i < m_pBtlMgr->GetPartyCount(); ++i) {
        const f32 y0 = f32(5 + 50 * i);
        cRpgPTTrain* train = m_pBtlMgr->pPT_Train(i);
        const f32 hp = train->m_Hp.GetValue();
        // The ratio uses the animated value, so bar and number move together. A maximum of 0 gives
        // an empty bar instead of a division by zero.
        const f32 ratio = train->m_nMaxHp > 0 ? hp / f32(train->m_nMaxHp) : 0.0f;
        const cArgbColor c = GaugeColor(ratio);
        renderer->FillRect(Rect2D<f32>(160.0f, y0 + 15.0f, 202.0f, 18.0f), kBtlWndWhite);
        renderer->FillRect(Rect2D<f32>(161.0f, y0 + 16.0f, 200.0f, 16.0f), kBtlWndBlack);
        // The fill lies inside a one-pixel white frame: 1143 of 2286 hit points cover 100 of the
        // 200 pixels.
        renderer->FillRect(Rect2D<f32>(161.0f, y0 + 16.0f, 200.0f * ratio, 16.0f), c);
        // Without a font the gauges are still drawn and only the texts are left out.
        if (!font) continue;
        font->DrawTextEx(m_pBtlMgr->pPT(i)->GetName(), cPointF(5.0f, y0), kBtlWndWhite, -1);
        font->DrawTextEx("SP", cPointF(105.0f, y0), c, -1);
        char text[32];
        RpgFormat(text, sizeof text, "%5d/%5d", s32(hp), train->m_nMaxHp);
        font->DrawText(text, 160.0f, y0, c, -1);
    }
    EndRedraw(font);
    if (font) font->SetSize(fontSize);
}

// ---------------------------------------------------------------------------------------------
// Preview window

cRpgBtlPreViewWnd::cRpgBtlPreViewWnd(cVant_Mgr* gameManager, cRpgMgr* battleManager)
    : cRpgBtlWndBase(gameManager, battleManager), m_szText{} {}

void cRpgBtlPreViewWnd::Create(s32 x, s32 y, s32 width, s32 height) {
    cRpgBtlWndBase::Create(x, y, width, height);
    SetText(nullptr);
}

void cRpgBtlPreViewWnd::SetText(const char* text) {
    // Null empties the stored text without a redraw, while an empty string goes on to Redraw and
    // clears the picture.
    if (!text) {
        m_szText[0] = '\0';
        return;
    }
    // A long text is cut to the buffer, and an empty one clears the picture: the window never
    // goes on showing an older text.
    RpgCopyText(m_szText, sizeof m_szText, text);
    Redraw();
}

void cRpgBtlPreViewWnd::Redraw() {
    // A text may be set while there is no texture; it is then stored but not drawn.
    if (!m_pTexture) return;
    Engine::IBitmapFont* font = m_pBtlMgr->GetFont();
    BeginRedraw(font);
    if (font && m_szText[0] != '\0') {
        const cPointF size = font->MeasureText(m_szText);
        // In a window 300 wide, a text measuring 100 starts at 150 - 50 = 100. A text wider than
        // the window gets a negative start and loses both ends.
        const f32 x = f32(m_Rect.w / 2) - size.x / 2.0f;
        font->DrawText(m_szText, x, 5.0f, kBtlWndWhite, -1);
    }
    EndRedraw(font);
}
