/*
 * Turns a game file name into an open reader by asking a list of mounts in the order they were
 * added. MountPack fills that list, with a FolderMount for a directory or with whatever the
 * process-wide pack opener returns for a regular file. OpenFile joins the calling thread's current
 * folder with the name and returns the first reader a mount gives. One mutex guards both the mount
 * list and the folder table.
 */
#include "file/FileAccess.h"

#include <atomic>
#include <filesystem>

#include "file/FolderMount.h"
#include "pack/PackMount.h"

namespace Engine {

namespace {

std::atomic<FileAccess::PackOpener> g_PackOpener = nullptr;

bool IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string NormalizeSeparators(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const u8 c = u8(text[i]);
        // A trail byte may be 0x5C, the same value as a backslash, so the pair is copied whole. A
        // lead byte at the very end has no partner and is copied alone.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else {
            out += (c == '\\') ? '/' : char(c);
        }
    }
    return out;
}

}  // namespace

std::string JoinGamePath(const std::string& folder, const std::string& name) {
    std::string path = NormalizeSeparators(folder);
    // Slashes are trimmed on both sides of the joint, so "data\" and "\a.png" give "data/a.png".
    // An empty folder adds no slash and leaves the bare name.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    std::string file = NormalizeSeparators(name);
    size_t start = 0;
    while (start < file.size() && file[start] == '/') {
        ++start;
    }
    if (!path.empty()) {
        path += '/';
    }
    return path + file.substr(start);
}

FileAccess::FileAccess(std::string dataFolder) : m_DataFolder(std::move(dataFolder)) {
    PackOpener none = nullptr;
    // The exchange succeeds only while the opener is null, so one set earlier survives the
    // construction of further FileAccess objects.
    g_PackOpener.compare_exchange_strong(none, &Pack::OpenPackMount);
}

void FileAccess::SetPackOpener(PackOpener opener) { g_PackOpener = opener; }

bool FileAccess::MountPack(s32 /*flags*/, const char* name, const char* password) {
    if (!name || !*name) {
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path path = fs::path(m_DataFolder) / name;
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // path simply ends in a false return.
    if (fs::is_directory(path, ec)) {
        AddMount(std::make_unique<FolderMount>(path.string()));
        return true;
    }
    const PackOpener opener = g_PackOpener;
    if (!opener || !fs::is_regular_file(path, ec)) {
        return false;
    }
    // The pack is opened before AddMount takes the mutex, so other threads can keep opening files
    // meanwhile.
    std::unique_ptr<IMount> pack = opener(path.string(), password ? password : "");
    if (!pack) {
        return false;
    }
    AddMount(std::move(pack));
    return true;
}

void FileAccess::AddMount(std::unique_ptr<IMount> mount) {
    std::lock_guard lock(m_Mutex);
    m_Mounts.push_back(std::move(mount));
}

void FileAccess::SetCurrentFolder(const char* folder) {
    std::lock_guard lock(m_Mutex);
    m_CurrentFolders[std::this_thread::get_id()] = folder ? folder : "";
}

std::string FileAccess::GetCurrentFolder() const {
    std::lock_guard lock(m_Mutex);
    const auto it = m_CurrentFolders.find(std::this_thread::get_id());
    return it == m_CurrentFolders.end() ? std::string() : it->second;
}

IFileReader* FileAccess::OpenFile(const char* name) {
    if (!name) {
        return nullptr;
    }
    // GetCurrentFolder locks m_Mutex itself and the mutex is not recursive, so the path must be
    // built before the lock below.
    const std::string path = JoinGamePath(GetCurrentFolder(), name);
    std::lock_guard lock(m_Mutex);
    for (const auto& mount : m_Mounts) {
        if (IFileReader* reader = mount->Open(path)) {
            return reader;
        }
    }
    return nullptr;
}

}  // namespace Engine
