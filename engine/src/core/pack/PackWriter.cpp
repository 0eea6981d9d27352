/*
 * Seals named inputs into one encrypted pack: a header, then each entry's sealed chunks, then the
 * sealed index. Names are checked and sorted first, then the inputs are loaded once to derive the
 * salt, since the keys come from it and nothing can be sealed before they exist. A second load
 * feeds the sealing, where each entry is compressed if that pays, given a nonce prefix and written
 * chunk by chunk. The header goes out last because it holds the place, size and nonce of the
 * index. File and memory output share this path behind one sink interface.
 */
#include "PackWriter.h"

#include <sodium.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "PackFormat.h"

// Salt and nonces are derived rather than drawn at random, so that a rebuild from the same
// inputs gives the same pack (and the build re-packs only when something changed):
//  - salt = BLAKE2b of every input (names, bytes, options), so different packs get
//    different keys from the same password;
//  - an entry's nonce prefix = BLAKE2b keyed with a subkey of the pack key over the entry's
//    name, flags, sizes and stored bytes; a chunk's nonce adds its number. A key and nonce
//    therefore never seal two different plaintexts (synthetic nonces, as in SIV);
//  - the index nonce = the same keyed BLAKE2b over the index bytes.

namespace Engine::Pack {

namespace {

constexpr int kCompressionLevel = 9;
// Each goes first into its hash. Entry and index nonces share one subkey, and the different labels
// keep their hash inputs apart.
constexpr char kSaltDomain[] = "VantPack salt";
constexpr char kEntryDomain[] = "VantPack entry";
constexpr char kIndexDomain[] = "VantPack index";

// Where the sealed pack goes: a file or memory. Writes land at an offset so the header can
// be filled in last.
class PackSink {
public:
    virtual ~PackSink() = default;
    virtual bool Write(u64 offset, std::span<const u8> bytes) = 0;
};

class MemorySink final : public PackSink {
public:
    explicit MemorySink(std::vector<u8>& out) : m_Out(out) { m_Out.clear(); }
    bool Write(u64 offset, std::span<const u8> bytes) override {
        // Grows only to reach the end of a write: the first write, at kHeaderSize, leaves a
        // zero-filled gap in front, and the later header write at 0 fills it without changing the
        // size.
        if (m_Out.size() < offset + bytes.size()) {
            m_Out.resize(size_t(offset + bytes.size()));
        }
        std::copy(bytes.begin(), bytes.end(), m_Out.begin() + std::ptrdiff_t(offset));
        return true;
    }

private:
    std::vector<u8>& m_Out;
};

class FileSink final : public PackSink {
public:
    explicit FileSink(const std::string& path) : m_pFile(std::fopen(path.c_str(), "wb")) {}
    ~FileSink() override {
        if (m_pFile) {
            std::fclose(m_pFile);
        }
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    bool Write(u64 offset, std::span<const u8> bytes) override {
        return ::fseeko(m_pFile, off_t(offset), SEEK_SET) == 0 &&
               std::fwrite(bytes.data(), 1, bytes.size(), m_pFile) == bytes.size();
    }
    // Flushes what stdio still buffers, so a full disk may show up only here. The pointer is
    // cleared even on failure, which keeps the destructor from closing the file twice; Write must
    // not follow.
    bool Close() {
        const bool ok = std::fclose(m_pFile) == 0;
        m_pFile = nullptr;
        return ok;
    }

private:
    std::FILE* m_pFile;
};

class Hasher {
public:
    explicit Hasher(size_t size, const Key* key = nullptr) : m_nSize(size) {
        crypto_generichash_init(&m_State, key ? key->data() : nullptr, key ? key->size() : 0, size);
    }
    Hasher& Bytes(const void* data, size_t n) {
        crypto_generichash_update(&m_State, static_cast<const u8*>(data), n);
        return *this;
    }
    // Feeds the value low byte first whatever the machine's byte order: a u32 of 0x01020304 goes
    // in as 04 03 02 01.
    template <typename T>
    Hasher& Uint(T value) {
        u8 bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = u8(value >> (8 * i));
        }
        return Bytes(bytes, sizeof bytes);
    }
    // The length goes in before the characters, so "ab" then "c" hashes differently from "a" then
    // "bc".
    Hasher& Text(std::string_view text) { return Uint(u32(text.size())).Bytes(text.data(), text.size()); }
    template <size_t N>
    std::array<u8, N> Finish() {
        std::array<u8, N> out{};
        crypto_generichash_final(&m_State, out.data(), std::min(N, m_nSize));
        return out;
    }

private:
    crypto_generichash_state m_State;
    size_t m_nSize;
};

bool CheckNames(std::vector<PackInput>& inputs, std::string& error) {
    for (const PackInput& input : inputs) {
        if (input.name.empty() || input.name.size() > kMaxNameSize || input.name.find('\0') != std::string::npos) {
            error = "bad entry name (empty, too long or holding a NUL)";
            return false;
        }
    }
    // Sorting makes the pack independent of the order the caller gave, and puts equal names side
    // by side, so comparing neighbours finds every duplicate.
    std::sort(inputs.begin(), inputs.end(), [](const PackInput& a, const PackInput& b) { return a.name < b.name; });
    for (size_t i = 1; i < inputs.size(); ++i) {
        if (inputs[i - 1].name == inputs[i].name) {
            error = "entry name given twice";
            return false;
        }
    }
    return true;
}

bool Load(const PackInput& input, std::vector<u8>& bytes, std::string& error) {
    bytes.clear();
    if (!input.load || !input.load(bytes)) {
        error = "cannot read an input";
        return false;
    }
    // Entry sizes are kept as u32, so 4294967295 bytes is the largest input that passes and the
    // casts in WriteTo lose nothing.
    if (bytes.size() > std::numeric_limits<u32>::max()) {
        error = "an input is 4 GiB or larger";
        return false;
    }
    return true;
}

// Fingerprint of everything that goes into the pack, for the salt.
bool DeriveSalt(const std::vector<PackInput>& inputs, const PackWriteOptions& options, Salt& salt,
                std::string& error) {
    Hasher hasher(kSaltSize);
    hasher.Text(kSaltDomain).Uint(kVersion).Uint(u8(options.compress)).Uint(u32(kCompressionLevel));
    std::vector<u8> bytes;
    for (const PackInput& input : inputs) {
        if (!Load(input, bytes, error)) {
            return false;
        }
        hasher.Text(input.name).Uint(u64(bytes.size())).Bytes(bytes.data(), bytes.size());
    }
    salt = hasher.Finish<kSaltSize>();
    return true;
}

// Compresses when asked and when it pays; otherwise the bytes are stored as they are.
u8 StoreBytes(std::vector<u8>& bytes, const PackWriteOptions& options) {
    if (!options.compress || bytes.empty()) {
        return 0;
    }
    std::vector<u8> packed(ZSTD_compressBound(bytes.size()));
    const size_t size = ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), kCompressionLevel);
    // A tie stays uncompressed: 1000 bytes that pack to 1000 keep flag 0. A compressor error also
    // falls back to the plain bytes rather than failing the build.
    if (ZSTD_isError(size) || size >= bytes.size()) {
        return 0;
    }
    packed.resize(size);
    bytes.swap(packed);
    return kEntryCompressed;
}

