// vantformation: compiles the readable formations (JSON) into the game's "train_data.bin".
//   vantformation <formations.json> <train_data.bin>
// The output is replaced only once the whole file is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FormationJson.h"
#include "FormationWriter.h"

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
        std::cerr << "usage: vantformation <formations.json> <train_data.bin>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "vantformation: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const std::vector<formation::Formation> formations = formation::ParseJson(text.str());
        const std::vector<std::string> errors = formation::Validate(formations);
        if (!errors.empty()) {
            for (const std::string& error : errors) {
                std::cerr << argv[1] << ": " << error << "\n";
            }
            return 1;
        }
        if (!WriteWhole(argv[2], formation::Encode(formations))) {
            std::cerr << "vantformation: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const formation::FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
