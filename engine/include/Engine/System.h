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
// The status a program ends with: `status`, the program's own, unless CreateCore has failed;
// then a non-zero status of its own, since a start-up that the engine refused must not look
// like a run that ended well. Every program of the game returns this from main.
s32 ExitStatus(s32 status);
// Pins the calling thread to a CPU; ignored when the machine has fewer CPUs.
void SetThreadCPUNo(s32 cpu);

}  // namespace Engine::System
