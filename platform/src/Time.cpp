/*
 * Maps Sleep onto the standard thread calls, yielding for 0.
 */
#include "Platform/Time.h"

#include <thread>

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
