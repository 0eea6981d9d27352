/*
 * Closes a frame by swapping the pending records into the last frame, and creates renderers until
 * the device is disposed.
 */
#include "headless/HeadlessRenderer.h"

namespace Engine::Headless {

void HeadlessRenderer::OnFrameEnd() {
    m_LastFrame.swap(m_Pending);
    m_Pending.clear();
    ++m_nFrames;
}

IRenderer* HeadlessDevice::CreateRenderer(s32, s32) {
    if (m_bDisposed) {
        return nullptr;
    }
    return new HeadlessRenderer(m_pFiles);
}

}  // namespace Engine::Headless
