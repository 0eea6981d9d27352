#pragma once
// GPU names whose owners died, released later on the drawing thread. A texture or a model may be
// released by the loader thread; its GPU copy only queues its names here, and the renderer
// deletes them at the end of a frame, where no GL call can be in flight on another thread.
#include <memory>
#include <mutex>
#include <vector>

#include "sdl/Gl.h"

namespace Engine::Sdl {

class GlGarbage {
public:
    void AddTexture(GLuint name);
    void AddFramebuffer(GLuint name);
    void AddRenderbuffer(GLuint name);
    void AddBuffer(GLuint name);
    void AddVertexArray(GLuint name);
    // Deletes everything queued (drawing thread).
    void Collect();

private:
    std::mutex m_Mutex;
    std::vector<GLuint> m_Textures, m_Framebuffers, m_Renderbuffers, m_Buffers, m_VertexArrays;
};

}  // namespace Engine::Sdl
