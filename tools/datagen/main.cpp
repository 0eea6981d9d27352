// vantdatagen: the sample data generator.
//   vantdatagen make <sample_data.json> <pack>/<path> <out file>
//       writes one file of the manifest (left untouched when its bytes are the same)
//   vantdatagen chars <out file> <list file>
//       gathers every non-ASCII character of the files listed (one path a line) for the fonts
//   vantdatagen prune <folder> <list file>
//       deletes the files below <folder> that the list (one pack path a line, a "*" standing for
//       any run of characters but "/") does not name, so that a file dropped from the manifest
//       leaves its pack
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "OutputFile.h"
#include "Steps.h"
#include "TextChars.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const std::string& path) {
    std::istringstream text(DataGen::ReadTextFile(path));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

int Make(const std::string& manifest, const std::string& key, const std::string& out) {
    DataGen::WriteIfChanged(out, DataGen::MakeFile(DataGen::FindEntry(manifest, key)));
    return 0;
}

int Chars(const std::string& out, const std::string& list) {
    std::string all;
    for (const std::string& path : ReadLines(list)) {
        all += DataGen::ReadTextFile(path);
        all += '\n';
    }
    DataGen::WriteIfChanged(out, DataGen::CharsFile(DataGen::CollectChars(all)));
    return 0;
}

// True when `name` matches `pattern`, whose one "*" (if any) stands for characters other than "/".
bool Matches(const std::string& pattern, const std::string& name) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) {
        return pattern == name;
    }
    const std::string head = pattern.substr(0, star);
    const std::string tail = pattern.substr(star + 1);
    if (name.size() < head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    return name.find('/', head.size()) >= name.size() - tail.size();
}

bool Listed(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& pattern : patterns) {
        if (Matches(pattern, name)) {
            return true;
        }
    }
    return false;
}

int Prune(const std::string& folder, const std::string& list) {
    const std::vector<std::string> patterns = ReadLines(list);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return 0;
    }
    std::vector<fs::path> extra;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file() && !Listed(patterns, fs::relative(item.path(), folder).generic_string())) {
            extra.push_back(item.path());
        }
    }
    for (const fs::path& path : extra) {
        std::printf("vantdatagen: removing %s (no longer listed)\n", path.string().c_str());
        fs::remove(path, ec);
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vantdatagen make <sample_data.json> <pack>/<path> <out>\n"
                 "       vantdatagen chars <out> <list file>\n"
                 "       vantdatagen prune <folder> <list file>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "make") {
            return Make(args[1], args[2], args[3]);
        }
        if (args.size() == 3 && args[0] == "chars") {
            return Chars(args[1], args[2]);
        }
        if (args.size() == 3 && args[0] == "prune") {
            return Prune(args[1], args[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantdatagen: %s\n", e.what());
        return 1;
    }
    return Usage();
}