// Needs name, flags, size and storedSize already set in the entry; offset is left out, so a prefix
// does not depend on where the entry lands.
NoncePrefix EntryNoncePrefix(const PackKeys& keys, const PackEntry& entry, std::span<const u8> stored) {
    return Hasher(kNoncePrefixSize, &keys.nonce)
        .Text(kEntryDomain)
        .Text(entry.name)
        .Uint(entry.flags)
        .Uint(entry.size)
        .Uint(entry.storedSize)
        .Bytes(stored.data(), stored.size())
        .Finish<kNoncePrefixSize>();
}

// Seals each chunk on its own, with its own tag, through one reused buffer; the last chunk may be
// shorter. The offsets advance by plain length plus tag, and their sum has to match SealedSize, by
// which WriteTo places the next entry.
bool WriteChunks(PackSink& sink, const PackKeys& keys, const PackEntry& entry, std::span<const u8> stored) {
    std::vector<u8> sealed(kChunkSize + kTagSize);
    u64 offset = entry.offset;
    for (u64 chunk = 0; chunk < ChunkCount(entry.storedSize); ++chunk) {
        const std::span<const u8> plain = stored.subspan(size_t(chunk * kChunkSize), ChunkLength(entry, chunk));
        SealChunk(keys, ChunkNonce(entry.noncePrefix, chunk), plain, sealed.data());
        if (!sink.Write(offset, {sealed.data(), plain.size() + kTagSize})) {
            return false;
        }
        offset += plain.size() + kTagSize;
    }
    return true;
}

