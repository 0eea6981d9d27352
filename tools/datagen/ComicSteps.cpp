/*
 * Produces comic scripts and cut-ins from the text source that an entry names. Both functions read
 * the source, pass it to the comic library and rethrow its two error types as std::runtime_error
 * with the source path in front.
 */
#include "ComicSteps.h"

#include <stdexcept>
#include <string>

#include "ComicScript.h"
#include "CutInList.h"
#include "OutputFile.h"

namespace DataGen {

namespace {

std::string Where(const std::string& path, const comic::SourceError& e) {
    return path + ": " + e.what();
}

}  // namespace

std::vector<u8> MakeComicScript(const Entry& entry) {
    const std::string path = entry.SourcePath();
    try {
        return comic::Assemble(ReadTextFile(path));
    } catch (const comic::SourceError& e) {
        throw std::runtime_error(Where(path, e));
    } catch (const comic::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

std::vector<u8> MakeCutIn(const Entry& entry) {
    const std::string path = entry.SourcePath();
    // Checked before the source is read; the message names the entry itself, not its source file.
    if (!entry.settings.contains("id") || !entry.settings["id"].is_number_integer()) {
        throw std::runtime_error(entry.path + ": a cut-in needs the \"id\" of its line in the list");
    }
    const std::string name = comic::FvtFileName(entry.settings["id"].get<std::int32_t>());
    try {
        // The whole list is compiled to pick one cut-in by file name, so an error in another line
        // fails this entry too.
        for (auto& [file, bytes] : comic::WriteCutIns(ReadTextFile(path))) {
            if (file == name) return bytes;
        }
    } catch (const comic::SourceError& e) {
        throw std::runtime_error(Where(path, e));
    } catch (const comic::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    throw std::runtime_error(path + ": no cut-in for " + name);
}

}  // namespace DataGen
