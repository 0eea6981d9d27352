/*
 * Checks that the scoped lock keeps threads apart and lets its holder enter again, and that a
 * thread can be pinned to a CPU. The lock cases work on one plain counter, whose final value is
 * read after the threads are joined. The pinning cases try numbers outside the online range first,
 * then a CPU the process is allowed to use.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "Engine/Thread.h"

namespace {

using Engine::Thread::CCriticalSection;
using Engine::Thread::CLock;

struct Shared {
    CCriticalSection lock;
    long counter = 0;  // deliberately not atomic: only the lock keeps it right
};

void Increment(Shared& shared, int times) {
    for (int i = 0; i < times; ++i) {
        CLock guard(shared.lock);
        shared.counter = shared.counter + 1;
    }
}

TEST(CCriticalSection, TwoThreadsIncrementingUnderTheLockLoseNothing) {
    Shared shared;
    constexpr int kTimes = 200000;
    std::thread a(Increment, std::ref(shared), kTimes);
    std::thread b(Increment, std::ref(shared), kTimes);
    a.join();
    b.join();
    EXPECT_EQ(shared.counter, 2L * kTimes);
}

TEST(CCriticalSection, TheHoldingThreadMayEnterAgain) {
    Shared shared;
    {
        CLock outer(shared.lock);
        // If the lock were not recursive, this second entry would block forever and hang the test.
        CLock inner(shared.lock);
        shared.counter = 1;
    }
    // Fully released: another thread gets it.
    std::thread other(Increment, std::ref(shared), 1);
    other.join();
    EXPECT_EQ(shared.counter, 2);
}

TEST(PinCurrentThreadToCpu, RefusesCpusThatAreNotOnline) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    EXPECT_FALSE(Engine::Thread::PinCurrentThreadToCpu(-1));
    EXPECT_FALSE(Engine::Thread::PinCurrentThreadToCpu(static_cast<s32>(online)));
}

TEST(PinCurrentThreadToCpu, KeepsTheThreadOnTheChosenCpu) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The process may be confined to certain CPUs, so the first one in its own mask is used
    // instead of assuming CPU 0.
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed)) ++cpu;
    ASSERT_LT(cpu, CPU_SETSIZE);

    bool pinned = false;
    int ranOn = -1;
    // Pinning happens on a separate thread, so the test runner keeps its own affinity.
    std::thread worker([&] {
        pinned = Engine::Thread::PinCurrentThreadToCpu(cpu);
        ranOn = sched_getcpu();
    });
    worker.join();
    EXPECT_TRUE(pinned);
    EXPECT_EQ(ranOn, cpu);
}

}  // namespace
