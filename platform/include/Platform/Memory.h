#pragma once
// Memory figures as the 32-bit Windows call reports them.
#include "Platform/WinTypes.h"

// Byte counts are 32-bit: anything above 4 GiB reads as 0xFFFFFFFF, as Windows reports it.
struct MEMORYSTATUS {
    DWORD dwLength;         // set by the caller to sizeof(MEMORYSTATUS) (32)
    DWORD dwMemoryLoad;     // percent of physical memory in use
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;  // commit limit: memory plus swap
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;   // address space of the process
    DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;
static_assert(sizeof(MEMORYSTATUS) == 32);

// Fills every field but dwLength; a null record is ignored.
void GlobalMemoryStatus(MEMORYSTATUS* status);
