#pragma once
// Engine library start and end, the core factory and thread placement.
#include "Engine/Types.h"

namespace Engine {
class ICore;
}

namespace Engine::System {

bool Initialize(s32 a, s32 b, s32 c);
void Finalize();
// Null when no core could be made.
ICore* CreateCore();
// Pins the calling thread to a CPU; ignored when the machine has fewer CPUs.
void SetThreadCPUNo(s32 cpu);

}  // namespace Engine::System
