// Worker activity: a frame step of the headless engine waits until the game's workers run out
// of work, so nothing handed to a worker is missed between its wake-up and the check.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Engine/Thread.h"
#include "thread/Activity.h"

namespace {

using namespace Engine::Thread;

struct Worker {
    CEvent wake{0, 0};
    CEvent stop{0, 1};
    std::atomic<int> jobs{0};
    std::atomic<int> done{0};

    static void Main(void* arg) {
        Worker& w = *static_cast<Worker*>(arg);
        while (!w.stop.Wait(0)) {
            while (w.done < w.jobs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow load
                ++w.done;
            }
            w.wake.Wait(250);
        }
    }
};

TEST(WorkerActivity, QuietOnlyOnceEveryJobHandedOverIsDone) {
    Worker worker;
    CThread thread;
    ASSERT_TRUE(thread.Start(&Worker::Main, &worker));
    ASSERT_TRUE(Activity::WaitForQuiet(5000));
    for (int round = 0; round < 5; ++round) {
        ++worker.jobs;
        worker.wake.Signal();
        // The signal marks the sleeping worker busy at once: quiet means the job is done.
        ASSERT_TRUE(Activity::WaitForQuiet(5000));
        EXPECT_EQ(worker.done.load(), worker.jobs.load()) << "round " << round;
    }
    worker.stop.Signal();
    worker.wake.Signal();
    while (!thread.IsFinished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Activity::WaitForQuiet(1000));
}

TEST(WorkerActivity, ThreadsNotStartedByTheEngineDoNotCount) {
    std::thread plain([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    EXPECT_TRUE(Activity::WaitForQuiet(10));
    plain.join();
}

}  // namespace
