/*
 * Serves files from a folder by joining the mount's root with the requested path. Open first
 * refuses paths that climb upwards, then measures the file and hands the open handle to a
 * DiskReader. From there the reader owns the handle and closes it when destroyed; each earlier
 * failure closes it in Open.
 */
#include "file/FolderMount.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "RefCounted.h"

namespace Engine {

namespace {

// Reads a file straight from disk; the size is taken when it is opened.
class DiskReader final : public RefCounted<IFileReader> {
public:
    DiskReader(std::FILE* file, u32 size) : m_pFile(file), m_nSize(size) {}
    ~DiskReader() override { std::fclose(m_pFile); }
    u32 GetSize() override { return m_nSize; }
    u32 Read(void* dst, u32 n) override {
        // m_nPos grows only by what was read and so cannot pass m_nSize, which keeps this
        // subtraction from wrapping. At position 8 of 10, a request for 5 reads 2.
        const u32 left = m_nSize - m_nPos;
        const u32 count = u32(std::fread(dst, 1, n < left ? n : left, m_pFile));
        m_nPos += count;
        return count;
    }

private:
    std::FILE* m_pFile;
    u32 m_nSize;
    u32 m_nPos = 0;
};

}  // namespace

namespace {

// A game path never leaves its mount: ".." components are refused.
bool StaysInside(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        // Only a whole component of two dots is refused: "a/../b" fails, while "a/..b" passes.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

IFileReader* FolderMount::Open(const std::string& path) {
    if (!StaysInside(path)) {
        return nullptr;
    }
    const std::string full = m_Root + "/" + path;
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) {
        return nullptr;
    }
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long size = std::ftell(file);
    std::rewind(file);
    // ftell gives -1 on failure, and the upper limit keeps the size within u32.
    if (size < 0 || size > 0x7FFFFFFFL) {
        std::fclose(file);
        return nullptr;
    }
    return new DiskReader(file, u32(size));
}

}  // namespace Engine