bool WriteTo(PackSink& sink, std::vector<PackInput> inputs, std::string_view password,
             const PackWriteOptions& options, std::string& error) {
    PackHeader header;
    PackKeys keys;
    if (!InitCrypto()) {
        error = "cannot start libsodium";
        return false;
    }
    if (!CheckNames(inputs, error) || !DeriveSalt(inputs, options, header.salt, error)) {
        return false;
    }
    if (!DeriveKeys(password, header.salt, keys)) {
        error = "cannot derive the pack key";
        return false;
    }
    std::vector<PackEntry> entries;
    u64 offset = kHeaderSize;
    std::vector<u8> bytes;
    for (const PackInput& input : inputs) {
        if (!Load(input, bytes, error)) {
            return false;
        }
        // The order matters: size is read before StoreBytes may replace the buffer, storedSize
        // after it, and the nonce prefix once both are set.
        PackEntry& entry = entries.emplace_back();
        entry.name = input.name;
        entry.size = u32(bytes.size());
        entry.flags = StoreBytes(bytes, options);
        entry.storedSize = u32(bytes.size());
        entry.offset = offset;
        entry.noncePrefix = EntryNoncePrefix(keys, entry, bytes);
        if (!WriteChunks(sink, keys, entry, bytes)) {
            error = "cannot write the pack";
            return false;
        }
        offset += SealedSize(entry.storedSize);
    }
    const std::vector<u8> index = EncodeIndex(entries);
    if (index.size() + kTagSize > kMaxIndexSize) {
        error = "too many entries for one pack";
        return false;
    }
    header.indexOffset = offset;
    header.indexSize = u32(index.size() + kTagSize);
    header.indexNonce = Hasher(kNonceSize, &keys.nonce).Text(kIndexDomain).Bytes(index.data(), index.size())
                            .Finish<kNonceSize>();
    // SealIndex takes the encoded header, so the index offset, size and nonce have to be final
    // before this point.
    const std::array<u8, kHeaderSize> headerBytes = EncodeHeader(header);
    const std::vector<u8> sealed = SealIndex(keys, headerBytes, header.indexNonce, index);
    if (!sink.Write(offset, sealed) || !sink.Write(0, headerBytes)) {
        error = "cannot write the pack";
        return false;
    }
    return true;
}

}  // namespace

// The file is opened anew at each load, positioned at its end so that tellg gives the size. A
// short read returns false; an empty file loads as zero bytes.
PackInput FileInput(std::string name, std::string path) {
    return {std::move(name), [path = std::move(path)](std::vector<u8>& bytes) {
                std::ifstream file(path, std::ios::binary | std::ios::ate);
                if (!file) {
                    return false;
                }
                const std::streamoff size = file.tellg();
                if (size < 0) {
                    return false;
                }
                bytes.resize(size_t(size));
                file.seekg(0);
                return bool(file.read(reinterpret_cast<char*>(bytes.data()), size));
            }};
}

PackInput BytesInput(std::string name, std::vector<u8> bytes) {
    return {std::move(name), [bytes = std::move(bytes)](std::vector<u8>& out) {
                // Copied, not moved, because the pack writer loads each input twice.
                out = bytes;
                return true;
            }};
}

bool WritePack(const std::string& path, std::vector<PackInput> inputs, std::string_view password,
               const PackWriteOptions& options, std::string& error) {
    // The process id keeps two builds of the same pack in different processes off one temporary
    // file. Being in the target's folder, it can be renamed over the old pack without crossing
    // file systems.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FileSink sink(temporary);
    if (!sink.IsOpen()) {
        error = "cannot create the pack file";
        return false;
    }
    bool ok = WriteTo(sink, std::move(inputs), password, options, error);
    if (!sink.Close() && ok) {
        error = "cannot write the pack";
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot put the pack in place";
        ok = false;
    }
    if (!ok) {
        std::remove(temporary.c_str());
    }
    return ok;
}

bool BuildPack(std::vector<PackInput> inputs, std::string_view password, const PackWriteOptions& options,
               std::vector<u8>& pack, std::string& error) {
    // The sink clears `pack` and writes straight into it, so after a failure it may hold part of
    // the output.
    MemorySink sink(pack);
    return WriteTo(sink, std::move(inputs), password, options, error);
}

}  // namespace Engine::Pack
