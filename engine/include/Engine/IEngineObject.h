#pragma once
// Base of every engine interface except the scene actor: reference counted,
// released by its owner; the deleting destructor also frees it (render targets).
#include "Engine/Types.h"

namespace Engine {

class IEngineObject {
public:
    virtual ~IEngineObject() = default;
    // Drops one reference; the object frees itself at zero. Returns the references left.
    virtual s32 Release() = 0;
    // Adds a reference for a second holder. Returns the new count.
    virtual s32 AddRef() = 0;

protected:
    IEngineObject() = default;
    IEngineObject(const IEngineObject&) = delete;
    IEngineObject& operator=(const IEngineObject&) = delete;
};

}  // namespace Engine
