// vantcourse: the course map files "Rail%03d.bin" from their readable sources, and back.
//   vantcourse build <source.json> <map> <out.bin>   compile and check one map of a source
//   vantcourse dump <file.bin>                        any course file as JSON (rails by index)
//   vantcourse dump <source.json> <map>               a source's map as JSON, with rail labels
//   vantcourse maps <source.json>                     the map numbers a source serves
// The output file is replaced only once it is written whole.
#include <iostream>
#include <string>

#include "CourseDump.h"
#include "CourseFile.h"
#include "CourseGeometry.h"
#include "CourseSource.h"
#include "ToolMain.h"

namespace {

int Usage() {
    std::cerr << "usage: vantcourse build <source.json> <map> <out.bin>\n"
                 "       vantcourse dump <file.bin>\n"
                 "       vantcourse dump <source.json> <map>\n"
                 "       vantcourse maps <source.json>\n";
    return 2;
}

bool ParseMap(const std::string& text, int& map) {
    try {
        std::size_t used = 0;
        map = std::stoi(text, &used);
        return used == text.size() && map >= 0 && map <= 999;
    } catch (const std::exception&) {
        return false;
    }
}

// Compiles and checks; prints every breach.
bool Compile(const std::string& source, int map, course::Compiled& out) {
    out = course::CompileSourceFile(source, map);
    const std::vector<std::string> errors = course::Validate(out.course);
    for (const std::string& error : errors) std::cerr << source << " (map " << map << "): " << error << "\n";
    return errors.empty();
}

bool IsSource(const std::string& path) { return path.size() > 5 && path.substr(path.size() - 5) == ".json"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    try {
        if (command == "maps" && argc == 3) {
            std::string text;
            if (!toolmain::ReadWhole(argv[2], text)) throw course::FormatError(std::string(argv[2]) + ": cannot be read");
            for (int map : course::SourceMaps(text)) std::cout << map << "\n";
            return 0;
        }
        if (command == "build" && argc == 5) {
            int map = 0;
            if (!ParseMap(argv[3], map)) return Usage();
            course::Compiled compiled;
            if (!Compile(argv[2], map, compiled)) return 1;
            if (!toolmain::WriteWhole(argv[4], course::Encode(compiled.course))) {
                std::cerr << "vantcourse: cannot write " << argv[4] << "\n";
                return 1;
            }
            return 0;
        }
        if (command == "dump" && argc == 4 && IsSource(argv[2])) {
            int map = 0;
            if (!ParseMap(argv[3], map)) return Usage();
            course::Compiled compiled;
            const bool valid = Compile(argv[2], map, compiled);
            std::vector<course::RailFrame> frames;
            try {
                frames = course::PlaceRails(compiled.course, compiled.jointSpacing);
            } catch (const course::FormatError&) {
                // a course the rail placement cannot follow is dumped without positions
            }
            std::cout << course::DumpJson(compiled.course, compiled.railLabels, frames.empty() ? nullptr : &frames);
            return valid ? 0 : 1;
        }
        if (command == "dump" && argc == 3) {
            std::string bytes;
            if (!toolmain::ReadWhole(argv[2], bytes)) throw course::FormatError(std::string(argv[2]) + ": cannot be read");
            const course::Course c = course::Decode(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            std::cout << course::DumpJson(c, {});
            const std::vector<std::string> errors = course::Validate(c);
            for (const std::string& error : errors) std::cerr << argv[2] << ": " << error << "\n";
            return errors.empty() ? 0 : 1;
        }
    } catch (const course::FormatError& e) {
        std::cerr << "vantcourse: " << e.what() << "\n";
        return 1;
    }
    return Usage();
}
