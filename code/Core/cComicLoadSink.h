#pragma once
// What the comic readers hand their owner while they run on the loader thread: a count for
// every cut-in start command read, the cut-in ids of all loaded scripts when the cut-in list
// is built, and the load requests of the pictures, sounds and music the files name. The
// comic script manager provides it; tests provide their own.
#include "Engine/Types.h"

class cResRequest;

class cComicLoadSink {
public:
    // One more cut-in start command (code 68) was read.
    virtual void CountCutIn() = 0;
    // Operand 0 of every cut-in start command of every loaded script, in script and command
    // order, truncated toward zero, into out[0..n-1]; entries without one stay -1.
    virtual void CollectCutInIds(s32 n, s32* out) = 0;
    // Hands a request (created with new) to the resource loader, which then owns it.
    virtual void PushRequest(cResRequest* request) = 0;

protected:
    ~cComicLoadSink() = default;
};
