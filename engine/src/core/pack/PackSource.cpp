/*
 * Gives bounds-checked reads at a given offset over a file or a block of memory. A read fills the
 * whole request or returns false, and the size is fixed when the source is made. Neither kind
 * keeps a read position, so calls do not disturb each other.
 */
#include "PackSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine::Pack {

namespace {

class FileSource final : public PackSource {
public:
    FileSource(int fd, u64 size) : m_Fd(fd), m_Size(size) {}
    // The source owns the descriptor; a copy would close it twice, hence the deleted copies.
    ~FileSource() override { ::close(m_Fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    u64 Size() const override { return m_Size; }

    bool ReadAt(u64 offset, void* dst, size_t n) const override {
        // Two steps avoid overflow in offset + n: with size 100 and offset 90, n may be at most
        // 10.
        if (offset > m_Size || n > m_Size - offset) {
            return false;
        }
        u8* out = static_cast<u8*>(dst);
        while (n > 0) {
            // pread leaves the descriptor's position alone, so several threads can read chunks
            // through it at once. It may return fewer bytes than asked, hence the loop.
            const ssize_t got = ::pread(m_Fd, out, n, off_t(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;  // read error, or the file shrank under us
            }
            out += got;
            offset += u64(got);
            n -= size_t(got);
        }
        return true;
    }

private:
    int m_Fd;
    u64 m_Size;
};

class MemorySource final : public PackSource {
public:
    explicit MemorySource(std::vector<u8> bytes) : m_Bytes(std::move(bytes)) {}
    u64 Size() const override { return m_Bytes.size(); }
    bool ReadAt(u64 offset, void* dst, size_t n) const override {
        if (offset > m_Bytes.size() || n > m_Bytes.size() - offset) {
            return false;
        }
        if (n > 0) {
            std::memcpy(dst, m_Bytes.data() + offset, n);
        }
        return true;
    }

private:
    std::vector<u8> m_Bytes;
};

}  // namespace

std::unique_ptr<PackSource> OpenFileSource(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // Opening a directory read-only succeeds, so it has to be turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, u64(info.st_size));
}

std::unique_ptr<PackSource> MakeMemorySource(std::vector<u8> bytes) {
    return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace Engine::Pack
