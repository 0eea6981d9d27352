/*
 * Opens a pack file as a mount and hands out readers for the entries found in it; the readers
 * share ownership of the archive with the mount.
 */
#include "PackMount.h"

#include <cstdio>

#include "PackEntryReader.h"

namespace Engine::Pack {

IFileReader* PackMount::Open(const std::string& path) {
    const PackEntry* entry = m_Archive->Find(path);
    return entry ? OpenEntryReader(m_Archive, *entry, m_Name) : nullptr;
}

std::unique_ptr<IMount> OpenPackMount(const std::string& path, const char* password) {
    std::string error;
    std::unique_ptr<PackSource> source = OpenFileSource(path, error);
    // Without a source the archive open is skipped, so the message printed is OpenFileSource's.
    std::shared_ptr<const PackArchive> archive =
        source ? PackArchive::Open(std::move(source), password ? password : "", error) : nullptr;
    if (!archive) {
        std::fprintf(stderr, "pack %s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    return std::make_unique<PackMount>(std::move(archive), path);
}

}  // namespace Engine::Pack
