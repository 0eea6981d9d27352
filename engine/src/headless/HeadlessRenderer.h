#pragma once
// The headless renderer: no pixels; every 2D operation is kept as a record. The records since
// the last EndFrame are pending; EndFrame closes them into the last frame (so drawing into a
// render target during the update, before BeginFrame, belongs to the frame that follows it).
#include <vector>

#include "render/RendererBase.h"

namespace Engine::Headless {

class HeadlessRenderer final : public RendererBase {
public:
    using RendererBase::RendererBase;

    const std::vector<DrawCall>& GetLastFrame() const { return m_LastFrame; }
    const std::vector<DrawCall>& GetPending() const { return m_Pending; }
    u32 GetFrameCount() const { return m_nFrames; }

protected:
    void Submit(DrawCall&& call) override { m_Pending.push_back(std::move(call)); }
    void OnFrameEnd() override;

private:
    std::vector<DrawCall> m_Pending;
    std::vector<DrawCall> m_LastFrame;
    u32 m_nFrames = 0;
};

// The graphics device: hands out renderers; Dispose drops what it holds. The core owns it.
class HeadlessDevice final : public RefCounted<IGraphicsDevice> {
public:
    explicit HeadlessDevice(std::shared_ptr<FileAccessSlot> files) : m_pFiles(std::move(files)) {}

    IRenderer* CreateRenderer(s32 a, s32 b) override;
    void Dispose() override { m_bDisposed = true; }
    bool IsDisposed() const { return m_bDisposed; }

private:
    std::shared_ptr<FileAccessSlot> m_pFiles;
    bool m_bDisposed = false;
};

}  // namespace Engine::Headless
