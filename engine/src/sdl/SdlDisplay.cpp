#include "sdl/SdlDisplay.h"

#include <cstdio>

#include "render/Texture.h"
#include "sdl/GlSceneDrawer.h"
#include "Engine/SceneFrame.h"

namespace Engine::Sdl {

SdlDisplay::SdlDisplay(std::shared_ptr<FileAccessSlot> files, std::vector<ShotRequest> shots)
    : m_Shots(std::move(shots)), m_pFiles(std::move(files)) {}

SdlDisplay::~SdlDisplay() {
    if (m_pContext) {
        m_pScenes.reset();
        m_pScreen.reset();
        m_pGarbage->Collect();
        SDL_GL_DeleteContext(m_pContext);
    }
    if (m_pWindow) {
        SDL_DestroyWindow(m_pWindow);
    }
}

bool SdlDisplay::Open(const std::string& caption, cPointI windowSize, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_pWindow = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowSize.x,
                                 windowSize.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!m_pWindow) {
        error = std::string("window: ") + SDL_GetError();
        return false;
    }
    m_pContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pContext) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
        return false;
    }
    // Vsync when the driver has it; the core's timer keeps to 60 frames a second either way.
    SDL_GL_SetSwapInterval(1);
    if (!m_Batch.Init(error)) {
        return false;
    }
    m_pTextures = std::make_unique<GlTextureStore>(m_pGarbage);
    m_pScreen = m_pTextures->CreateTarget(u32(m_ScreenSize.x), u32(m_ScreenSize.y));
    m_pScenes = std::make_unique<GlSceneDrawer>(m_pFiles, *m_pTextures, m_pGarbage);
    glBindFramebuffer(GL_FRAMEBUFFER, m_pScreen->framebuffer);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void SdlDisplay::SetCaption(const std::string& caption) {
    if (m_pWindow) {
        SDL_SetWindowTitle(m_pWindow, caption.c_str());
    }
}

void SdlDisplay::SetWindowSize(cPointI size) {
    if (m_pWindow && size.x > 0 && size.y > 0) {
        SDL_SetWindowSize(m_pWindow, size.x, size.y);
    }
}

void SdlDisplay::SetScreenSize(cPointI size) {
    if (size.x <= 0 || size.y <= 0 || size == m_ScreenSize) {
        return;
    }
    m_ScreenSize = size;
    if (m_pTextures) {
        m_Batch.Flush();
        m_pScreen = m_pTextures->CreateTarget(u32(size.x), u32(size.y));
    }
}

cPointI SdlDisplay::WindowToScreen(s32 x, s32 y) const {
    int w = m_ScreenSize.x, h = m_ScreenSize.y;
    if (m_pWindow) {
        SDL_GetWindowSize(m_pWindow, &w, &h);
    }
    if (w <= 0 || h <= 0) {
        return {x, y};
    }
    return {s32(s64(x) * m_ScreenSize.x / w), s32(s64(y) * m_ScreenSize.y / h)};
}

GlTexture* SdlDisplay::TargetOf(const ITexture* target) {
    if (!target) {
        return m_pScreen.get();
    }
    const auto* texture = dynamic_cast<const Texture*>(target);
    if (!texture || !texture->IsRenderTarget()) {
        return m_pScreen.get();
    }
    return &m_pTextures->Get(*texture);
}

Gl2DState SdlDisplay::TargetState(const ITexture* target) {
    const GlTexture* gpu = TargetOf(target);
    Gl2DState state;
    state.framebuffer = gpu->framebuffer;
    state.width = gpu->width;
    state.height = gpu->height;
    return state;
}

void SdlDisplay::DrawScene(const SceneFrame& frame) {
    PresentPending();
    m_Batch.Flush();
    GlTexture* target = TargetOf(frame.target);
    GlTextureStore::EnsureDepth(*target);
    m_pScenes->Draw(frame, *target);
    // The scene clears the whole target first, and what it draws over an opaque clear leaves
    // every alpha at 1.
    target->opaque = frame.clearColor.a == 255;
}

// Both targets keep their top line at row 0: the rows are copied as they lie.
void SdlDisplay::CopyPixels(const GlTexture& from, const GlTexture& to, const Rect2D<f32>& src, cPointI at) {
    m_Batch.Flush();
    const GLint x = GLint(src.x), y = GLint(src.y), w = GLint(src.w), h = GLint(src.h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(x, y, x + w, y + h, at.x, at.y, at.x + w, at.y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SdlDisplay::EndFrame() {
    PresentPending();
    m_Batch.Flush();
    WriteShots(m_nFrame);
    Present();
    m_pGarbage->Collect();
}

void SdlDisplay::PresentPending() {
    if (m_bShowPending) {
        m_bShowPending = false;
        SDL_GL_SwapWindow(m_pWindow);
    }
}

void SdlDisplay::WriteShots(u32 frameNumber) {
    for (const ShotRequest& shot : m_Shots) {
        if (shot.frame != frameNumber) {
            continue;
        }
        std::vector<u8> pixels(size_t(m_pScreen->width) * m_pScreen->height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_pScreen->framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Row 0 of the screen target is its top line: the rows come out in picture order.
        glReadPixels(0, 0, GLsizei(m_pScreen->width), GLsizei(m_pScreen->height), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // The window shows the screen opaque whatever alpha its target gathered (a scene may
        // clear it with alpha 0): the picture shows what the player sees.
        for (size_t i = 3; i < pixels.size(); i += 4) {
            pixels[i] = 255;
        }
        if (!WritePng(shot.file, m_pScreen->width, m_pScreen->height, pixels)) {
            std::fprintf(stderr, "VANT_SHOT: cannot write %s\n", shot.file.c_str());
        }
    }
}

void SdlDisplay::Present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_pScreen->framebuffer);
    // The screen's top line is its row 0 and the window's is its last: turned over while scaled.
    // The copy covers the whole window, so the window needs no clear first; at the screen's own
    // size every window pixel centre falls on a screen texel centre, where nearest and linear
    // sampling agree and nearest is the cheaper.
    const bool sameSize = GLuint(w) == m_pScreen->width && GLuint(h) == m_pScreen->height;
    glBlitFramebuffer(0, 0, GLint(m_pScreen->width), GLint(m_pScreen->height), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Starts the frame's pictures on their way without waiting for them.
    glFlush();
    m_bShowPending = true;
}

}  // namespace Engine::Sdl
