/*
 * Runs an entry function on a std::thread and reports its end through a shared flag that both
 * sides own.
 */
#include <atomic>
#include <system_error>

#include "Engine/Thread.h"
#include "thread/Activity.h"

namespace Engine::Thread {

struct CThread::State {
    // Starts true so that the first Start is let through.
    std::atomic<bool> finished{true};
};

CThread::CThread() : m_state(std::make_shared<State>()) {}

CThread::~CThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool CThread::Start(Entry entry, void* arg) {
    if (entry == nullptr || !m_state->finished.load()) return false;
    // A finished thread stays joinable, and assigning over a joinable std::thread would terminate
    // the program.
    if (m_thread.joinable()) m_thread.join();
    m_state->finished.store(false);
    try {
        // Busy from the moment it is started, not only once it runs.
        Activity::AddBusy(1);
        m_thread = std::thread([state = m_state, entry, arg] {
            Activity::MarkWorker();
            entry(arg);
            // Dropped before the flag is set, so whoever sees finished no longer finds this run
            // counted.
            Activity::AddBusy(-1);
            state->finished.store(true);
        });
    } catch (const std::system_error&) {
        Activity::AddBusy(-1);
        m_state->finished.store(true);
        return false;
    }
    return true;
}

s32 CThread::IsFinished() const {
    return m_state->finished.load() ? 1 : 0;
}

}  // namespace Engine::Thread
