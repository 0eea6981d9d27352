/*
 * Bounces a square marker around a gridded field in an offscreen target. Update moves it and turns
 * it at the edges, OnMouse adds the mouse's movement, and Notify redraws the whole picture from
 * the current position.
 */
#include "DialogDemoMarker.h"

namespace {

const cArgbColor kField(24, 40, 32, 255);
const cArgbColor kGrid(48, 80, 64, 255);
const cArgbColor kMarker(255, 220, 40, 255);
constexpr s32 kGridStep = 25;

}  // namespace

CSceneMarkerDemo::CSceneMarkerDemo(CApplication* app)
    : CSceneBase(app), m_pTarget(nullptr), m_Marker(20.0f, 30.0f), m_Velocity(1.5f, 1.0f) {
    // Without a renderer the target stays null and Notify skips its drawing.
    if (Engine::IRenderer* renderer = GetRenderer()) m_pTarget = renderer->CreateRenderTarget(kWidth, kHeight, 4);
}

CSceneMarkerDemo::~CSceneMarkerDemo() {
    if (m_pTarget) {
        m_pTarget->Release();
        m_pTarget = nullptr;
    }
}

s32 CSceneMarkerDemo::Update() {
    m_Marker.x += m_Velocity.x;
    m_Marker.y += m_Velocity.y;
    const f32 right = f32(kWidth - kMarkerSize), bottom = f32(kHeight - kMarkerSize);
    // Turned before the clamp, which would hide the crossing. From x = 1 at speed -1.5 the marker
    // reaches -0.5, the speed becomes 1.5 and x is set to 0.
    if (m_Marker.x < 0.0f || m_Marker.x > right) m_Velocity.x = -m_Velocity.x;
    if (m_Marker.y < 0.0f || m_Marker.y > bottom) m_Velocity.y = -m_Velocity.y;
    m_Marker.x = m_Marker.x < 0.0f ? 0.0f : m_Marker.x > right ? right : m_Marker.x;
    m_Marker.y = m_Marker.y < 0.0f ? 0.0f : m_Marker.y > bottom ? bottom : m_Marker.y;
    return CSceneBase::Update();
}

void CSceneMarkerDemo::OnMouse(Engine::IMouseInput* mouse) {
    // Not clamped here; the next Update brings the marker back inside.
    m_Marker.x += f32(mouse->GetMoveX());
    m_Marker.y += f32(mouse->GetMoveY());
}

void CSceneMarkerDemo::Notify(s32 value) {
    Engine::IRenderer* renderer = GetRenderer();
    if (m_pTarget && renderer) {
        renderer->SetRenderTarget(m_pTarget);
        renderer->SetBlendMode(1);
        renderer->Clear(kField);
        // Starting one step in leaves the left edge without a line.
        for (s32 x = kGridStep; x < kWidth; x += kGridStep) {
            renderer->FillRect(Rect2D<f32>(f32(x), 0.0f, 1.0f, f32(kHeight)), kGrid);
        }
        for (s32 y = kGridStep; y < kHeight; y += kGridStep) {
            renderer->FillRect(Rect2D<f32>(0.0f, f32(y), f32(kWidth), 1.0f), kGrid);
        }
        renderer->FillRect(Rect2D<f32>(m_Marker.x, m_Marker.y, f32(kMarkerSize), f32(kMarkerSize)), kMarker);
        // Given back before the base class runs, so later drawing does not land in this target.
        renderer->ResetRenderTarget();
    }
    CSceneBase::Notify(value);
}
