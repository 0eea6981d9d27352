/*
 * Runs one fade at a time from a mode, a frame count and a counter. StartFade sets them, and each
 * Draw turns the counter into an alpha, fills the screen and steps on until the count is passed
 * and the mode returns to idle. Nothing but Draw advances a fade, so a caller waiting on IsFade
 * has to keep drawing.
 */
#include "Core/ScreenController.h"

namespace {

constexpr f32 kScreenWidth = 1280.0f;
constexpr f32 kScreenHeight = 720.0f;
constexpr s32 kBlendAlpha = 1;

}  // namespace

CScreenController::CScreenController(Engine::IRenderer* renderer)
    : m_pRenderer(renderer), m_Color(0, 0, 0, 0), m_nMode(kModeIdle), m_nCounter(0), m_nCount(0) {
    if (m_pRenderer) {
        m_pRenderer->AddRef();
    }
}

CScreenController::~CScreenController() {
    if (m_pRenderer) {
        m_pRenderer->Release();
        m_pRenderer = nullptr;
    }
}

s32 CScreenController::InterpolateInt(s32 start, s32 end, s32 count, s32 counter) {
    // The quotient is rounded to single precision; the product is not, so that a fade's
    // alphas come out as the game has always drawn them (255, 246, 237, 229, ... for 30 frames).
    const f32 t = (count == 0) ? 1.0f : f32(f64(counter) / f64(count));
    return s32(f64(start) + f64(end - start) * f64(t));
}

void CScreenController::Draw() {
    if (m_nMode == kModeIdle) {
        return;
    }
    const s32 alpha = (m_nMode == kModeFadeIn) ? InterpolateInt(255, 0, m_nCount, m_nCounter)
                                                : InterpolateInt(0, 255, m_nCount, m_nCounter);
    // Replaces whatever alpha the caller's colour carried.
    m_Color.a = u8(alpha);
    if (m_pRenderer) {
        m_pRenderer->SetBlendMode(kBlendAlpha);
        m_pRenderer->FillRect(Rect2D<f32>(0.0f, 0.0f, kScreenWidth, kScreenHeight), m_Color);
    }
    // Advances even without a renderer, so that a fade still ends.
    ++m_nCounter;
    // The test is > so that the end value is drawn too: a fade-out of 2 frames draws 0, 127 and
    // 255, and one of 0 frames draws 255 once.
    if (m_nCounter > m_nCount) {
        m_nMode = kModeIdle;
    }
}

void CScreenController::StartFade(s32 mode, s32 frames, cArgbColor color) {
    m_nMode = mode;
    m_Color = color;
    m_nCount = frames;
    m_nCounter = 0;
}

void CScreenController::FadeIn(s32 frames, cArgbColor color) { StartFade(kModeFadeIn, frames, color); }

void CScreenController::FadeOut(s32 frames, cArgbColor color) { StartFade(kModeFadeOut, frames, color); }

s32 CScreenController::IsFade() { return (m_nMode != kModeIdle) ? 1 : 0; }
