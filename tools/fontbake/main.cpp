// fontbake: bakes a bitmap font (".sff" plus TGA pages) from a TTF.
//
//   fontbake --ttf FILE --size PX --out DIR/Name.sff [--charset ascii|kana|jis] [--chars UTF8FILE]
//            [--page-size PX] [--fixed SINGLE,DOUBLE] [--line-height PX]
//            [--single-ttf FILE] [--ascent PX] [--outline PX] [--outline-room 0|1]
//
// The pages are written beside the font as Name_0.tga, Name_1.tga, ...: 8-bit grey, run-length
// encoded, coverage as the grey value; with --outline 32-bit colour with alpha (white glyphs on
// their black outline). The system font is baked with
//   --size 12 --fixed 7,13 --line-height 14
// so that its metrics are the fixed ones the engine lays system text out with.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Baker.h"
#include "image/TgaWriter.h"

namespace {

struct Args {
    FontBake::BakeOptions bake;
    std::string out;
    std::string charset = "jis";
    std::string charsFile;
};

int Usage(const char* why) {
    std::fprintf(stderr, "fontbake: %s\n", why);
    std::fprintf(stderr,
                 "usage: fontbake --ttf FILE --size PX --out DIR/Name.sff [--charset ascii|kana|jis]\n"
                 "                [--chars UTF8FILE] [--page-size PX] [--fixed SINGLE,DOUBLE] [--line-height PX]\n"
                 "                [--single-ttf FILE] [--ascent PX] [--outline PX] [--outline-room 0|1]\n");
    return 2;
}

bool ParseNumber(const char* text, u32& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!end || *end != '\0' || v > 65535) {
        return false;
    }
    out = u32(v);
    return true;
}

bool ParseArgs(int argc, char** argv, Args& args) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        bool ok = true;
        if (key == "--ttf") {
            args.bake.ttf = value;
        } else if (key == "--size") {
            ok = ParseNumber(value, args.bake.pixelSize);
        } else if (key == "--out") {
            args.out = value;
        } else if (key == "--charset") {
            args.charset = value;
        } else if (key == "--chars") {
            args.charsFile = value;
        } else if (key == "--page-size") {
            ok = ParseNumber(value, args.bake.pageSize);
        } else if (key == "--line-height") {
            ok = ParseNumber(value, args.bake.lineHeight);
        } else if (key == "--single-ttf") {
            args.bake.singleTtf = value;
        } else if (key == "--ascent") {
            u32 ascent = 0;
            ok = ParseNumber(value, ascent);
            args.bake.ascent = s32(ascent);
        } else if (key == "--outline") {
            ok = ParseNumber(value, args.bake.outline) && args.bake.outline <= 8;
        } else if (key == "--outline-room") {
            u32 room = 0;
            ok = ParseNumber(value, room) && room <= 1;
            args.bake.outlineRoom = room == 1;
        } else if (key == "--fixed") {
            const std::string v = value;
            const size_t comma = v.find(',');
            ok = comma != std::string::npos && ParseNumber(v.substr(0, comma).c_str(), args.bake.fixedSingle) &&
                 ParseNumber(v.substr(comma + 1).c_str(), args.bake.fixedDouble);
        } else {
            return false;
        }
        if (!ok) {
            return false;
        }
    }
    return argc % 2 == 1 && !args.bake.ttf.empty() && args.bake.pixelSize > 0 && !args.out.empty();
}

// Writes through a temporary file and a rename, so a failed run leaves no half-written file.
bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        return Usage("bad arguments");
    }
    std::string error;
    std::vector<FontBake::CharEntry> chars;
    if (!FontBake::BuildCharset(args.charset, chars, error) ||
        (!args.charsFile.empty() && !FontBake::AddCharsFromFile(args.charsFile, chars, error))) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    FontBake::BakedFont font;
    if (!FontBake::BakeFont(args.bake, chars, font, error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    for (size_t i = 0; i < font.pages.size(); ++i) {
        const std::string page = Engine::PageFileName(args.out, u32(i), "tga");
        const Engine::TgaKind kind = font.pages[i].isGrey ? Engine::TgaKind::Grey8 : Engine::TgaKind::Rgba32;
        if (!WriteFile(page, Engine::EncodeTga(font.pages[i], kind, true))) {
            std::fprintf(stderr, "fontbake: cannot write %s\n", page.c_str());
            return 1;
        }
    }
    if (!WriteFile(args.out, Engine::WriteSff(font.data))) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", args.out.c_str());
        return 1;
    }
    std::printf("fontbake: %s: %zu glyphs on %zu pages, line %u, ascent %u\n", args.out.c_str(),
                font.data.glyphs.size(), font.pages.size(), font.data.lineHeight, font.data.ascent);
    return 0;
}
