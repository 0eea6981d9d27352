#pragma once
// Speed lines over a view: a sheet of four 400 × 283 frames (two columns, two rows) cycled by
// a frame timer and drawn white, with an alpha that the caller sets from the train's speed.
#include "Engine/Engine.h"

class CResourceManager;

class cFocusLines {
public:
    cFocusLines(Engine::IRenderer* renderer, CResourceManager* resourceManager);
    ~cFocusLines();
    cFocusLines(const cFocusLines&) = delete;
    cFocusLines& operator=(const cFocusLines&) = delete;

    // Asks the loader for the sheet "syuchu00.tga" (folder "Vant/Img").
    void Load();
    void Release();
    // Advances the timer; at 4.0 or more it starts again at 0.0.
    void Update(f32 dt);
    // intensity 0..1 (clamped) gives alpha 0..128; nothing at 0 or before the sheet has arrived.
    void Draw(f32 intensity, const Rect2D<f32>& dst);

private:
    Engine::IRenderer* m_pRenderer;
    CResourceManager* m_pResourceManager;
    Engine::ITexture* m_pTexture;
    f32 m_fTimer;
};
