#include "PackEntryReader.h"

#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "RefCounted.h"

namespace Engine::Pack {

namespace {

// A read covering this many whole chunks is opened on several threads at once.
constexpr u64 kParallelMinChunks = 32;
constexpr u64 kChunksPerWorker = 16;
constexpr unsigned kMaxWorkers = 8;

unsigned WorkersFor(u64 chunks) {
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (chunks < kParallelMinChunks) {
        return 1;
    }
    return unsigned(std::min<u64>({cores, kMaxWorkers, chunks / kChunksPerWorker}));
}

// Says once on standard error that an entry failed its check, naming the pack and the entry,
// so that a damaged file is found at once rather than guessed at from what the game makes of
// the missing bytes. Quiet without a pack name (the tools' and the fuzz target's own readers).
class DamageReport {
public:
    DamageReport(std::string pack, const PackEntry& entry) : m_Pack(std::move(pack)), m_Entry(entry.name) {}

    void Say() {
        if (m_bSaid || m_Pack.empty()) {
            return;
        }
        m_bSaid = true;
        std::fprintf(stderr, "pack %s: entry %s is damaged (it fails its check)\n", m_Pack.c_str(), m_Entry.c_str());
    }

private:
    std::string m_Pack;
    std::string m_Entry;
    bool m_bSaid = false;
};

// Walks an entry's chunks in order, opening the current one into a buffer.
class ChunkCursor {
public:
    ChunkCursor(std::shared_ptr<const PackArchive> archive, const PackEntry& entry)
        : m_Archive(std::move(archive)), m_Entry(entry), m_nCount(ChunkCount(entry.storedSize)) {}

    u64 ChunksLeft() const { return m_nCount - m_nNext; }
    std::span<const u8> Buffered() const { return {m_Buffer.data() + m_nBufferPos, m_nBufferEnd - m_nBufferPos}; }
    void Consume(size_t n) { m_nBufferPos += n; }

    // Opens the next chunk into the buffer; false when it cannot be read or fails authentication.
    bool LoadNext() {
        if (ChunksLeft() == 0) {
            return false;
        }
        m_Buffer.resize(kChunkSize);
        m_nBufferPos = 0;
        m_nBufferEnd = 0;
        const u64 chunk = m_nNext++;
        if (!m_Archive->ReadChunk(m_Entry, chunk, m_Buffer.data())) {
            return false;
        }
        m_nBufferEnd = ChunkLength(m_Entry, chunk);
        return true;
    }

    // Opens the next `count` chunks straight into `dst`, which holds their whole length.
    // Returns the bytes that passed; `ok` turns false at the first chunk that fails.
    size_t ReadChunksInto(u8* dst, u64 count, bool& ok) {
        const u64 first = m_nNext;
        m_nNext += count;
        const u64 failed = OpenRange(dst, first, count);
        ok = failed == count;
        if (!ok) {
            return size_t(failed * kChunkSize);  // only the last chunk can be short
        }
        return size_t((count - 1) * kChunkSize + ChunkLength(m_Entry, first + count - 1));
    }

private:
    // Opens chunks [first, first + count) into dst; returns the index (from `first`) of the
    // first failing chunk, or `count` when all passed.
    u64 OpenRange(u8* dst, u64 first, u64 count) const {
        const unsigned workers = WorkersFor(count);
        std::vector<u64> failedAt(workers, count);
        const auto work = [&](unsigned worker) {
            const u64 begin = count * worker / workers;
            const u64 end = count * (worker + 1) / workers;
            for (u64 i = begin; i < end; ++i) {
                if (!m_Archive->ReadChunk(m_Entry, first + i, dst + i * kChunkSize)) {
                    failedAt[worker] = i;
                    return;
                }
            }
        };
        std::vector<std::thread> threads;
        for (unsigned worker = 1; worker < workers; ++worker) {
            try {
                threads.emplace_back(work, worker);
            } catch (const std::system_error&) {
                work(worker);  // no thread to be had: do this share here
            }
        }
        work(0);
        for (std::thread& thread : threads) {
            thread.join();
        }
        return *std::min_element(failedAt.begin(), failedAt.end());
    }

    std::shared_ptr<const PackArchive> m_Archive;
    const PackEntry& m_Entry;
    u64 m_nCount;
    u64 m_nNext = 0;
    std::vector<u8> m_Buffer;
    size_t m_nBufferPos = 0;
    size_t m_nBufferEnd = 0;
};

// An entry stored as it is: chunks a read covers whole are opened straight into the caller's
// buffer, the rest through the cursor's buffer.
class PlainEntryReader final : public RefCounted<IFileReader> {
public:
    PlainEntryReader(std::shared_ptr<const PackArchive> archive, const PackEntry& entry, std::string pack)
        : m_Cursor(std::move(archive), entry), m_nSize(entry.size), m_Report(std::move(pack), entry) {}

