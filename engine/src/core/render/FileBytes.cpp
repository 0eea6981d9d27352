/*
 * Loads whole files into a byte vector through the game's file access. The result is all or
 * nothing: on failure the vector is left empty and the message names the step that failed.
 */
#include "render/FileBytes.h"

#include "file/FileAccess.h"

namespace Engine {

bool ReadWholeFile(IFileAccess* access, const std::string& name, std::vector<u8>& out, std::string& error) {
    out.clear();
    if (!access) {
        error = "no file access";
        return false;
    }
    IFileReader* reader = access->OpenFile(name.c_str());
    if (!reader) {
        error = "file not found";
        return false;
    }
    const u32 size = reader->GetSize();
    // Tested before the resize, so an oversized file costs no memory; exactly 256 MiB still
    // passes.
    bool ok = size <= kMaxResourceFileSize;
    if (ok) {
        out.resize(size);
        ok = reader->Read(out.data(), size) == size;
    }
    // Released before the result is looked at, so both outcomes give the reader back.
    reader->Release();
    if (!ok) {
        error = size > kMaxResourceFileSize ? "file too large" : "read failed";
        out.clear();
    }
    return ok;
}

bool ReadWholeFileFromRoot(IFileAccess* access, const std::string& path, std::vector<u8>& out,
                           std::string& error) {
    // The current folder belongs to the calling thread, so setting it and putting it back
    // cannot disturb another thread's loads.
    auto* files = dynamic_cast<FileAccess*>(access);
    // Null access comes here too and is reported by ReadWholeFile.
    if (!files) {
        return ReadWholeFile(access, path, out, error);
    }
    const std::string saved = files->GetCurrentFolder();
    files->SetCurrentFolder("");
    const bool ok = ReadWholeFile(access, path, out, error);
    files->SetCurrentFolder(saved.c_str());
    return ok;
}

std::string ResolveGamePath(IFileAccess* access, const std::string& name) {
    auto* files = dynamic_cast<FileAccess*>(access);
    return files ? JoinGamePath(files->GetCurrentFolder(), name) : name;
}

}  // namespace Engine
