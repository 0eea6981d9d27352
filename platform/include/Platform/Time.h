#pragma once
#include "Platform/WinTypes.h"

// Suspends the calling thread for at least ms milliseconds; 0 only yields.
void Sleep(DWORD ms);
