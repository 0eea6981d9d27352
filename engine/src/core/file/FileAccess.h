#pragma once
// The file access: several mounted packs and folders, and a current folder per thread
// so that the loader thread and the main thread never disturb each other's set-folder-and-open.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RefCounted.h"
#include "file/Mount.h"
#include "Engine/IFileAccess.h"

namespace Engine {

class FileAccess final : public RefCounted<IFileAccess> {
public:
    // Also installs the engine's pack reader as the pack opener, unless one was set before.
    explicit FileAccess(std::string dataFolder);

    bool MountPack(s32 flags, const char* name, const char* password) override;
    void SetCurrentFolder(const char* folder) override;
    IFileReader* OpenFile(const char* name) override;

    // Adds a mount searched after the earlier ones.
    void AddMount(std::unique_ptr<IMount> mount);
    std::string GetCurrentFolder() const;

    // Opens a pack file; the engine's pack reader unless a test sets another.
    using PackOpener = std::unique_ptr<IMount> (*)(const std::string& path, const char* password);
    static void SetPackOpener(PackOpener opener);

private:
    std::string m_DataFolder;
    mutable std::mutex m_Mutex;
    std::vector<std::unique_ptr<IMount>> m_Mounts;
    std::unordered_map<std::thread::id, std::string> m_CurrentFolders;
};

// Joins folder and name with "/", turning "\" separators into "/" (cp932-aware:
// the second byte of a double-byte character is never taken for a separator).
std::string JoinGamePath(const std::string& folder, const std::string& name);

}  // namespace Engine
