// vantdlglayout: compiles a readable dialog layout (JSON) into the game's layout text file.
//   vantdlglayout <layout.json> <Layout.txt>
// The output is replaced only once the whole file is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "DlgLayoutWriter.h"

namespace {

// Writes beside the target and then renames over it, so a failed write leaves the old file as it
// was.
bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the last buffered bytes, so the stream's state is tested only
        // afterwards; a full disk may show up just here.
        out.close();
        if (!out) {
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vantdlglayout <layout.json> <Layout.txt>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "vantdlglayout: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const dlglayout::Layout layout = dlglayout::ParseJson(text.str());
        // Encode validates again but throws only the first breach; calling Validate here lists
        // them all in one run.
        const std::vector<std::string> errors = dlglayout::Validate(layout);
        if (!errors.empty()) {
            for (const std::string& error : errors) std::cerr << argv[1] << ": " << error << "\n";
            return 1;
        }
        // Encode finishes before WriteWhole starts, so a layout it refuses never touches the
        // output. The exception goes to the handler below and ends in exit code 1.
        if (!WriteWhole(argv[2], dlglayout::Encode(layout))) {
            std::cerr << "vantdlglayout: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const dlglayout::FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
