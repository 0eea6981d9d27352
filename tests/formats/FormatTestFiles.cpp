/*
 * Serves the format tests with files from memory, scratch folders on disk and runs of the
 * command-line tools. MemoryFileAccess hands out readers that count themselves in and out through
 * a shared counter, so a test can see whether a loader closed what it opened. Fatal assertions are
 * turned into strings by catching the exception they raise, and a tool's standard error comes back
 * through a temporary file.
 */
#include "FormatTestFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FatalCatcher.h"

namespace {

// Holds its own copy of the bytes, but points at the counter of the MemoryFileAccess, which
// therefore has to outlive it. AddRef takes no share: the first Release deletes the reader.
class MemoryReader : public Engine::IFileReader {
public:
    MemoryReader(std::vector<u8> bytes, u32 size, int* openReaders)
        : m_Bytes(std::move(bytes)), m_nSize(size), m_pOpen(openReaders) {
        ++*m_pOpen;
    }
    s32 Release() override {
        --*m_pOpen;
        delete this;
        return 0;
    }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return m_nSize; }
    u32 Read(void* dst, u32 n) override {
        // With 3 bytes left, a request for 6 copies 3 and returns 3; at the end it returns 0.
        const u32 left = u32(m_Bytes.size()) - m_nPos;
        const u32 got = std::min(n, left);
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (got > 0) std::memcpy(dst, m_Bytes.data() + m_nPos, got);
        m_nPos += got;
        return got;
    }

private:
    std::vector<u8> m_Bytes;
    u32 m_nSize;
    u32 m_nPos = 0;
    int* m_pOpen;
};

}  // namespace

Engine::IFileReader* MemoryFileAccess::OpenFile(const char* name) {
    const auto it = files.find(currentFolder + "/" + name);
    if (it == files.end()) return nullptr;
    // The claimed size changes what GetSize reports, not what Read can deliver.
    const u32 size = claimedSize >= 0 ? u32(claimedSize) : u32(it->second.size());
    return new MemoryReader(it->second, size, &openReaders);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vant_formats_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_Path = std::string(mkdtemp(buffer.data())) + "/";
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure without throwing, as a destructor requires.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<u8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FatalMessageOf(const std::function<void()>& call) {
    ScopedFatalThrow fatal;
    try {
        call();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

int RunTool(const std::string& tool, const std::vector<std::string>& args, std::string* errors) {
    std::string command = std::string(VANT_BIN_DIR) + "/" + tool;
    for (const std::string& arg : args) {
        // The quotes keep a path with spaces one argument for the shell.
        command += " '" + arg + "'";
    }
    const std::string errorFile = (std::filesystem::temp_directory_path() / "vant_formats_tool_XXXXXX").string();
    std::vector<char> name(errorFile.begin(), errorFile.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    // Only the name is needed from here on; the shell opens the file itself.
    if (fd >= 0) close(fd);
    command += " 2>'" + std::string(name.data()) + "'";
    const int status = std::system(command.c_str());
    if (errors) {
        const std::vector<u8> bytes = ReadBytes(name.data());
        errors->assign(bytes.begin(), bytes.end());
    }
    std::remove(name.data());
    // std::system returns a wait status, from which the exit code has to be extracted.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
