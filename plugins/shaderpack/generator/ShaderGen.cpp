// Build-time generator of shaderpack's stored shaders: expands the model shader template into
// its 128 variants, compresses each with zstd and writes them as a C++ table in the slots the
// plug-in looks in. Usage: shaderpack_gen <template> <output.cpp>
#include <zstd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/ShaderPlugin.h"
#include "ShaderSlots.h"

namespace {

using Flags = std::array<u8, Engine::kModelShaderFlagCount>;

struct Feature {
    const char* symbol;  // name in the template
    const char* label;   // name in the variant's first line
};

constexpr Feature kFeatures[Engine::kModelShaderFlagCount] = {
    {"SKINNING", "skinning"},
    {"TEXTURE", "texture"},
    {"VERTEX_COLOUR", "vertex-colour"},
    {"DIRECTIONAL_LIGHT", "directional-light"},
    {"POINT_LIGHTS", "point-lights"},
    {"FOG", "fog"},
    {"ALPHA_TEST", "alpha-test"},
};

std::map<std::string, bool> SymbolsOf(const Flags& flags) {
    std::map<std::string, bool> symbols;
    for (u32 i = 0; i < Engine::kModelShaderFlagCount; ++i) symbols[kFeatures[i].symbol] = flags[i] != 0;
    symbols["LIT"] = flags[Engine::kShaderFlagDirectionalLight] || flags[Engine::kShaderFlagPointLights];
    return symbols;
}

std::string Trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool Condition(const std::string& expression, const std::map<std::string, bool>& symbols, int lineNumber) {
    const bool negate = !expression.empty() && expression[0] == '!';
    const std::string name = negate ? expression.substr(1) : expression;
    const auto found = symbols.find(name);
    if (found == symbols.end()) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": unknown name '" + name + "'");
    }
    return found->second != negate;
}

// Keeps the template lines that the symbols select.
std::string Expand(const std::vector<std::string>& lines, const std::map<std::string, bool>& symbols) {
    struct Block {
        bool parentActive;
        bool condition;
        bool inElse;
    };
    std::vector<Block> blocks;
    bool active = true;
    std::string out;
    int lineNumber = 0;
    for (const std::string& line : lines) {
        ++lineNumber;
        const std::string directive = Trimmed(line);
        if (directive.rfind("@//", 0) == 0) continue;
        if (directive.rfind("@if ", 0) == 0) {
            const bool condition = Condition(Trimmed(directive.substr(4)), symbols, lineNumber);
            blocks.push_back({active, condition, false});
            active = active && condition;
        } else if (directive == "@else") {
            if (blocks.empty() || blocks.back().inElse) throw std::runtime_error("line " + std::to_string(lineNumber) + ": stray @else");
            blocks.back().inElse = true;
            active = blocks.back().parentActive && !blocks.back().condition;
        } else if (directive == "@endif") {
            if (blocks.empty()) throw std::runtime_error("line " + std::to_string(lineNumber) + ": stray @endif");
            active = blocks.back().parentActive;
            blocks.pop_back();
        } else if (!directive.empty() && directive[0] == '@') {
            throw std::runtime_error("line " + std::to_string(lineNumber) + ": unknown directive " + directive);
        } else if (active) {
            out += line;
            out += '\n';
        }
    }
    if (!blocks.empty()) throw std::runtime_error("missing @endif");
    return out;
}

std::string FirstLine(u32 group, u32 variant, const Flags& flags) {
    std::string line = "// model shader: group " + std::to_string(group) + " variant " + std::to_string(variant) + ":";
    bool any = false;
    for (u32 i = 0; i < Engine::kModelShaderFlagCount; ++i) {
        if (!flags[i]) continue;
        line += ' ';
        line += kFeatures[i].label;
        any = true;
    }
    if (!any) line += " plain";
    return line + '\n';
}

std::vector<u8> Compress(const std::string& text) {
    std::vector<u8> blob(ZSTD_compressBound(text.size()));
    const std::size_t size = ZSTD_compress(blob.data(), blob.size(), text.data(), text.size(), 19);
    if (ZSTD_isError(size)) throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(size));
    blob.resize(size);
    std::string check(text.size(), '\0');
    const std::size_t back = ZSTD_decompress(check.data(), check.size(), blob.data(), blob.size());
    if (ZSTD_isError(back) || back != text.size() || check != text) throw std::runtime_error("zstd round trip failed");
    return blob;
}

void CheckVariant(const std::string& text) {
    if (text.size() > Engine::kModelShaderBufferSize) throw std::runtime_error("a variant does not fit the output buffer");
    const std::string separator = std::string("\n") + Engine::kModelShaderStageSeparator;
    const auto first = text.find(separator);
    if (first == std::string::npos || text.find(separator, first + 1) != std::string::npos) {
        throw std::runtime_error("a variant needs exactly one stage separator");
    }
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Slot {
    bool filled = false;
    std::vector<u8> blob;
};

std::string TableSource(const std::array<std::array<Slot, kShaderVariantCount>, kShaderGroupCount>& slots) {
    std::ostringstream out;
    out << "// Generated by shaderpack_gen from ModelShader.glsl.in: do not edit.\n"
        << "#include \"ShaderTable.h\"\n\nnamespace {\n";
    for (u32 g = 0; g < kShaderGroupCount; ++g) {
        for (u32 v = 0; v < kShaderVariantCount; ++v) {
            out << "const u8 kBlob_" << g << '_' << v << "[] = {";
            const auto& blob = slots[g][v].blob;
            for (std::size_t i = 0; i < blob.size(); ++i) {
                out << (i % 24 == 0 ? "\n   " : "") << ' ' << unsigned(blob[i]) << ',';
            }
            out << "\n};\n";
        }
    }
    out << "}  // namespace\n\nconst cShaderGroup g_ShaderGroups[kShaderGroupCount] = {\n";
    for (u32 g = 0; g < kShaderGroupCount; ++g) {
        out << "    {{";
        for (u32 v = 0; v < kShaderVariantCount; ++v) out << (v ? ", " : "") << slots[g][v].blob.size() << 'u';
        out << "},\n     {";
        for (u32 v = 0; v < kShaderVariantCount; ++v) out << (v ? ", " : "") << "kBlob_" << g << '_' << v;
        out << "}},\n";
    }
    out << "};\n";
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

void Generate(const std::filesystem::path& templatePath, const std::filesystem::path& outputPath) {
    const std::vector<std::string> lines = ReadLines(templatePath);
    std::array<std::array<Slot, kShaderVariantCount>, kShaderGroupCount> slots;
    for (u32 mask = 0; mask < (1u << Engine::kModelShaderFlagCount); ++mask) {
        Flags flags{};
        for (u32 i = 0; i < Engine::kModelShaderFlagCount; ++i) flags[i] = (mask >> i) & 1;
        u32 group = 0;
        u32 variant = 0;
        if (!SelectShaderSlot(flags.data(), group, variant)) throw std::runtime_error("flags without a slot");
        Slot& slot = slots[group][variant];
        if (slot.filled) throw std::runtime_error("two flag sets share one slot");
        const std::string text = FirstLine(group, variant, flags) + Expand(lines, SymbolsOf(flags));
        CheckVariant(text);
        slot.blob = Compress(text);
        slot.filled = true;
    }
    WriteFile(outputPath, TableSource(slots));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: shaderpack_gen <template> <output.cpp>\n";
        return 2;
    }
    try {
        Generate(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "shaderpack_gen: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
