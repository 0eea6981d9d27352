/*
 * Opens the two packs once for the whole test program, hands out their entries as bytes, and reads
 * the lists the packs are compared with. Get comes first, since Read, Has and Names look packs up
 * in the map it fills. The list readers do not need the packs: each loads its file whole through
 * ReadText and writes to the error argument only on failure, so callers pass in an empty string
 * and test it afterwards.
 */
#include "PackedData.h"

#include <iconv.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "PackPassword.h"
#include "pack/PackEntryReader.h"
#include "pack/PackSource.h"

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does; the list readers
// each turn that into an error.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

const PackedData* PackedData::Get(std::string& error) {
    static std::unique_ptr<PackedData> data;
    static std::string openError;
    // Both outcomes stay in the statics: after a failure openError is set, so later calls return
    // null with the same message and do not try again. The packs are published only as a pair.
    if (!data && openError.empty()) {
        auto opened = std::make_unique<PackedData>();
        for (const char* pack : {"Vant_Data", "Vant_Rpg"}) {
            const std::string path = std::string(VANT_BIN_DIR) + "/" + pack;
            std::unique_ptr<Engine::Pack::PackSource> source = Engine::Pack::OpenFileSource(path, openError);
            auto archive = source ? Engine::Pack::PackArchive::Open(std::move(source), BuildPackPassword(), openError)
                                  : nullptr;
            if (!archive) {
                openError = path + ": " + openError;
                break;
            }
            opened->m_Packs[pack] = archive;
        }
        if (openError.empty()) {
            data = std::move(opened);
        }
    }
    error = openError;
    return data.get();
}

std::optional<std::vector<u8>> PackedData::Read(const std::string& pack, const std::string& path) const {
    const auto it = m_Packs.find(pack);
    const Engine::Pack::PackEntry* entry = it == m_Packs.end() ? nullptr : it->second->Find(path);
    if (!entry) {
        return std::nullopt;
    }
    Engine::IFileReader* reader = Engine::Pack::OpenEntryReader(it->second, *entry);
    if (!reader) {
        return std::nullopt;
    }
    std::vector<u8> bytes(reader->GetSize());
    const u32 got = reader->Read(bytes.data(), u32(bytes.size()));
    // Released before the length check, so that a short read does not leak the reader.
    reader->Release();
    if (got != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

bool PackedData::Has(const std::string& pack, const std::string& path) const {
    const auto it = m_Packs.find(pack);
    return it != m_Packs.end() && it->second->Find(path) != nullptr;
}

std::vector<std::string> PackedData::Names(const std::string& pack) const {
    std::vector<std::string> names;
    const auto it = m_Packs.find(pack);
    if (it != m_Packs.end()) {
        for (const Engine::Pack::PackEntry& entry : it->second->Entries()) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::vector<RequiredFile> ReadRequiredFiles(std::string& error) {
    const std::string path = std::string(VANT_SAMPLE_DATA_SOURCE) + "/required_files.txt";
    std::istringstream text(ReadText(path));
    std::vector<RequiredFile> files;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::istringstream words(line);
        RequiredFile file;
        // Blank lines and lines whose first word starts with # are passed over but still counted,
        // so the number in an error matches the file.
        if (!(words >> file.pack) || file.pack[0] == '#') {
            continue;
        }
        std::string keyword;
        if (!(words >> file.path) || ((words >> keyword) && keyword != "pending")) {
            error = path + ":" + std::to_string(number) + ": expected \"<pack> <path> [pending <reason>]\"";
            return {};
        }
        // Takes the rest of the line with its leading space: "A b pending no tool" gives " no
        // tool". Without a keyword the stream has already failed and pending stays empty.
        std::getline(words, file.pending);
        if (keyword == "pending" && file.pending.find_first_not_of(' ') == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": \"pending\" needs a reason";
            return {};
        }
        files.push_back(file);
    }
    if (files.empty()) {
        error = path + " lists no files";
    }
    return files;
}

std::vector<ManifestFile> ReadManifest(std::string& error) {
    const std::string path = std::string(VANT_SAMPLE_DATA_SOURCE) + "/sample_data.json";
    std::vector<ManifestFile> files;
    try {
        const nlohmann::json manifest = nlohmann::json::parse(ReadText(path));
        for (const nlohmann::json& entry : manifest.at("files")) {
            files.push_back({entry.at("pack").get<std::string>(), entry.at("path").get<std::string>(),
                             entry.at("make").get<std::string>(), entry.value("gameChars", false)});
        }
    } catch (const nlohmann::json::exception& e) {
        // Entries read before the bad one stay in the result, so error, not the list's size, tells
        // whether it is whole.
        error = path + ": " + e.what();
    }
    return files;
}

std::vector<u16> ReadGameCharCodes(std::string& error) {
    const std::string path = std::string(VANT_SAMPLE_DATA_OUT) + "/chars/game_chars.txt";
    std::string text = ReadText(path);
    if (text.empty()) {
        error = path + " is missing or empty";
        return {};
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::vector<u16> codes;
    size_t i = 0;
    while (i < text.size()) {
        // One UTF-8 sequence at a time, so that a character cp932 lacks is simply passed over.
        size_t length = 1;
        const u8 lead = u8(text[i]);
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char* in = text.data() + i;
        size_t inLeft = std::min(length, text.size() - i);
        char out[8];
        char* outPtr = out;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // ASCII is left out of the result; a caller that needs it must check it separately.
        if (lead >= 0x80 && iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) {
            const size_t n = sizeof out - outLeft;
            if (n == 2) {
                // The first cp932 byte goes high, so 0x82 0xA0 becomes 0x82A0. Repeated characters
                // are kept.
                codes.push_back(u16((u8(out[0]) << 8) | u8(out[1])));
            } else if (n == 1) {
                codes.push_back(u8(out[0]));
            }
        }
        i += length;
    }
    iconv_close(cd);
    return codes;
}

std::string FontPagePath(const std::string& fontPath, u32 page) {
    // Without a dot rfind gives npos, and the whole name is kept before the page number.
    const size_t dot = fontPath.rfind('.');
    return fontPath.substr(0, dot) + "_" + std::to_string(page) + ".tga";
}
