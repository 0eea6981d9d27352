#pragma once
// Engine library start and end, the core factory and thread placement.
#include "Engine/Types.h"

namespace Engine {
class ICore;
}

namespace Engine::System {

bool Initialize(s32 a, s32 b, s32 c);
void Finalize();
// Null when no core could be made (a setting was refused, with a line on standard error naming
// it, or the backend could not start).
ICore* CreateCore();
// 0, or the non-zero status a program ends with once CreateCore has failed: a start-up that
// the engine refused must not look like a run that ended well.
s32 GetStartFailureStatus();
// Pins the calling thread to a CPU; ignored when the machine has fewer CPUs.
void SetThreadCPUNo(s32 cpu);

}  // namespace Engine::System
