/*
 * Makes the OpenGL side of the core's textures and keeps each result in the texture's own backend
 * slot, where the next lookup finds it. An upload chooses its storage by pixel format and use,
 * then sets the sampling, and a render target also gets a framebuffer. Depth buffers are added
 * separately, when a scene first needs one. The calls need a current context and leave their
 * texture, framebuffer or renderbuffer bound, so callers must bind their own again afterwards.
 */
#include "sdl/GlTextureStore.h"

#include <cstdio>

namespace Engine::Sdl {

GlTexture::GlTexture(std::shared_ptr<GlGarbage> garbage, u32 w, u32 h)
    : width(w), height(h), m_pGarbage(std::move(garbage)) {}

// Passes the names to the shared garbage, which SdlDisplay collects at the end of a frame and once
// more before it deletes the context.
GlTexture::~GlTexture() {
    m_pGarbage->AddFramebuffer(framebuffer);
    m_pGarbage->AddRenderbuffer(depth);
    m_pGarbage->AddTexture(texture);
}

GlTexture& GlTextureStore::Get(const Texture& texture) {
    // The cast is unchecked: it relies on this backend's slots holding nothing but a GlTexture.
    if (auto* existing = static_cast<GlTexture*>(texture.GetBackendSlot().Get())) {
        return *existing;
    }
    std::unique_ptr<GlTexture> made = Upload(texture);
    // Taken before the move empties the pointer; the object itself stays where it is on the heap,
    // so the reference holds as long as the slot keeps it.
    GlTexture& result = *made;
    texture.GetBackendSlot().Set(std::move(made));
    return result;
}

std::unique_ptr<GlTexture> GlTextureStore::Upload(const Texture& texture) {
    auto gpu = std::make_unique<GlTexture>(m_pGarbage, texture.GetWidth(), texture.GetHeight());
    glGenTextures(1, &gpu->texture);
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    // Rows are packed without padding. With GL's default alignment of 4, a 5 pixel wide Alpha8 row
    // would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pointer makes GL reserve the storage and leave its contents undefined.
    const void* pixels = texture.GetPixels().empty() ? nullptr : texture.GetPixels().data();
    if (texture.GetFormat() == PixelFormat::Alpha8) {
        // Coverage only: sampled as white with the coverage as alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLsizei(gpu->width), GLsizei(gpu->height), 0, GL_RED,
                     GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else if (texture.IsRenderTarget()) {
        AllocateTarget(gpu->width, gpu->height);
        // AllocateTarget only reserves storage, so existing pixels follow in a second step. They
        // are in red-first order, and GL reorders them for the target.
        if (pixels) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(gpu->width), GLsizei(gpu->height), GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels);
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(gpu->width), GLsizei(gpu->height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    }
    // Runs after the base level is filled, since the smaller levels are computed from it. Targets
    // are left out: their levels would go stale with the next drawing.
    if (!texture.IsRenderTarget() && texture.GetOptions().WantsMipMaps()) {
        glGenerateMipmap(GL_TEXTURE_2D);
        gpu->mipmaps = true;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default filter expects mipmaps, and a texture without them would count as incomplete
    // and not sample properly, so plain linear is set for those.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gpu->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (texture.IsRenderTarget()) {
        AttachFramebuffer(*gpu);
    }
    return gpu;
}

std::unique_ptr<GlTexture> GlTextureStore::CreateTarget(u32 width, u32 height) {
    auto gpu = std::make_unique<GlTexture>(m_pGarbage, width, height);
    glGenTextures(1, &gpu->texture);
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    AllocateTarget(width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    AttachFramebuffer(*gpu);
    return gpu;
}

// Render targets keep their pixels in the window's own byte order (blue, green, red, alpha): the
// renderer copies and blends pictures of that layout onto targets of that layout through a fast
// path of its own, where a red-first layout takes its general shader path.
void GlTextureStore::AllocateTarget(u32 width, u32 height) {
    // Acts on whichever texture is bound to GL_TEXTURE_2D, so callers bind theirs first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

// An incomplete framebuffer is only reported; the target is still handed out. The new framebuffer
// stays bound on return.
void GlTextureStore::AttachFramebuffer(GlTexture& target) {
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "renderer: render target %ux%u is incomplete\n", target.width, target.height);
    }
}

// Cheap to call before every scene: it returns at once when the depth buffer exists, or when the
// texture has no framebuffer to attach it to.
void GlTextureStore::EnsureDepth(GlTexture& target) {
    if (target.depth || !target.framebuffer) {
        return;
    }
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, GLsizei(target.width), GLsizei(target.height));
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
}

}  // namespace Engine::Sdl
