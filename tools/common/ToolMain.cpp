/*
 * Reads and writes whole files and prints error lists for the command-line tools, reporting
 * failure through a bool result.
 */
#include "ToolMain.h"

#include <fstream>
#include <sstream>

namespace toolmain {

bool ReadWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stands beside the target, so the rename stays on one file system and an
    // existing file keeps its content until then.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state tested next; a
        // failed open shows there too.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

bool WriteOutput(std::string_view tool, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    if (WriteWhole(path, bytes)) return true;
    std::cerr << tool << ": cannot write " << path.string() << "\n";
    return false;
}

bool ReportErrors(std::string_view source, const std::vector<std::string>& errors) {
    for (const std::string& error : errors) std::cerr << source << ": " << error << "\n";
    return errors.empty();
}

}  // namespace toolmain
