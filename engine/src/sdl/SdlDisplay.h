#pragma once
// The window and everything drawn into it: the OpenGL context, the screen (an off-screen target
// of the game's size, scaled into the window when the frame is shown), the GPU copies of
// textures, the 2D pass and the world scenes. Every method runs on the main thread.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "sdl/Gl2DBatch.h"
#include "sdl/GlTextureStore.h"
#include "sdl/ShotList.h"

namespace Engine {
struct SceneFrame;
class FileAccessSlot;
}

namespace Engine::Sdl {

class GlSceneDrawer;

class SdlDisplay {
public:
    // files: where model textures are read from.
    SdlDisplay(std::shared_ptr<FileAccessSlot> files, std::vector<ShotRequest> shots);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Opens the window (caption in UTF-8) with its context; false with a message on failure.
    bool Open(const std::string& caption, cPointI windowSize, std::string& error);
    bool IsOpen() const { return m_pWindow != nullptr; }
    SDL_Window* GetWindow() const { return m_pWindow; }
    void SetCaption(const std::string& caption);
    void SetWindowSize(cPointI size);
    // The game's screen space (1280×720 unless InitScreen says otherwise).
    void SetScreenSize(cPointI size);
    cPointI GetScreenSize() const { return m_ScreenSize; }
    // A window position in the screen space.
    cPointI WindowToScreen(s32 x, s32 y) const;

    // The drawing state of a target (null: the screen) with no texture, no clip, alpha blending.
    Gl2DState TargetState(const ITexture* target);
    GlTexture* TargetOf(const ITexture* target);
    GlTextureStore& Textures() { return *m_pTextures; }
    Gl2DBatch& Batch() { return m_Batch; }
    void DrawScene(const SceneFrame& frame);
    // Copies a rectangle of one render target's pixels into another (or the screen) at `at`;
    // both rectangles lie inside their targets.
    void CopyPixels(const GlTexture& from, const GlTexture& to, const Rect2D<f32>& src, cPointI at);

    // The core's frame count, for the screenshots.
    void SetFrameNumber(u32 frame) { m_nFrame = frame; }
    // Ends a frame: writes the screenshot of this frame and hands the screen to the window, which
    // shows it once the next frame starts drawing (see PresentPending).
    void EndFrame();
    // Shows the last frame handed to the window, if it is not shown yet. Called before anything
    // is drawn: a software renderer finishes the frame's pictures meanwhile, while the game
    // works out its next frame.
    void PresentPending();

private:
    void WriteShots(u32 frameNumber);
    void Present();

    SDL_Window* m_pWindow = nullptr;
    SDL_GLContext m_pContext = nullptr;
    cPointI m_ScreenSize{1280, 720};
    std::shared_ptr<GlGarbage> m_pGarbage = std::make_shared<GlGarbage>();
    std::unique_ptr<GlTextureStore> m_pTextures;
    std::unique_ptr<GlTexture> m_pScreen;
    Gl2DBatch m_Batch;
    std::unique_ptr<GlSceneDrawer> m_pScenes;
    std::vector<ShotRequest> m_Shots;
    u32 m_nFrame = 0;
    bool m_bShowPending = false;  // the window holds a frame not shown yet
    std::shared_ptr<FileAccessSlot> m_pFiles;
};

}  // namespace Engine::Sdl
