#pragma once
// The core's file access as the objects it creates see it: set by ICore::SetFileAccess on the
// main thread, read by loads on any thread; holders keep the slot alive, not the core.
#include <mutex>

#include "Engine/IFileAccess.h"

namespace Engine {

class FileAccessSlot {
public:
    FileAccessSlot() = default;
    FileAccessSlot(const FileAccessSlot&) = delete;
    FileAccessSlot& operator=(const FileAccessSlot&) = delete;
    ~FileAccessSlot() { Set(nullptr); }

    void Set(IFileAccess* access) {
        if (access) {
            access->AddRef();
        }
        IFileAccess* old;
        {
            std::lock_guard lock(m_Mutex);
            old = m_pAccess;
            m_pAccess = access;
        }
        if (old) {
            old->Release();
        }
    }
    // The file access with a reference for the caller, or null when none is set.
    IFileAccess* Acquire() const {
        std::lock_guard lock(m_Mutex);
        if (m_pAccess) {
            m_pAccess->AddRef();
        }
        return m_pAccess;
    }

private:
    mutable std::mutex m_Mutex;
    IFileAccess* m_pAccess = nullptr;
};

}  // namespace Engine
