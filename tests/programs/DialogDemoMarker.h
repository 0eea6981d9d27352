#pragma once
// The scene the dialog demo lends its game scene view: a marker that moves about a small field
// and bounces off its edges, painted into a render target of its own in the window's 3D pass.
// While the right button is held over the view, the marker follows the mouse's movement.
#include "Scene/SceneBase.h"

class CSceneMarkerDemo : public CSceneBase {
public:
    static constexpr s32 kWidth = 200;
    static constexpr s32 kHeight = 150;
    static constexpr s32 kMarkerSize = 16;

    explicit CSceneMarkerDemo(CApplication* app);
    ~CSceneMarkerDemo() override;

    s32 Update() override;
    // The 3D pass of the window that hosts it: paints the field and the marker.
    void Notify(s32 value) override;
    void OnMouse(Engine::IMouseInput* mouse) override;
    s32 GetSceneId() override { return 101; }

    Engine::ITexture* GetTarget() const { return m_pTarget; }
    cPointF GetMarker() const { return m_Marker; }

private:
    Engine::ITexture* m_pTarget;
    cPointF m_Marker;
    cPointF m_Velocity;
};
