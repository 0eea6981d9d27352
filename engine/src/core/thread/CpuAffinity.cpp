/*
 * Ties the calling thread to one CPU through a one-bit affinity mask, refusing numbers outside the
 * online count or the mask's range.
 */
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "Engine/Thread.h"

namespace Engine::Thread {

bool PinCurrentThreadToCpu(s32 cpu) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (cpu < 0 || online <= 0 || cpu >= online || cpu >= CPU_SETSIZE) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

}  // namespace Engine::Thread
