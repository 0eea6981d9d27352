/*
 * Turns a folder tree into pack inputs, and pack entry names back into paths for extraction. Both
 * directions convert between UTF-8 and cp932, convert the result back, and refuse a name that does
 * not return unchanged. Extraction also refuses a path with a part that is not a plain name.
 */
#include "PackFolder.h"

#include <filesystem>

#include "Platform/TextCodec.h"

namespace Engine::Pack {

namespace fs = std::filesystem;

namespace {

// Each "/"-separated part is a plain name: not empty, not "." or "..".
bool HasOnlyPlainParts(const std::string& path) {
    // "a/../b" passes "a" and fails at ".."; "/a", "a/" and the empty string each yield an empty
    // part and fail too.
    size_t start = 0;
    while (true) {
        const size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace

bool CollectFolder(const std::string& folder, std::vector<PackInput>& inputs, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    fs::recursive_directory_iterator it(folder, ec);
    // A failed open or increment sets ec and ends the loop, so it must be checked afterwards to
    // tell an error from the end.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        const std::string name = Platform::Utf8ToCp932(relative);
        if (Platform::Cp932ToUtf8(name) != relative) {
            error = "file name cp932 cannot hold: " + relative;
            return false;
        }
        inputs.push_back(FileInput(name, it->path().string()));
    }
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

std::string ExtractPath(const std::string& name) {
    const std::string path = Platform::Cp932ToUtf8(name);
    if (Platform::Utf8ToCp932(path) != name || !HasOnlyPlainParts(path)) {
        return {};
    }
    return path;
}

}  // namespace Engine::Pack
