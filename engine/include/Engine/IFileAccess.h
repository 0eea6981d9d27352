#pragma once
// The engine's file system over mounted packs and folders.
#include "Engine/IEngineObject.h"

namespace Engine {

// One opened file, read sequentially.
class IFileReader : public IEngineObject {
public:
    virtual u32 GetSize() = 0;
    // Reads up to n bytes into dst and returns the bytes actually read (fewer at the end, never past it).
    virtual u32 Read(void* dst, u32 n) = 0;
};

class IFileAccess : public IEngineObject {
public:
    // Mounts the pack `name` (or a plain folder of that name) from the data folder.
    virtual bool MountPack(s32 flags, const char* name, const char* password) = 0;
    // Current folder of the calling thread for the next open or load; "" is the root.
    virtual void SetCurrentFolder(const char* folder) = 0;
    // Opens `name` relative to the calling thread's current folder; null when missing.
    virtual IFileReader* OpenFile(const char* name) = 0;
};

}  // namespace Engine
