#pragma once
// Threads, events and locks for the game's background loader, on the standard library.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Engine/Types.h"

namespace Engine::Thread {

// One worker thread. Start runs entry(arg) on a new thread; the destructor waits for it.
class CThread {
public:
    using Entry = void (*)(void* arg);

    CThread();
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // False when entry is null, when a thread started earlier is still running, or when the
    // system cannot create a thread. A finished earlier thread is joined and replaced.
    bool Start(Entry entry, void* arg);

    // 0 while the thread runs; non-zero once entry has returned (or when nothing was started).
    s32 IsFinished() const;

private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the running thread
    std::thread m_thread;
};

// A waitable flag, set by Signal and cleared by Reset.
// CEvent(initiallySignalled, manualReset): the loader's stop event is CEvent(0, 1), which
// starts clear and, once signalled, stays signalled for every later poll.
// With manualReset 0 a successful Wait clears the event again (one waiter is released).
class CEvent {
public:
    static constexpr u32 kInfinite = 0xFFFFFFFFu;

    explicit CEvent(s32 initiallySignalled = 0, s32 manualReset = 1);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // True when the event is (or becomes) signalled within timeoutMs milliseconds.
    // 0 only polls; kInfinite waits for as long as it takes.
    bool Wait(u32 timeoutMs);

    // Sets the event and wakes its waiters. The argument is not used.
    void Signal(s32 unused = 0);

    void Reset();

private:
    bool WaitIdle(std::unique_lock<std::mutex>& lock, u32 timeoutMs);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
    bool m_manualReset;
    s32 m_nIdleWorkers = 0;  // engine worker threads blocked in Wait
    s32 m_nHandedOver = 0;   // of those, woken by a Signal that already counted them busy
};

// A lock that the thread holding it may take again (each Enter needs its Leave).
class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for the lifetime of a scope.
class CLock {
public:
    explicit CLock(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~CLock() { m_section.Leave(); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CCriticalSection& m_section;
};

// Keeps the calling thread on one CPU. False (and nothing changes) when cpu is negative or
// not below the number of online CPUs, or when the system refuses.
bool PinCurrentThreadToCpu(s32 cpu);

}  // namespace Engine::Thread
