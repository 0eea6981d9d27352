/*
 * Keeps one process-wide count of busy workers under a mutex, plus a per-thread worker flag that
 * needs no lock.
 */
#include "thread/Activity.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Engine::Thread::Activity {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable quiet;
    s32 busy = 0;
};

State& Get() {
    static State state;
    return state;
}

thread_local bool t_bWorker = false;

}  // namespace

void AddBusy(s32 delta) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.busy += delta;
    // Waiters are woken only when the count reaches zero.
    if (s.busy <= 0) {
        s.quiet.notify_all();
    }
}

void MarkWorker() { t_bWorker = true; }

bool IsWorker() { return t_bWorker; }

bool WaitForQuiet(u32 timeoutMs) {
    State& s = Get();
    std::unique_lock lock(s.mutex);
    // The condition is tested under the lock first, so an already quiet engine returns true
    // without sleeping.
    return s.quiet.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.busy <= 0; });
}

}  // namespace Engine::Thread::Activity
