/*
 * Opens an encrypted pack in stages and then serves name lookups and chunk reads from it. The
 * header is decoded first, the keys are derived or handed in, and the index is opened with them
 * and parsed into entries. Open and OpenWithKeys differ only in where the keys come from and share
 * ReadHeader and Finish. A stage that fails ends the opening with null and an error text, and the
 * source, owned by the call, is released.
 */
#include "PackArchive.h"

#include <algorithm>
#include <cstring>

namespace Engine::Pack {

PackArchive::PackArchive(std::unique_ptr<PackSource> source, std::vector<PackEntry> entries)
    : m_Source(std::move(source)), m_Entries(std::move(entries)) {}

// The header as read and decoded, before any key is at hand.
struct PackArchive::Opening {
    std::array<u8, kHeaderSize> bytes{};
    PackHeader header;
};

bool PackArchive::ReadHeader(const PackSource& source, Opening& opening, std::string& error) {
    if (source.Size() < kHeaderSize || !source.ReadAt(0, opening.bytes.data(), opening.bytes.size())) {
        error = "not a pack (too short)";
        return false;
    }
    return DecodeHeader(opening.bytes, source.Size(), opening.header, error);
}

std::shared_ptr<const PackArchive> PackArchive::Finish(std::unique_ptr<PackSource> source, const Opening& opening,
                                                       const PackKeys& keys, std::string& error) {
    const PackHeader& header = opening.header;
    std::vector<u8> sealed(header.indexSize);
    if (!source->ReadAt(header.indexOffset, sealed.data(), sealed.size())) {
        error = "cannot read the pack index";
        return nullptr;
    }
    std::vector<u8> index;
    // The raw header bytes go in along with the sealed index. A wrong key and damaged data both
    // show up only as a failure here, hence the joint message.
    if (!OpenIndex(keys, opening.bytes, header.indexNonce, sealed, index)) {
        error = "wrong password or damaged pack index";
        return nullptr;
    }
    std::vector<PackEntry> entries;
    if (!ParseIndex(index, header.indexOffset, entries, error)) {
        return nullptr;
    }
    // Entries keep the order ParseIndex gave them; nothing sorts them here, and Find needs them
    // ascending by name.
    auto archive = std::make_shared<PackArchive>(std::move(source), std::move(entries));
    // The keys are filled in while the archive is still mutable; callers receive it as const.
    archive->m_Keys.index = keys.index;
    archive->m_Keys.entry = keys.entry;
    return archive;
}

std::shared_ptr<const PackArchive> PackArchive::Open(std::unique_ptr<PackSource> source, std::string_view password,
                                                     std::string& error) {
    if (!source) {
        error = "no pack source";
        return nullptr;
    }
    Opening opening;
    if (!ReadHeader(*source, opening, error)) {
        return nullptr;
    }
    PackKeys keys;
    // The salt comes from the header, so the header has to be decoded before the password can be
    // turned into keys.
    if (!DeriveKeys(password, opening.header.salt, keys)) {
        error = "cannot derive the pack key";
        return nullptr;
    }
    return Finish(std::move(source), opening, keys, error);
}

std::shared_ptr<const PackArchive> PackArchive::OpenWithKeys(std::unique_ptr<PackSource> source, const PackKeys& keys,
                                                             std::string& error) {
    if (!source) {
        error = "no pack source";
        return nullptr;
    }
    Opening opening;
    if (!ReadHeader(*source, opening, error)) {
        return nullptr;
    }
    return Finish(std::move(source), opening, keys, error);
}

// Binary search by name. The pointer refers into m_Entries and lives only as long as the archive.
const PackEntry* PackArchive::Find(std::string_view name) const {
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                                     [](const PackEntry& entry, std::string_view key) { return entry.name < key; });
    // The search stops at the first name not below the one asked for, so equality must still be
    // checked: looking for b among a and c lands on c.
    return (it != m_Entries.end() && it->name == name) ? &*it : nullptr;
}

bool PackArchive::ReadChunk(const PackEntry& entry, u64 chunk, u8* dst) const {
    if (chunk >= ChunkCount(entry.storedSize)) {
        return false;
    }
    const u32 length = ChunkLength(entry, chunk);
    // Each stored chunk is followed by its tag, so chunk 2 starts two chunk sizes and two tag
    // sizes after the entry's offset. A shorter last chunk has its tag right after its own bytes,
    // hence offset + length below.
    const u64 offset = entry.offset + chunk * (u64(kChunkSize) + kTagSize);
    std::array<u8, kTagSize> tag{};
    if (!m_Source->ReadAt(offset, dst, length) || !m_Source->ReadAt(offset + length, tag.data(), tag.size())) {
        // A failed tag read leaves still sealed bytes in dst, so they are wiped before returning.
        std::memset(dst, 0, length);
        return false;
    }
    // Opens the data in place in dst, with a nonce made from the entry's prefix and the chunk
    // number, so chunks can be read in whatever order.
    return OpenChunk(m_Keys, ChunkNonce(entry.noncePrefix, chunk), dst, length, tag.data());
}

}  // namespace Engine::Pack
