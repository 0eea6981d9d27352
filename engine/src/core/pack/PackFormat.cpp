/*
 * Encodes, parses, seals and opens the parts of a pack in memory; reading and writing the file is
 * left to the callers. Opening a pack runs DecodeHeader, DeriveKeys with the header's salt,
 * OpenIndex, then ParseIndex; after that ChunkNonce and OpenChunk handle single chunks. For
 * writing, the header bytes must be final before SealIndex, because they are authenticated along
 * with the index. Encoders and decoders walk the same fields in the same order, so a layout change
 * has to be made on both sides.
 */
#include "PackFormat.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace Engine::Pack {

namespace {

// The context and the ids below feed the subkey derivation: changing either gives different keys,
// and existing packs stop opening.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'V', 'a', 'n', 't', 'P', 'a', 'c', 'k'};
enum SubkeyId : u64 { kIndexKeyId = 1, kEntryKeyId = 2, kNonceKeyId = 3 };

// The format header spells these sizes as plain numbers and does not include libsodium, so a
// mismatch has to stop the build here.
static_assert(kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kSaltSize == crypto_pwhash_SALTBYTES);

// Smallest sealed index: the entry count and the tag.
constexpr u32 kMinIndexSize = 4 + kTagSize;
// Fixed part of one index entry after its name: flags, offset, stored size, size, nonce prefix.
constexpr size_t kEntryFixedSize = 1 + 8 + 4 + 4 + kNoncePrefixSize;

class ByteWriter {
public:
    explicit ByteWriter(std::vector<u8>& out) : m_Out(out) {}
    void Bytes(const void* data, size_t n) {
        const u8* p = static_cast<const u8*>(data);
        m_Out.insert(m_Out.end(), p, p + n);
    }
    // Shifts the value out low byte first, so the result does not depend on the host's byte order:
    // u16 0x0102 is written as 02 01.
    template <typename T>
    void Uint(T value) {
        for (size_t i = 0; i < sizeof(T); ++i) {
            m_Out.push_back(u8(value >> (8 * i)));
        }
    }

private:
    std::vector<u8>& m_Out;
};

// Reads fields from a byte span; every read checks the bytes left first.
class ByteReader {
public:
    explicit ByteReader(std::span<const u8> bytes) : m_Bytes(bytes) {}
    size_t Left() const { return m_Bytes.size() - m_Pos; }
    bool Bytes(void* dst, size_t n) {
        if (Left() < n) {
            return false;
        }
        std::memcpy(dst, m_Bytes.data() + m_Pos, n);
        m_Pos += n;
        return true;
    }
    template <typename T>
    bool Uint(T& value) {
        if (Left() < sizeof(T)) {
            return false;
        }
        value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            // Widening to T before the shift lets the high bytes of a u64 survive; the outer cast
            // undoes the promotion to int for small types.
            value |= T(T(m_Bytes[m_Pos + i]) << (8 * i));
        }
        m_Pos += sizeof(T);
        return true;
    }

private:
    std::span<const u8> m_Bytes;
    size_t m_Pos = 0;
};

// Fields come in the order EncodeIndex writes them. The name length is checked against the bytes
// left before the name is resized.
bool ReadEntry(ByteReader& in, PackEntry& entry) {
    u16 nameSize = 0;
    if (!in.Uint(nameSize) || in.Left() < nameSize) {
        return false;
    }
    entry.name.resize(nameSize);
    return in.Bytes(entry.name.data(), nameSize) && in.Uint(entry.flags) && in.Uint(entry.offset) &&
           in.Uint(entry.storedSize) && in.Uint(entry.size) &&
           in.Bytes(entry.noncePrefix.data(), entry.noncePrefix.size());
}

bool CheckEntry(const PackEntry& entry, u64 dataEnd, std::string& error) {
    if (entry.name.empty() || entry.name.find('\0') != std::string::npos) {
        error = "damaged pack index: bad entry name";
        return false;
    }
    if ((entry.flags & ~kEntryCompressed) != 0) {
        error = "damaged pack index: unknown entry flags";
        return false;
    }
    const bool compressed = (entry.flags & kEntryCompressed) != 0;
    // A zstd frame is never empty, and empty data is not stored compressed, so both sizes must be
    // nonzero. A raw entry is read as stored, so its sizes must match, and both may be zero.
    if (compressed ? (entry.storedSize == 0 || entry.size == 0) : entry.storedSize != entry.size) {
        error = "damaged pack index: entry sizes do not agree";
        return false;
    }
    // The offset is compared with dataEnd first, so the unsigned subtraction cannot wrap.
    // Comparing against the room left also avoids an overflowing offset + size.
    if (entry.offset < kHeaderSize || entry.offset > dataEnd || SealedSize(entry.storedSize) > dataEnd - entry.offset) {
        error = "damaged pack index: entry data outside the pack";
        return false;
    }
    return true;
}

}  // namespace

