/*
 * Reads whole files and replaces a file only when its bytes differ. New content goes to a
 * temporary file beside the target and is then renamed over it, so a failed write leaves the old
 * file in place.
 */
#include "OutputFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace DataGen {

namespace fs = std::filesystem;

std::vector<u8> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadTextFile(const std::string& path) {
    const std::vector<u8> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

namespace {

bool SameContent(const std::string& path, const std::vector<u8>& bytes) {
    std::error_code ec;
    // The size is compared first, so a file of another length is never read. Any error counts as
    // different and leads to a write.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<u8> old((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return old == bytes;
}

}  // namespace

void WriteIfChanged(const std::string& path, const std::vector<u8>& bytes) {
    if (SameContent(path, bytes)) {
        return;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        // A failure here is not reported at once; it shows when the temporary file cannot be
        // written.
        fs::create_directories(parent, ec);
    }
    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            fs::remove(temp, ec);
            throw std::runtime_error("cannot write " + path);
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace DataGen
