/*
 * Exercises the event's initial state, its two reset modes, and waits that time out, are woken or
 * never expire. The constructor takes the initial state first and the manual-reset choice second;
 * a wait returns true when signalled and false on timeout. With manual reset a signal lasts until
 * Reset, otherwise one successful wait uses it up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>  // also brings the clocks; <chrono> itself does not build with a cp932 charset

#include "Engine/Thread.h"

namespace {

using Engine::Thread::CEvent;
using Clock = std::chrono::steady_clock;

TEST(CEvent, TheLoadersStopEventStartsClearAndStaysSignalled) {
    CEvent stop(0, 1);
    EXPECT_FALSE(stop.Wait(0));
    stop.Signal(0);
    // Polled by the request queue and by the loader loop: every poll sees it.
    EXPECT_TRUE(stop.Wait(0));
    EXPECT_TRUE(stop.Wait(0));
    EXPECT_TRUE(stop.Wait(10));
    stop.Reset();
    EXPECT_FALSE(stop.Wait(0));
}

TEST(CEvent, AutoResetReleasesOneWaitAndInitialStateIsHonoured) {
    CEvent automatic(0, 0);
    automatic.Signal();
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));

    CEvent set(1, 0);
    EXPECT_TRUE(set.Wait(0));
    EXPECT_FALSE(set.Wait(0));

    CEvent defaults;
    EXPECT_FALSE(defaults.Wait(0));
}

TEST(CEvent, WaitGivesUpAfterItsTimeout) {
    CEvent event(0, 1);
    const auto start = Clock::now();
    EXPECT_FALSE(event.Wait(30));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
}

TEST(CEvent, SignalWakesAWaitBeforeItsTimeout) {
    for (const int manualReset : {0, 1}) {
        CEvent event(0, manualReset);
        std::thread signaller([&event] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            event.Signal();
        });
        const auto start = Clock::now();
        EXPECT_TRUE(event.Wait(600000)) << "manual reset " << manualReset;
        // The signal comes after about 20 ms and the timeout is 600 s, so a limit of 300 s tells a
        // wake-up from an expiry even on a very busy machine.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(300)) << "manual reset " << manualReset;
        signaller.join();
    }
}

TEST(CEvent, AManualEventReleasesEveryWaiter) {
    CEvent event(0, 1);
    std::atomic<int> woken{0};
    std::thread a([&] { woken += event.Wait(CEvent::kInfinite) ? 1 : 0; });
    std::thread b([&] { woken += event.Wait(CEvent::kInfinite) ? 1 : 0; });
    // This may run before either thread waits. The manual event stays set, so late arrivals pass
    // too.
    event.Signal();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 2);
}

}  // namespace