bool InitCrypto() {
    // sodium_init returns 1 when the library is already initialised, which counts as success. The
    // static makes concurrent first callers wait for one result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

PackKeys::~PackKeys() {
    // Unlike a plain memset, sodium_memzero is not optimised away for memory about to be
    // destroyed.
    sodium_memzero(index.data(), index.size());
    sodium_memzero(entry.data(), entry.size());
    sodium_memzero(nonce.data(), nonce.size());
}

// Rounds up: 0 bytes give 0 chunks, 65536 give 1 and 65537 give 2. Widening to u64 first keeps
// sizes near the u32 limit from wrapping.
u64 ChunkCount(u32 storedSize) { return (u64(storedSize) + kChunkSize - 1) / kChunkSize; }

// Each chunk adds one 16-byte tag, so 65537 stored bytes take 65537 + 2 * 16 = 65569 on disk.
u64 SealedSize(u32 storedSize) { return u64(storedSize) + ChunkCount(storedSize) * kTagSize; }

// With 65537 stored bytes, chunk 0 is 65536 long, chunk 1 is 1, and chunk 2 lies past the end and
// gives 0.
u32 ChunkLength(const PackEntry& entry, u64 chunk) {
    const u64 start = chunk * kChunkSize;
    if (start >= entry.storedSize) {
        return 0;
    }
    return u32(std::min<u64>(kChunkSize, entry.storedSize - start));
}

// The chunk number fills the last 8 bytes in little-endian order: chunk 258 sets byte 16 to 2 and
// byte 17 to 1.
Nonce ChunkNonce(const NoncePrefix& prefix, u64 chunk) {
    Nonce nonce{};
    std::copy(prefix.begin(), prefix.end(), nonce.begin());
    for (size_t i = 0; i < 8; ++i) {
        nonce[kNoncePrefixSize + i] = u8(chunk >> (8 * i));
    }
    return nonce;
}

// The fields add up to 8 + 4 + 4 + 16 + 24 + 8 + 4 + 4 = 72 bytes, exactly kHeaderSize; a larger
// sum would overrun the array copied into below.
std::array<u8, kHeaderSize> EncodeHeader(const PackHeader& header) {
    std::vector<u8> bytes;
    ByteWriter out(bytes);
    out.Bytes(kMagic.data(), kMagic.size());
    out.Uint(kVersion);
    out.Uint(u32(0));
    out.Bytes(header.salt.data(), header.salt.size());
    out.Bytes(header.indexNonce.data(), header.indexNonce.size());
    out.Uint(header.indexOffset);
    out.Uint(header.indexSize);
    out.Uint(u32(0));
    std::array<u8, kHeaderSize> result{};
    std::copy(bytes.begin(), bytes.end(), result.begin());
    return result;
}

bool DecodeHeader(std::span<const u8> bytes, u64 fileSize, PackHeader& header, std::string& error) {
    ByteReader in(bytes);
    std::array<u8, kMagic.size()> magic{};
    u32 version = 0;
    u32 reserved = 0;
    u32 reserved2 = 0;
    if (bytes.size() < kHeaderSize || !in.Bytes(magic.data(), magic.size()) || magic != kMagic) {
        error = "not a pack (bad signature)";
        return false;
    }
    // These results can go unchecked because the size test above guarantees all 72 bytes are
    // present.
    in.Uint(version);
    in.Uint(reserved);
    in.Bytes(header.salt.data(), header.salt.size());
    in.Bytes(header.indexNonce.data(), header.indexNonce.size());
    in.Uint(header.indexOffset);
    in.Uint(header.indexSize);
    in.Uint(reserved2);
    if (version != kVersion) {
        error = "unsupported pack version " + std::to_string(version);
        return false;
    }
    if (reserved != 0 || reserved2 != 0) {
        error = "damaged pack header";
        return false;
    }
    // The index must end exactly at the end of the file. Testing indexOffset against fileSize
    // first keeps the subtraction from wrapping.
    if (header.indexSize < kMinIndexSize || header.indexSize > kMaxIndexSize || header.indexOffset < kHeaderSize ||
        header.indexOffset > fileSize || fileSize - header.indexOffset != header.indexSize) {
        error = "pack is truncated or has extra bytes";
        return false;
    }
    return true;
}

// The caller supplies entries already sorted and unique, with names of at most kMaxNameSize bytes,
// since the length is stored as a u16.
std::vector<u8> EncodeIndex(const std::vector<PackEntry>& entries) {
    std::vector<u8> bytes;
    ByteWriter out(bytes);
    out.Uint(u32(entries.size()));
    for (const PackEntry& entry : entries) {
        out.Uint(u16(entry.name.size()));
        out.Bytes(entry.name.data(), entry.name.size());
        out.Uint(entry.flags);
        out.Uint(entry.offset);
        out.Uint(entry.storedSize);
        out.Uint(entry.size);
        out.Bytes(entry.noncePrefix.data(), entry.noncePrefix.size());
    }
    return bytes;
}

bool ParseIndex(std::span<const u8> bytes, u64 dataEnd, std::vector<PackEntry>& entries, std::string& error) {
    entries.clear();
    ByteReader in(bytes);
    u32 count = 0;
    // Each entry takes at least its name size, one name byte and the fixed part.
    if (!in.Uint(count) || count > in.Left() / (2 + 1 + kEntryFixedSize)) {
        error = "damaged pack index: bad entry count";
        return false;
    }
    // The count is bounded by now: an entry takes at least 2 + 1 + 33 = 36 bytes, so 3600 bytes
    // left allow at most 100 entries.
    entries.resize(count);
    for (u32 i = 0; i < count; ++i) {
        if (!ReadEntry(in, entries[i])) {
            error = "damaged pack index: entry runs past the index";
            return false;
        }
        if (!CheckEntry(entries[i], dataEnd, error)) {
            return false;
        }
        // The strict comparison rejects repeats as well as wrong order; std::string compares bytes
        // as unsigned, so cp932 lead bytes sort after ASCII.
        if (i > 0 && !(entries[i - 1].name < entries[i].name)) {
            error = "damaged pack index: names out of order or repeated";
            return false;
        }
    }
    if (in.Left() != 0) {
        error = "damaged pack index: bytes after the last entry";
        return false;
    }
    return true;
}

bool DeriveKeys(std::string_view password, const Salt& salt, PackKeys& keys) {
    if (!InitCrypto()) {
        return false;
    }
    Key master{};
    // Can fail when the memory for Argon2id cannot be allocated; the keys are then left as they
    // were.
    const bool derived = crypto_pwhash(master.data(), master.size(), password.data(), password.size(), salt.data(),
                                       kKdfOpsLimit, kKdfMemLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
    if (derived) {
        crypto_kdf_derive_from_key(keys.index.data(), keys.index.size(), kIndexKeyId, kKdfContext, master.data());
        crypto_kdf_derive_from_key(keys.entry.data(), keys.entry.size(), kEntryKeyId, kKdfContext, master.data());
        crypto_kdf_derive_from_key(keys.nonce.data(), keys.nonce.size(), kNonceKeyId, kKdfContext, master.data());
    }
    // Runs on success and failure alike, so the master key does not stay on the stack.
    sodium_memzero(master.data(), master.size());
    return derived;
}

std::vector<u8> SealIndex(const PackKeys& keys, std::span<const u8> header, const Nonce& nonce,
                          std::span<const u8> index) {
    std::vector<u8> sealed(index.size() + kTagSize);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data(), &sealedSize, index.data(), index.size(), header.data(),
                                               header.size(), nullptr, nonce.data(), keys.index.data());
    sealed.resize(size_t(sealedSize));
    return sealed;
}

// The header must be the same bytes that were given to SealIndex; one changed bit in it fails the
// tag check just as a wrong password does.
bool OpenIndex(const PackKeys& keys, std::span<const u8> header, const Nonce& nonce, std::span<const u8> sealed,
               std::vector<u8>& index) {
    if (sealed.size() < kTagSize) {
        return false;
    }
    index.resize(sealed.size() - kTagSize);
    unsigned long long indexSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(index.data(), &indexSize, nullptr, sealed.data(), sealed.size(),
                                                   header.data(), header.size(), nonce.data(),
                                                   keys.index.data()) != 0) {
        index.clear();
        return false;
    }
    index.resize(size_t(indexSize));
    return true;
}

// The tag goes right after the ciphertext. No associated data is passed: the nonce alone ties a
// chunk to its entry and position, so one nonce must not serve two different plaintexts under the
// same key.
void SealChunk(const PackKeys& keys, const Nonce& nonce, std::span<const u8> plain, u8* out) {
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out, out + plain.size(), nullptr, plain.data(), plain.size(),
                                                        nullptr, 0, nullptr, nonce.data(), keys.entry.data());
}

bool OpenChunk(const PackKeys& keys, const Nonce& nonce, u8* data, size_t size, const u8* tag) {
    // libsodium allows the output to overlap the input here, which is what makes opening in place
    // possible.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(data, nullptr, data, size, tag, nullptr, 0, nonce.data(),
                                                            keys.entry.data()) != 0) {
        sodium_memzero(data, size);
        return false;
    }
    return true;
}

}  // namespace Engine::Pack
