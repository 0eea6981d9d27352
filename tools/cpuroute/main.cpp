// vantcpuroute: compiles one course's readable CPU routes (JSON) into the game's route files,
// one "cpu_root<map>_<train>.bin" per train, in the given folder (the pack's "Vant").
//   vantcpuroute <course.json> <output folder>
// Each file is replaced only once it is completely written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CpuRouteJson.h"
#include "CpuRouteWriter.h"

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
        std::cerr << "usage: vantcpuroute <course.json> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "vantcpuroute: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const cpuroute::Course course = cpuroute::ParseJson(text.str());
        const std::vector<std::string> errors = cpuroute::Validate(course);
        if (!errors.empty()) {
            for (const std::string& error : errors) {
                std::cerr << argv[1] << ": " << error << "\n";
            }
            return 1;
        }
        const std::filesystem::path folder = argv[2];
        for (const cpuroute::TrainRoute& route : course.trains) {
            const std::filesystem::path out = folder / cpuroute::FileName(course.map, route.train);
            if (!WriteWhole(out, cpuroute::Encode(route.points))) {
                std::cerr << "vantcpuroute: cannot write " << out.string() << "\n";
                return 1;
            }
        }
    } catch (const cpuroute::FormatError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
