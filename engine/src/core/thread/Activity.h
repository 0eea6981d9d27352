#pragma once
// Which engine worker threads are busy. A thread started through CThread counts as busy except
// while it waits on an unsignalled CEvent; a Signal hands the busy mark to the waiter it wakes at
// once, so no moment passes in which work was handed over yet nobody counts as busy.
// The headless backend waits for quiet before each frame step: then how far the game's loader
// got depends on frames alone, never on how fast the machine is.
#include "Engine/Types.h"

namespace Engine::Thread::Activity {

// Marks the calling thread as an engine worker (its starter counted it busy).
void MarkWorker();
bool IsWorker();
// One more (or one fewer) busy worker.
void AddBusy(s32 delta);
// Waits until no worker is busy; false when timeoutMs passed first.
bool WaitForQuiet(u32 timeoutMs);

}  // namespace Engine::Thread::Activity
