/*
 * Five lists behind one mutex take the names of dead GPU objects from whichever thread drops them,
 * and Collect empties them with one delete call per kind. The Add methods make no GL calls, so
 * they need no current context; Collect does.
 */
#include "sdl/GlGarbage.h"

namespace Engine::Sdl {

namespace {

void Queue(std::mutex& mutex, std::vector<GLuint>& list, GLuint name) {
    // 0 is GL's name for no object, so an owner may queue a field it never filled.
    if (name == 0) {
        return;
    }
    std::lock_guard lock(mutex);
    list.push_back(name);
}

}  // namespace

void GlGarbage::AddTexture(GLuint name) { Queue(m_Mutex, m_Textures, name); }
void GlGarbage::AddFramebuffer(GLuint name) { Queue(m_Mutex, m_Framebuffers, name); }
void GlGarbage::AddRenderbuffer(GLuint name) { Queue(m_Mutex, m_Renderbuffers, name); }
void GlGarbage::AddBuffer(GLuint name) { Queue(m_Mutex, m_Buffers, name); }
void GlGarbage::AddVertexArray(GLuint name) { Queue(m_Mutex, m_VertexArrays, name); }

void GlGarbage::Collect() {
    std::vector<GLuint> textures, framebuffers, renderbuffers, buffers, arrays;
    {
        // Swapping under the lock and deleting after it keeps other threads from waiting on GL; a
        // name added meanwhile stays queued for the next Collect.
        std::lock_guard lock(m_Mutex);
        textures.swap(m_Textures);
        framebuffers.swap(m_Framebuffers);
        renderbuffers.swap(m_Renderbuffers);
        buffers.swap(m_Buffers);
        arrays.swap(m_VertexArrays);
    }
    if (!framebuffers.empty()) glDeleteFramebuffers(GLsizei(framebuffers.size()), framebuffers.data());
    if (!renderbuffers.empty()) glDeleteRenderbuffers(GLsizei(renderbuffers.size()), renderbuffers.data());
    if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    if (!buffers.empty()) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    if (!arrays.empty()) glDeleteVertexArrays(GLsizei(arrays.size()), arrays.data());
}

}  // namespace Engine::Sdl
