#include "Engine/Thread.h"

namespace Engine::Thread {

CEvent::CEvent(s32 initiallySignalled, s32 manualReset)
    : m_signalled(initiallySignalled != 0), m_manualReset(manualReset != 0) {}

bool CEvent::Wait(u32 timeoutMs) {
    std::unique_lock lock(m_mutex);
    const auto isSignalled = [this] { return m_signalled; };
    bool signalled = false;
    if (timeoutMs == 0) {
        // A poll: no timed wait at all (one with a zero timeout can still sleep for the
        // timer's slack, which made every poll of the loader cost tens of microseconds).
        signalled = m_signalled;
    } else if (timeoutMs == kInfinite) {
        m_changed.wait(lock, isSignalled);
        signalled = true;
    } else {
        signalled = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSignalled);
    }
    if (signalled && !m_manualReset) m_signalled = false;
    return signalled;
}

void CEvent::Signal(s32) {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    if (m_manualReset) {
        m_changed.notify_all();
    } else {
        m_changed.notify_one();
    }
}

void CEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

}  // namespace Engine::Thread
