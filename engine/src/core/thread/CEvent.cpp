#include "Engine/Thread.h"
#include "thread/Activity.h"

namespace Engine::Thread {

CEvent::CEvent(s32 initiallySignalled, s32 manualReset)
    : m_signalled(initiallySignalled != 0), m_manualReset(manualReset != 0) {}

bool CEvent::Wait(u32 timeoutMs) {
    std::unique_lock lock(m_mutex);
    bool signalled = false;
    if (timeoutMs == 0) {
        // A poll: no timed wait at all (one with a zero timeout can still sleep for the
        // timer's slack, which made every poll of the loader cost tens of microseconds).
        signalled = m_signalled;
    } else if (m_signalled) {
        signalled = true;
    } else {
        signalled = WaitIdle(lock, timeoutMs);
    }
    if (signalled && !m_manualReset) m_signalled = false;
    return signalled;
}

// A worker waiting here is not busy; the Signal that wakes it marks it busy again at once.
bool CEvent::WaitIdle(std::unique_lock<std::mutex>& lock, u32 timeoutMs) {
    const bool worker = Activity::IsWorker();
    if (worker) {
        ++m_nIdleWorkers;
        Activity::AddBusy(-1);
    }
    const auto isSignalled = [this] { return m_signalled; };
    bool signalled = true;
    if (timeoutMs == kInfinite) {
        m_changed.wait(lock, isSignalled);
    } else {
        signalled = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSignalled);
    }
    if (worker) {
        --m_nIdleWorkers;
        if (m_nHandedOver > 0) {
            --m_nHandedOver;
        } else {
            Activity::AddBusy(1);
        }
    }
    return signalled;
}

void CEvent::Signal(s32) {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        // Hand the busy mark to the waiters this signal wakes (one, or all for manual reset).
        const s32 waiting = m_nIdleWorkers - m_nHandedOver;
        const s32 woken = m_manualReset ? waiting : (waiting > 0 ? 1 : 0);
        if (woken > 0) {
            m_nHandedOver += woken;
            Activity::AddBusy(woken);
        }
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
