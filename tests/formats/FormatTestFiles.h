#pragma once
// What the format tests share: a file access serving byte buffers from memory that counts the
// files left open, a fresh temporary folder, the fatal message a call stops with, and running
// the tools' command-line programs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/IFileAccess.h"

class MemoryFileAccess : public Engine::IFileAccess {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    bool MountPack(s32, const char*, const char*) override { return true; }
    void SetCurrentFolder(const char* folder) override { currentFolder = folder; }
    // Files are looked up as "<current folder>/<name>".
    Engine::IFileReader* OpenFile(const char* name) override;

    void Put(const std::string& path, std::vector<u8> bytes) { files[path] = std::move(bytes); }

    std::map<std::string, std::vector<u8>> files;
    std::string currentFolder;
    int openReaders = 0;
    // When set, every opened file reports this size, whatever it holds (a damaged pack entry).
    long long claimedSize = -1;
};

// A folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_Path; }  // ends with '/'
    std::string File(const std::string& name) const { return m_Path + name; }

private:
    std::string m_Path;
};

std::vector<u8> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<u8>& bytes);
std::vector<std::string> FolderEntries(const std::string& folder);

// The message of the game's fatal assertion that `call` stops with; "" when it returns.
std::string FatalMessageOf(const std::function<void()>& call);

// Runs build/bin/<tool> with the arguments; its exit status, standard error into *errors.
int RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* errors = nullptr);
