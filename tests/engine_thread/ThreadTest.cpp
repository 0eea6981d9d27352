/*
 * Takes a thread object through never started, running, finished, started again and destroyed. The
 * entry function blocks on a gate that the test opens, so the running state lasts as long as the
 * test needs it. A counter then shows how often the entry ran.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Engine/Thread.h"
#include "Platform/Time.h"

namespace {

using Engine::Thread::CEvent;
using Engine::Thread::CThread;

struct GatedWork {
    CEvent gate{0, 1};
    std::atomic<int> runs{0};
};

void RunAfterGate(void* arg) {
    auto* work = static_cast<GatedWork*>(arg);
    work->gate.Wait(CEvent::kInfinite);
    ++work->runs;
}

// Polls as the loader's owner does; gives up after a generous while so a fault fails the test.
bool WaitUntilFinished(const CThread& thread) {
    for (int i = 0; i < 10000 && thread.IsFinished() == 0; ++i) Sleep(1);
    return thread.IsFinished() != 0;
}

TEST(CThread, RunsTheEntryWithItsArgumentAndReportsWhenFinished) {
    GatedWork work;
    CThread thread;
    ASSERT_TRUE(thread.Start(RunAfterGate, &work));
    EXPECT_EQ(thread.IsFinished(), 0);
    EXPECT_FALSE(thread.Start(RunAfterGate, &work));  // still running

    work.gate.Signal();
    ASSERT_TRUE(WaitUntilFinished(thread));
    EXPECT_EQ(work.runs.load(), 1);

    // A finished thread can be started again.
    ASSERT_TRUE(thread.Start(RunAfterGate, &work));
    // The gate is manual reset and still open from the first run, so the second run does not
    // block.
    ASSERT_TRUE(WaitUntilFinished(thread));
    EXPECT_EQ(work.runs.load(), 2);
}

TEST(CThread, NeverStartedCountsAsFinishedAndDestroysCleanly) {
    CThread thread;
    EXPECT_NE(thread.IsFinished(), 0);
    EXPECT_FALSE(thread.Start(nullptr, nullptr));
    EXPECT_NE(thread.IsFinished(), 0);
}

TEST(CThread, DestructorWaitsForTheThread) {
    // The work is declared outside the block so that it outlives the thread using it; no polling
    // is needed, since the destructor returns after the entry has ended.
    GatedWork work;
    {
        CThread thread;
        ASSERT_TRUE(thread.Start(RunAfterGate, &work));
        work.gate.Signal();
    }
    EXPECT_EQ(work.runs.load(), 1);
}

}  // namespace
