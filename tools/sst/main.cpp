// vantsst: compiles a readable block list (JSON) into a stream block table ".sst".
//   vantsst <blocks.json> <out.sst>
// The output is replaced only once the whole file is written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "SstJson.h"

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
        std::cerr << "usage: vantsst <blocks.json> <out.sst>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "vantsst: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const std::vector<sst::Block> blocks = sst::ParseJson(text.str());
        const std::vector<std::string> errors = sst::Validate(blocks);
        if (!errors.empty()) {
            for (const std::string& error : errors) {
                std::cerr << argv[1] << ": " << error << "\n";
            }
            return 1;
        }
        if (!WriteWhole(argv[2], sst::Encode(blocks))) {
            std::cerr << "vantsst: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const sst::FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
