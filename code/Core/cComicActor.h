#pragma once
// The pictures and the camera of one comic script runner. An actor is a 2D panel on the
// 1280x720 screen that shows a sprite of the script or, as a view panel, race view 0 fitted
// into its own render target; it moves, resizes, turns, fades and shakes by tweens. The comic
// camera holds a 3D eye and target that can drive view 0's camera, the 2D zoom and pan that
// move all actors of its runner together, the overlay colour the runner fills the screen with,
// and the wait timer of the frame waits.
#include "Core/AnimeRecords.h"
#include "Engine/Engine.h"
#include "Tween.h"

class cVant_Mgr;

enum : u32 {
    ACTOR_FLG_VIEW = 0x1,     // shows race view 0, rendered into the own target every update
    ACTOR_FLG_SURFACE = 0x2,  // m_pTexture is the actor's own render target
    ACTOR_FLG_HIDE = 0x4,     // not drawn
    ACTOR_FLG_ALTDRAW = 0x8,  // the view is composed with the second sprite mode
    ACTOR_FLG_SHAKE = 0x10,   // the screen rectangle jitters every frame
};

class cComicCamera {
public:
    cComicCamera();

    // Eye and target at the origin, no zoom or pan, opaque white overlay, no wait.
    void Reset();
    void MoveTo(s32 type, Engine::Math::Vector3D p, f32 time) { m_Pos.Start(type, p.x, p.y, p.z, time); }
    void LookAt(s32 type, Engine::Math::Vector3D p, f32 time) { m_Target.Start(type, p.x, p.y, p.z, time); }
    bool IsMoveDone() const { return m_Pos.IsDone() && m_Target.IsDone(); }
    void ZoomTo(s32 type, f32 zoom, f32 time) { m_Zoom.Start(type, zoom, time); }
    void PanTo(s32 type, f32 x, f32 y, f32 time) { m_Pan.Start(type, x, y, time); }
    // A fade of lower priority than the running one is ignored; a negative priority always wins.
    void FadeTo(s32 type, f32 alpha, f32 time, s32 priority);
    // Starts the wait timer unless a wait is running.
    void StartWait(f32 frames);
    // True (and the wait ends) once the wait timer has run out.
    bool IsWaitDone();
    // Eye and target.
    void Update(f32 dt);
    void UpdateFade(f32 dt);
    void UpdatePan(f32 dt) { m_Pan.Update(dt); }
    void UpdateZoom(f32 dt) { m_Zoom.Update(dt); }
    void UpdateWait(f32 dt) { m_WaitTween.Update(dt); }

    Engine::Math::Vector3D GetPos() const { return m_Pos.GetVector(); }
    Engine::Math::Vector3D GetTarget() const { return m_Target.GetVector(); }
    f32 GetZoom() const { return m_Zoom.GetValue(); }
    f32 GetPanX() const { return m_Pan.GetX(); }
    f32 GetPanY() const { return m_Pan.GetY(); }
    bool IsPanDone() const { return m_Pan.IsDone(); }
    bool IsFadeDone() const { return m_Fade.IsDone(); }
    cArgbColor GetColor() const { return m_Color; }
    s32 GetFadePriority() const { return m_FadePriority; }
    bool IsWaiting() const { return m_bWait != 0; }

private:
    cTween3 m_Pos;
    cTween3 m_Target;
    cTween m_Zoom;
    cTween2 m_Pan;
    cArgbColor m_Color;
    s32 m_FadePriority;
    cTween m_Fade;
    u8 m_bWait;
    cTween m_WaitTween;
};

class cComicActor {
public:
    enum : s32 { kScreenCentreX = 640, kScreenCentreY = 360 };

    cComicActor();
    ~cComicActor() { Release(); }
    cComicActor(const cComicActor&) = delete;
    cComicActor& operator=(const cComicActor&) = delete;

    void Release() { ReleaseSurface(); }
    // Flags, picture and tweens back to a visible, opaque, empty panel at the screen centre.
    void Reset();
    void SetCamera(cComicCamera* camera) { m_pCamera = camera; }
    void MoveTo(s32 type, f32 x, f32 y, f32 time) { m_Pos.Start(type, x, y, time); }
    void SizeTo(s32 type, f32 w, f32 h, f32 time) { m_SizeTween.Start(type, w, h, time); }
    void FadeTo(s32 type, f32 from, f32 to, f32 time) { m_Alpha.Set(type, from, to, time); }
    void RotateTo(s32 type, f32 degrees, f32 time);
    bool TestFlag(u32 bits) const { return (m_Flag & bits) != 0; }
    void SetFlag(u32 bits, u8 on) { m_Flag = on ? (m_Flag | bits) : (m_Flag & ~bits); }

    // The actor's own w x h render target; one of exactly that size is kept.
    void CreateSurface(Engine::IRenderer* renderer, s32 w, s32 h);
    // Shows a sprite of the script's texture (which the script keeps owning). A negative sprite
    // width or height stands for the picture's; without a texture (not loaded) that is 0.
    void SetSprite(Engine::ITexture* texture, const SPRITE_INFO* sprite);
    // Gives back the own render target and stops the shake.
    void ReleaseSurface();
    bool IsBusy() const { return !m_Pos.IsDone() || !m_SizeTween.IsDone() || !m_Alpha.IsDone(); }

    // The tweens of one frame.
    void Update(f32 dt);
    // The largest centred part of a W x H view with the panel's proportions.
    void FitViewRect(f32 viewW, f32 viewH);
    // Renders race view 0 into the own target (view panels, during the update).
    void RenderView(cVant_Mgr* gameMgr, Engine::IRenderer* renderer);

    // Where the actor lands on the screen after the camera's zoom and pan (and the shake).
    Rect2D<f32>* GetDestRect(Rect2D<f32>* out) const;
    Rect2D<f32>* GetSourceRect(Rect2D<f32>* out) const;
    cArgbColor GetColor() const { return m_Color; }
    s32 GetAngle() const { return s32(m_Angle.GetValue()); }
    Engine::ITexture* GetTexture() const { return m_pTexture; }
    const Rect2D<f32>& GetViewRect() const { return m_ViewRect; }
    cPointI GetSize() const { return m_Size; }
    cPointI GetSrcPos() const { return m_SrcPos; }
    f32 GetX() const { return m_Pos.GetX(); }
    f32 GetY() const { return m_Pos.GetY(); }
    f32 GetWidth() const { return m_SizeTween.GetX(); }
    f32 GetHeight() const { return m_SizeTween.GetY(); }
    void SetBlur(u8 on) { m_bBlur = on; }
    u8 GetBlur() const { return m_bBlur; }
    f32 GetBlurSpeed() const { return m_BlurSpeed.GetValue(); }
    void BlurSpeedTo(s32 type, f32 speed, f32 time) { m_BlurSpeed.Start(type, speed, time); }

private:
    cComicCamera* m_pCamera;
    u32 m_Flag;
    Engine::ITexture* m_pTexture;
    cTween2 m_Pos;
    cPointI m_Size;
    cPointI m_SrcPos;
    cTween2 m_SizeTween;
    cArgbColor m_Color;
    cTween m_Alpha;
    cTween m_Angle;
    u8 m_bBlur;
    cTween m_BlurSpeed;
    Rect2D<f32> m_ViewRect;
};
