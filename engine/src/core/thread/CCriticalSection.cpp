/*
 * Enter blocks until the mutex is free; the entering thread must call Leave.
 */
#include "Engine/Thread.h"

namespace Engine::Thread {

void CCriticalSection::Enter() {
    m_mutex.lock();
}

void CCriticalSection::Leave() {
    m_mutex.unlock();
}

}  // namespace Engine::Thread
