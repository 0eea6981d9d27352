/*
 * Keeps a bar's position and size in whole units and paints it as two side-by-side gradients
 * around a moving split. Update moves the split one frame per call and turns it round at the ends;
 * Draw reads it and changes nothing in the bar, so the pace follows the number of Update calls.
 */
#include "Core/cGradationBar.h"

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"

namespace {

constexpr f32 kSweepFrames = 30.0f;
constexpr s32 kFaintAlpha = 64;
constexpr s32 kStrongAlpha = 255;
constexpr s32 kGradationBarBlendAlpha = 1;

// The clamp comes before the cast to u8, which would wrap: 255 with a factor of 2 gives 510 and is
// held at 255, not 254.
u8 ScaledAlpha(s32 alpha, const f32* factor) {
    if (!factor) return u8(alpha);
    const s32 scaled = s32(*factor * f32(alpha));
    return u8(scaled < 0 ? 0 : (scaled > 255 ? 255 : scaled));
}

}  // namespace

cGradationBar::cGradationBar(void* owner, s32 x, s32 y, s32 width, s32 height, u8 flag)
    : m_pOwner(owner), m_nX(x), m_nY(y), m_nWidth(width), m_nHeight(height), m_nFlag(flag), m_Sweep() {
    m_Sweep.Jump(0.0f);
}

void cGradationBar::Update(const f32* x, const f32* y, const f32* width, const f32* height) {
    if (x) m_nX = s32(*x);
    if (y) m_nY = s32(*y);
    if (width) m_nWidth = s32(*width);
    if (height) m_nHeight = s32(*height);
    m_Sweep.Update(1.0f);
    // A sweep that ended on exactly 0 heads for 1; one that ended on another value heads for 0.
    if (m_Sweep.IsDone()) {
        m_Sweep.Start(kEaseQuadInOut, m_Sweep.GetValue() == 0.0f ? 1.0f : 0.0f, kSweepFrames);
    }
}

void cGradationBar::Draw(const cArgbColor* color, const f32* alpha) {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetRenderer() != nullptr, "ポインタがNULLです");
    Engine::IRenderer* renderer = app->GetRenderer();

    const u8 red = color ? color->r : 255;
    const u8 green = color ? color->g : 255;
    const u8 blue = color ? color->b : 255;
    const cArgbColor faint(red, green, blue, ScaledAlpha(kFaintAlpha, alpha));
    const cArgbColor strong(red, green, blue, ScaledAlpha(kStrongAlpha, alpha));

    renderer->SetBlendMode(kGradationBarBlendAlpha);
    // The right part takes the remaining width, so truncation opens no gap: width 201 at sweep
    // 0.25 splits into 50 and 151.
    const s32 split = s32(f32(m_nWidth) * m_Sweep.GetValue());
    renderer->FillGradientRect(Rect2D<f32>(f32(m_nX), f32(m_nY), f32(split), f32(m_nHeight)), faint, strong, faint,
                               strong);
    renderer->FillGradientRect(Rect2D<f32>(f32(m_nX + split), f32(m_nY), f32(m_nWidth - split), f32(m_nHeight)),
                               strong, faint, strong, faint);
}
