/*
 * Animates a texture sheet over a rectangle given by the caller. Load must be called once before
 * anything shows, and Update picks the frame that Draw cuts out.
 */
#include "Core/cFocusLines.h"

#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"

namespace {

constexpr f32 kFrameCount = 4.0f;
constexpr f32 kFrameWidth = 400.0f;
constexpr f32 kFrameHeight = 283.0f;
constexpr f32 kMaxAlpha = 128.0f;

}  // namespace

cFocusLines::cFocusLines(Engine::IRenderer* renderer, CResourceManager* resourceManager)
    : m_pRenderer(renderer), m_pResourceManager(resourceManager), m_pTexture(nullptr), m_fTimer(0.0f) {}

cFocusLines::~cFocusLines() { Release(); }

void cFocusLines::Load() {
    cRenderParam param;
    param.SetKind(1);
    param.SetColor(cArgbColor(0u));
    m_pResourceManager->Push(new cResRequest("Vant/Img", "syuchu00.tga", param, &m_pTexture));
}

void cFocusLines::Release() {
    if (Engine::ITexture* texture = cResRequest::Loaded(m_pTexture)) {
        texture->Release();
        m_pTexture = nullptr;
    }
}

void cFocusLines::Update(f32 dt) {
    m_fTimer += dt;
    // Going back to zero keeps the whole part of the timer within frames 0 to 3.
    if (m_fTimer >= kFrameCount) m_fTimer = 0.0f;
}

void cFocusLines::Draw(f32 intensity, const Rect2D<f32>& dst) {
    Engine::ITexture* texture = cResRequest::Loaded(m_pTexture);
    if (!texture) return;
    if (intensity > 1.0f) intensity = 1.0f;
    if (intensity <= 0.0f) return;
    const s32 frame = s32(m_fTimer);
    // A timer of 3.2 gives frame 3, column 1 and row 1, so the cut starts at (400, 283).
    const Rect2D<f32> src(f32(frame % 2) * kFrameWidth, f32(frame / 2) * kFrameHeight, kFrameWidth, kFrameHeight);
    // The clamp above keeps this at 128 or less; an intensity of 0.5 gives 64.
    const cArgbColor color(255, 255, 255, u8(s32(intensity * kMaxAlpha)));
    m_pRenderer->DrawSprite(dst, color, src, texture, 0, cPointF(0.0f, 0.0f));
}
