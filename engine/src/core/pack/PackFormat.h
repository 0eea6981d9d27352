#pragma once
// The pack archive format, shared by the engine's pack mount and the vantpack tool.
//
// Little-endian throughout. A pack is:
//   header (72 bytes, readable)  "VANTPACK", version, KDF salt, index nonce, index offset and size
//   entry data                   each entry's stored bytes (zstd frame or raw) in 64 KiB chunks;
//                                every chunk is sealed on its own with XChaCha20-Poly1305
//                                (ciphertext followed by its 16-byte tag)
//   index (last, up to the end)  the entry list sealed with XChaCha20-Poly1305, the header
//                                bytes as associated data
// The key comes from the password and the salt through Argon2id at a low cost; the index and
// the entries use separate subkeys. A chunk's nonce is its entry's 16-byte prefix (kept in the
// sealed index) followed by the chunk number, so chunks cannot be moved, dropped or swapped
// between entries without failing authentication.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Types.h"

namespace Engine::Pack {

inline constexpr std::array<u8, 8> kMagic = {'V', 'A', 'N', 'T', 'P', 'A', 'C', 'K'};
inline constexpr u32 kVersion = 1;
inline constexpr size_t kHeaderSize = 72;
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kKeySize = 32;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kNoncePrefixSize = 16;
inline constexpr size_t kTagSize = 16;
inline constexpr u32 kChunkSize = 64 * 1024;
// An index larger than this is refused before anything is allocated for it.
inline constexpr u32 kMaxIndexSize = 64u * 1024 * 1024;
inline constexpr size_t kMaxNameSize = 0xFFFF;

// Argon2id cost. The password is short and built into the game, so a slow KDF buys nothing;
// this keeps a mount well under a millisecond of key derivation, with room on slow machines.
inline constexpr u64 kKdfOpsLimit = 2;
inline constexpr size_t kKdfMemLimit = 256 * 1024;

// Entry flags.
inline constexpr u8 kEntryCompressed = 0x01;  // the stored bytes are one zstd frame

using Salt = std::array<u8, kSaltSize>;
using Key = std::array<u8, kKeySize>;
using Nonce = std::array<u8, kNonceSize>;
using NoncePrefix = std::array<u8, kNoncePrefixSize>;

struct PackHeader {
    Salt salt{};
    Nonce indexNonce{};
    u64 indexOffset = 0;  // the sealed index runs from here to the end of the file
    u32 indexSize = 0;    // sealed size: index bytes plus the tag
};

struct PackEntry {
    std::string name;  // cp932, "/" separators, case as written
    u8 flags = 0;
    u64 offset = 0;      // first chunk, from the start of the file
    u32 storedSize = 0;  // bytes stored (compressed size when compressed)
    u32 size = 0;        // bytes a reader gets
    NoncePrefix noncePrefix{};
};

// The subkeys of one pack; wiped when dropped.
struct PackKeys {
    Key index{};
    Key entry{};
    Key nonce{};  // used by the writer to derive nonces from what they seal
    PackKeys() = default;
    PackKeys(const PackKeys&) = delete;
    PackKeys& operator=(const PackKeys&) = delete;
    ~PackKeys();
};

// Chunks of an entry's stored bytes, and their sealed size on disk.
u64 ChunkCount(u32 storedSize);
u64 SealedSize(u32 storedSize);
// Plain length of chunk `chunk` of an entry.
u32 ChunkLength(const PackEntry& entry, u64 chunk);
Nonce ChunkNonce(const NoncePrefix& prefix, u64 chunk);

std::array<u8, kHeaderSize> EncodeHeader(const PackHeader& header);
// Checks the signature, version and index place against the file size.
bool DecodeHeader(std::span<const u8> bytes, u64 fileSize, PackHeader& header, std::string& error);

std::vector<u8> EncodeIndex(const std::vector<PackEntry>& entries);
// Entries must be sorted by name bytes with no repeats, and every entry's data must lie
// between the header and `dataEnd`.
bool ParseIndex(std::span<const u8> bytes, u64 dataEnd, std::vector<PackEntry>& entries, std::string& error);

// Starts libsodium once; false when it cannot run on this machine.
bool InitCrypto();
bool DeriveKeys(std::string_view password, const Salt& salt, PackKeys& keys);

std::vector<u8> SealIndex(const PackKeys& keys, std::span<const u8> header, const Nonce& nonce,
                          std::span<const u8> index);
bool OpenIndex(const PackKeys& keys, std::span<const u8> header, const Nonce& nonce, std::span<const u8> sealed,
               std::vector<u8>& index);

// Seals `plain` into `out` (plain.size() + kTagSize bytes).
void SealChunk(const PackKeys& keys, const Nonce& nonce, std::span<const u8> plain, u8* out);
// Opens a chunk in place: `data` holds the ciphertext and becomes the plain bytes. On failure
// `data` is zeroed, so no unauthenticated byte is ever left for a reader.
bool OpenChunk(const PackKeys& keys, const Nonce& nonce, u8* data, size_t size, const u8* tag);

}  // namespace Engine::Pack
