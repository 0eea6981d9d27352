/*
 * Turns small anime descriptions into real file bytes with the anime writer and parses them back
 * into anime data, so tests use the actual format. Named buffers are served through readers that
 * each hold their own copy and position.
 */
#include "AnimeTestFiles.h"

#include <algorithm>
#include <cstring>

namespace {

class MemoryReader : public Engine::IFileReader {
public:
    explicit MemoryReader(std::vector<u8> bytes) : m_bytes(std::move(bytes)) {}
    s32 Release() override {
        // OpenFile allocates the reader and one Release frees it, whatever AddRef was called
        // before.
        delete this;
        return 0;
    }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_bytes.size()); }
    u32 Read(void* dst, u32 n) override {
        // A read past the end is shortened: with 3 bytes left, asking for 10 copies 3, and the
        // next read returns 0.
        const u32 left = u32(m_bytes.size()) - m_pos;
        const u32 got = std::min(n, left);
        std::memcpy(dst, m_bytes.data() + m_pos, got);
        m_pos += got;
        return got;
    }

private:
    std::vector<u8> m_bytes;
    u32 m_pos = 0;
};

}  // namespace

Engine::IFileReader* MemoryFileAccess::OpenFile(const char* name) {
    const auto it = files.find(name);
    if (it == files.end()) return nullptr;
    return new MemoryReader(it->second);
}

anime::AnimeFile OnePattern(int length, std::vector<anime::Command> commands, int nextAnime, int nextPattern) {
    anime::AnimeFile f;
    anime::Pattern p;
    p.length = length;
    p.nextAnime = nextAnime;
    p.nextPattern = nextPattern;
    p.commands = std::move(commands);
    f.animes.push_back({{std::move(p)}});
    return f;
}

void LoadInto(cAnimeData& data, const anime::AnimeFile& file) {
    const std::vector<u8> bytes = anime::WriteAnime(file);
    data.LoadFromMemory(bytes.data(), u32(bytes.size()));
}
