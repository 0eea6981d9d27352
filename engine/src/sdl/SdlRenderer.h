#pragma once
// The OpenGL renderer: the core's records drawn as they come (2D quads batched while the state
// holds), world scenes drawn into their targets when the game calls Draw.
#include <memory>

#include "render/RendererBase.h"
#include "sdl/SdlDisplay.h"

namespace Engine::Sdl {

class SdlRenderer final : public RendererBase {
public:
    SdlRenderer(std::shared_ptr<FileAccessSlot> files, std::shared_ptr<SdlDisplay> display);

    IWorldScene* CreateWorldScene(u32 capacity, u8 flag) override;

protected:
    void Submit(DrawCall&& call) override;

private:
    void NoteTargetAlpha(const DrawCall& call);
    s32 SpriteBlendMode(const DrawCall& call, const Texture& texture);
    void ClearTarget(const DrawCall& call);
    void Sprite(const DrawCall& call, bool nearest);
    void Fill(const DrawCall& call, const std::array<cArgbColor, 4>& colors);
    void Quads(const DrawCall& call, const std::vector<DrawQuad>& quads, bool nearest);
    Gl2DState StateFor(const DrawCall& call, const ITexture* texture, bool nearest);

    std::shared_ptr<SdlDisplay> m_pDisplay;
};

class SdlDevice final : public RefCounted<IGraphicsDevice> {
public:
    SdlDevice(std::shared_ptr<FileAccessSlot> files, std::shared_ptr<SdlDisplay> display)
        : m_pFiles(std::move(files)), m_pDisplay(std::move(display)) {}

    IRenderer* CreateRenderer(s32 a, s32 b) override;
    void Dispose() override { m_bDisposed = true; }

private:
    std::shared_ptr<FileAccessSlot> m_pFiles;
    std::shared_ptr<SdlDisplay> m_pDisplay;
    bool m_bDisposed = false;
};

}  // namespace Engine::Sdl
