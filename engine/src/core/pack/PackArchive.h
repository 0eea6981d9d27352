#pragma once
// An opened pack: its authenticated index and keys over a source of bytes. Nothing changes
// after Open, so readers on any thread share one archive; they hold it alive through shared_ptr.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PackFormat.h"
#include "PackSource.h"

namespace Engine::Pack {

class PackArchive {
public:
    // Null (and `error` set, never naming the password) when the source is not a pack, the
    // password is wrong or the header or index is damaged.
    static std::shared_ptr<const PackArchive> Open(std::unique_ptr<PackSource> source, std::string_view password,
                                                   std::string& error);
    // The same with keys already derived for the pack's salt (the fuzz target, which cannot
    // afford the KDF on every input).
    static std::shared_ptr<const PackArchive> OpenWithKeys(std::unique_ptr<PackSource> source, const PackKeys& keys,
                                                           std::string& error);

    // The entry named exactly `name` (cp932 bytes, case as written); null when there is none.
    const PackEntry* Find(std::string_view name) const;
    const std::vector<PackEntry>& Entries() const { return m_Entries; }

    // Reads and opens chunk `chunk` of `entry` into `dst` (ChunkLength bytes). On failure
    // `dst` holds zeros, never unauthenticated bytes.
    bool ReadChunk(const PackEntry& entry, u64 chunk, u8* dst) const;

    PackArchive(std::unique_ptr<PackSource> source, std::vector<PackEntry> entries);

private:
    struct Opening;
    static bool ReadHeader(const PackSource& source, Opening& opening, std::string& error);
    static std::shared_ptr<const PackArchive> Finish(std::unique_ptr<PackSource> source, const Opening& opening,
                                                     const PackKeys& keys, std::string& error);

    std::unique_ptr<PackSource> m_Source;
    std::vector<PackEntry> m_Entries;
    PackKeys m_Keys;
};

}  // namespace Engine::Pack
