#pragma once
// The command set of the anime data: 245 opcodes, 109 of them with a handler. Each handler
// reads a fixed number of float arguments; the reader checks every command against it so that
// no handler reads past the arguments a file gave.
#include "Engine/Types.h"

enum : s32 {
    kAnimeOpcodeCount = 245,
    kAnimeArgMax = 16,
    kAnimeOpMeshName = 205,  // argument 1 is a string (a bone name)
};

// The number of floats opcode `op` reads, or -1 when the opcode has no handler (or lies
// outside 0 .. 244).
s32 GetAnimeCommandArgCount(s32 op);