    bool Start() { return m_nSize == 0 || m_Cursor.LoadNext(); }
    void SayDamaged() { m_Report.Say(); }
    u32 GetSize() override { return m_nSize; }

    u32 Read(void* dst, u32 n) override {
        if (m_bFailed) {
            return 0;
        }
        u8* out = static_cast<u8*>(dst);
        const u32 want = std::min(n, m_nSize - m_nPos);
        u32 done = 0;
        while (done < want && !m_bFailed) {
            const u32 got = ReadSome(out + done, want - done);
            done += got;
            m_nPos += got;
        }
        if (m_bFailed) {
            m_Report.Say();
        }
        return done;
    }

private:
    u32 ReadSome(u8* out, u32 wanted) {
        const std::span<const u8> buffered = m_Cursor.Buffered();
        if (!buffered.empty()) {
            const size_t count = std::min<size_t>(wanted, buffered.size());
            std::memcpy(out, buffered.data(), count);
            m_Cursor.Consume(count);
            return u32(count);
        }
        // The buffer is empty, so the position sits on a chunk boundary.
        const bool toTheEnd = wanted == m_nSize - m_nPos;
        const u64 whole = toTheEnd ? m_Cursor.ChunksLeft() : wanted / kChunkSize;
        if (whole > 0) {
            bool ok = true;
            const size_t got = m_Cursor.ReadChunksInto(out, whole, ok);
            m_bFailed = !ok;
            return u32(got);
        }
        m_bFailed = !m_Cursor.LoadNext();
        return 0;
    }

    ChunkCursor m_Cursor;
    u32 m_nSize;
    u32 m_nPos = 0;
    bool m_bFailed = false;
    DamageReport m_Report;
};

struct DCtxDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// An entry stored as one zstd frame, decompressed as its chunks are opened.
class CompressedEntryReader final : public RefCounted<IFileReader> {
public:
    CompressedEntryReader(std::shared_ptr<const PackArchive> archive, const PackEntry& entry, std::string pack)
        : m_Cursor(std::move(archive), entry),
          m_nSize(entry.size),
          m_Context(ZSTD_createDCtx()),
          m_Report(std::move(pack), entry) {}

    bool Start() { return m_Context && m_Cursor.LoadNext(); }
    void SayDamaged() { m_Report.Say(); }
    u32 GetSize() override { return m_nSize; }

    u32 Read(void* dst, u32 n) override {
        if (m_bFailed) {
            return 0;
        }
        ZSTD_outBuffer out{dst, std::min(n, m_nSize - m_nPos), 0};
        while (out.pos < out.size && !m_bFailed) {
            if (m_Cursor.Buffered().empty() && m_Cursor.ChunksLeft() > 0 && !m_Cursor.LoadNext()) {
                m_bFailed = true;
                break;
            }
            const std::span<const u8> buffered = m_Cursor.Buffered();
            ZSTD_inBuffer in{buffered.data(), buffered.size(), 0};
            const size_t produced = out.pos;
            const size_t result = ZSTD_decompressStream(m_Context.get(), &out, &in);
            m_Cursor.Consume(in.pos);
            // An error, or a frame that ends (or stalls) before the entry's size, stops the reader.
            m_bFailed = ZSTD_isError(result) || (out.pos == produced && in.pos == 0);
        }
        m_nPos += u32(out.pos);
        if (m_bFailed) {
            m_Report.Say();
        }
        return u32(out.pos);
    }

private:
    ChunkCursor m_Cursor;
    u32 m_nSize;
    u32 m_nPos = 0;
    bool m_bFailed = false;
    std::unique_ptr<ZSTD_DCtx, DCtxDeleter> m_Context;
    DamageReport m_Report;
};

template <typename Reader>
IFileReader* Start(Reader* reader) {
    if (!reader->Start()) {
        reader->SayDamaged();
        reader->Release();
        return nullptr;
    }
    return reader;
}

}  // namespace

IFileReader* OpenEntryReader(std::shared_ptr<const PackArchive> archive, const PackEntry& entry,
                             const std::string& packName) {
    if (!archive) {
        return nullptr;
    }
    if (entry.flags & kEntryCompressed) {
        return Start(new CompressedEntryReader(std::move(archive), entry, packName));
    }
    return Start(new PlainEntryReader(std::move(archive), entry, packName));
}

}  // namespace Engine::Pack
