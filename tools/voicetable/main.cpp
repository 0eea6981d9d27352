// vantvoicetable: compiles the readable character voice table (JSON) into the game's
// "char_sel_vo_tbl.bin".
//   vantvoicetable <voice_table.json> <char_sel_vo_tbl.bin>
// The output is replaced only once the whole file is written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "VoiceTableJson.h"
#include "VoiceTableWriter.h"

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vantvoicetable <voice_table.json> <char_sel_vo_tbl.bin>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "vantvoicetable: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const voicetable::Table table = voicetable::ParseJson(text.str());
        const std::vector<std::string> errors = voicetable::Validate(table);
        if (!errors.empty()) {
            for (const std::string& error : errors) {
                std::cerr << argv[1] << ": " << error << "\n";
            }
            return 1;
        }
        if (!WriteWhole(argv[2], voicetable::Encode(table))) {
            std::cerr << "vantvoicetable: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const voicetable::FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
