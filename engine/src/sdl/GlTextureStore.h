#pragma once
// GPU copies of the core's textures, made on the drawing thread at first use: loaded pictures
// and font pages are uploaded from their pixels; a render target becomes a texture with a
// framebuffer (and, once a world scene draws into it, a depth buffer) that keeps its contents.
//
// Rows: a texture's first row is its top row, for pictures as for render targets: drawing into a
// framebuffer puts the target's top line at row 0, so a target is sampled like a picture.
#include <memory>

#include "render/Texture.h"
#include "sdl/GlGarbage.h"

namespace Engine::Sdl {

class GlTexture final : public BackendData {
public:
    GlTexture(std::shared_ptr<GlGarbage> garbage, u32 width, u32 height);
    ~GlTexture() override;

    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets only
    GLuint depth = 0;        // made by the first world scene drawn into it
    u32 width;
    u32 height;
    bool mipmaps = false;
    // Render targets: every texel's alpha is known to be 1 (since a full opaque clear or a world
    // scene drawn over one; blended drawing keeps it, see SdlRenderer::NoteTargetAlpha).
    bool opaque = false;

private:
    std::shared_ptr<GlGarbage> m_pGarbage;
};

class GlTextureStore {
public:
    explicit GlTextureStore(std::shared_ptr<GlGarbage> garbage) : m_pGarbage(std::move(garbage)) {}

    // The GPU copy, uploaded now when the texture has none yet.
    GlTexture& Get(const Texture& texture);
    // A render target with its own framebuffer (not tied to a core texture): the screen.
    std::unique_ptr<GlTexture> CreateTarget(u32 width, u32 height);
    // Gives the target a depth buffer of its size.
    static void EnsureDepth(GlTexture& target);

private:
    std::unique_ptr<GlTexture> Upload(const Texture& texture);
    void AttachFramebuffer(GlTexture& target);
    static void AllocateTarget(u32 width, u32 height);

    std::shared_ptr<GlGarbage> m_pGarbage;
};

}  // namespace Engine::Sdl
