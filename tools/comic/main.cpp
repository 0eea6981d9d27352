// vantcomic: the comic script assembler and the cut-in writer, with their disassemblers.
//   vantcomic asm <script.txt> <Comic%03d.bin>   assemble a script
//   vantcomic dis <Comic%03d.bin>                print a script file as source
//   vantcomic fvt <cutins.txt> <folder>          write one "%03d.fvt" per cut-in of the list
//   vantcomic disfvt <%03d.fvt>...               print cut-in files as a list
// An output file is replaced only once it is written whole.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ComicScript.h"
#include "CutInList.h"
#include "ToolMain.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::string text;
    if (!toolmain::ReadWhole(path, text)) throw comic::FormatError("cannot read " + path.string());
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void WriteWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (!toolmain::WriteWhole(path, bytes)) throw comic::FormatError("cannot write " + path.string());
}

std::string Source(const fs::path& path) {
    std::string text;
    if (!toolmain::ReadWhole(path, text)) throw comic::FormatError("cannot read " + path.string());
    return text;
}

// The id a cut-in file's name gives: its digits before ".fvt".
std::int32_t IdOfFvt(const fs::path& path) {
    const std::string stem = path.stem().string();
    if (path.extension() != ".fvt" || stem.empty() || stem.size() > 9 ||
        stem.find_first_not_of("0123456789") != std::string::npos) {
        throw comic::FormatError(path.string() + ": a cut-in file is named with its id, as 012.fvt");
    }
    return std::int32_t(std::stol(stem));
}

int Usage() {
    std::cerr << "usage: vantcomic asm <script.txt> <Comic%03d.bin>\n"
                 "       vantcomic dis <Comic%03d.bin>\n"
                 "       vantcomic fvt <cutins.txt> <folder>\n"
                 "       vantcomic disfvt <%03d.fvt>...\n";
    return 2;
}

int Run(const std::vector<std::string>& args) {
    const std::string& verb = args[0];
    if (verb == "asm" && args.size() == 3) {
        WriteWhole(args[2], comic::Assemble(Source(args[1])));
    } else if (verb == "dis" && args.size() == 2) {
        std::cout << comic::Disassemble(ReadBytes(args[1]));
    } else if (verb == "fvt" && args.size() == 3) {
        for (const auto& [name, bytes] : comic::WriteCutIns(Source(args[1]))) WriteWhole(fs::path(args[2]) / name, bytes);
    } else if (verb == "disfvt" && args.size() >= 2) {
        comic::CutInList list;
        for (std::size_t i = 1; i < args.size(); ++i) list.cutIns.push_back(comic::DecodeFvt(IdOfFvt(args[i]), ReadBytes(args[i])));
        std::cout << comic::FormatCutIns(list);
    } else {
        return Usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const comic::SourceError& e) {
        std::cerr << (args.size() > 1 ? args[1] + ": " : "") << e.what() << "\n";
    } catch (const comic::FormatError& e) {
        std::cerr << (args.size() > 1 ? args[1] + ": " : "") << e.what() << "\n";
    }
    return 1;
}
