#pragma once
// The command-line shape the format tools share: "<tool> <source> <output>" reads the readable
// source, parses and checks it, and writes the binary output, which replaces an existing file
// only once it is written whole. Each tool passes its own parse, check and write steps.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace toolmain {

// Reads a whole file; false when it cannot be opened.
bool ReadWhole(const std::filesystem::path& path, std::string& out);

// Writes the bytes to "<path>.tmp" and renames that over the path; false when either step
// fails (a half-written temporary is removed).
bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// WriteWhole that says "<tool>: cannot write <path>" on failure.
bool WriteOutput(std::string_view tool, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Prints each breach as "<source>: <breach>"; true when there are none.
bool ReportErrors(std::string_view source, const std::vector<std::string>& errors);

// "<tool> <source> <output>": usage (exit 2) unless given exactly two arguments, then
// parse(text) -> validate(parsed) -> write(parsed, output). A FormatError the steps throw is
// reported against the source. Returns the process's exit code.
template <class FormatError, class Parse, class Validate, class Write>
int CompileMain(int argc, char** argv, std::string_view tool, std::string_view arguments, Parse parse,
                Validate validate, Write write) {
    if (argc != 3) {
        std::cerr << "usage: " << tool << " " << arguments << "\n";
        return 2;
    }
    std::string text;
    if (!ReadWhole(argv[1], text)) {
        std::cerr << tool << ": cannot read " << argv[1] << "\n";
        return 1;
    }
    try {
        const auto parsed = parse(text);
        if (!ReportErrors(argv[1], validate(parsed))) return 1;
        return write(parsed, std::filesystem::path(argv[2])) ? 0 : 1;
    } catch (const FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace toolmain
