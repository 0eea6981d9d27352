#pragma once
// Full-screen fades: one filled 1280 × 720 rectangle whose alpha moves linearly between opaque
// and clear, drawn once per frame after the scene tree. Every scene change is framed by a
// fade-out of the old scene and a fade-in of the new one.
#include "Engine/IRenderer.h"
#include "Engine/ValueTypes.h"

class CScreenController {
public:
    enum : s32 { kModeIdle = 0, kModeFadeIn = 1, kModeFadeOut = 2 };

    // Holds its own reference on the renderer.
    explicit CScreenController(Engine::IRenderer* renderer);
    virtual ~CScreenController();
    CScreenController(const CScreenController&) = delete;
    CScreenController& operator=(const CScreenController&) = delete;

    // One step of the running fade; nothing when idle.
    virtual void Draw();
    // Opaque to clear over `frames` (drawn on frames + 1 frames); replaces a running fade.
    virtual void FadeIn(s32 frames, cArgbColor color);
    // Clear to opaque over `frames`; replaces a running fade.
    virtual void FadeOut(s32 frames, cArgbColor color);
    // 1 while a fade runs.
    virtual s32 IsFade();

    // start + (end - start) × counter / count, truncated; a count of 0 gives the end value.
    static s32 InterpolateInt(s32 start, s32 end, s32 count, s32 counter);

private:
    void StartFade(s32 mode, s32 frames, cArgbColor color);

    Engine::IRenderer* m_pRenderer;
    cArgbColor m_Color;
    s32 m_nMode;
    s32 m_nCounter;
    s32 m_nCount;
};
