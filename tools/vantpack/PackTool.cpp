/*
 * Implements the command line of the pack tool. Run parses the arguments into a Command, settles
 * the password and then hands both to one of three commands. Listing and extracting share
 * OpenArchive, while building collects a folder and writes it out. Results go to one stream and
 * errors to another, and failures travel back as return values, which Run turns into the exit
 * code.
 */
#include "PackTool.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "DefaultPassword.h"
#include "Platform/TextCodec.h"
#include "pack/PackArchive.h"
#include "pack/PackEntryReader.h"
#include "pack/PackFolder.h"
#include "pack/PackWriter.h"

namespace VantPack {

namespace {

namespace fs = std::filesystem;
using namespace Engine::Pack;

constexpr char kUsage[] =
    "usage: vantpack build <folder> <pack> [--password-file F] [--compress]\n"
    "       vantpack list <pack> [--password-file F]\n"
    "       vantpack extract <pack> <outdir> [--password-file F]\n"
    "The password comes from --password-file, else the environment variable VANT_PACK_PASSWORD,\n"
    "else the one built in. It is never taken from the command line.\n";

struct Command {
    std::string name;
    std::vector<std::string> operands;
    std::string passwordFile;
    bool compress = false;
};

// Option values are never echoed: a mistyped option may hold a password.
bool ParseArgs(const std::vector<std::string>& args, Command& command, std::ostream& err) {
    // Options may stand before, between or after the operands. The first plain word becomes the
    // command name and later ones its operands, so "--compress build a b" equals "build a b
    // --compress".
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // When the option is the last argument it has no value, so it falls through and is
        // reported as an unknown option.
        if (arg == "--password-file" && i + 1 < args.size()) {
            command.passwordFile = args[++i];
        } else if (arg == "--compress") {
            command.compress = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Cutting at '=' keeps the value out of the message: "--password=abc" is reported as
            // "--password".
            err << "vantpack: unknown option " << arg.substr(0, arg.find('=')) << "\n";
            return false;
        } else if (command.name.empty()) {
            command.name = arg;
        } else {
            command.operands.push_back(arg);
        }
    }
    // An unknown or absent name also gets 2 here, which does no harm because the name test below
    // rejects it anyway.
    const size_t wanted = command.name == "list" ? 1 : 2;
    if ((command.name != "build" && command.name != "list" && command.name != "extract") ||
        command.operands.size() != wanted || (command.compress && command.name != "build")) {
        err << kUsage;
        return false;
    }
    return true;
}

// The first source that applies wins. A named password file is final: if it cannot be opened the
// command fails instead of falling back, and an empty first line gives an empty password.
bool ReadPassword(const Command& command, std::string& password, std::ostream& err) {
    if (!command.passwordFile.empty()) {
        std::ifstream file(command.passwordFile, std::ios::binary);
        if (!file) {
            err << "vantpack: cannot read the password file " << command.passwordFile << "\n";
            return false;
        }
        // Only the first line counts. The file is opened in binary mode, so a Windows line ending
        // leaves a carriage return that would otherwise become part of the password.
        std::getline(file, password);
        if (!password.empty() && password.back() == '\r') {
            password.pop_back();
        }
        return true;
    }
    const char* fromEnvironment = std::getenv("VANT_PACK_PASSWORD");
    // A variable that is set but empty counts as unset and leads to the built-in password.
    password = (fromEnvironment && *fromEnvironment) ? fromEnvironment : DefaultPassword();
    return true;
}

// Returns null after printing the reason, so callers just return their exit code. Both steps
// report through the same error string, and the archive is not tried when the source failed to
// open.
std::shared_ptr<const PackArchive> OpenArchive(const std::string& path, const std::string& password,
                                               std::ostream& err) {
    std::string error;
    std::unique_ptr<PackSource> source = OpenFileSource(path, error);
    std::shared_ptr<const PackArchive> archive = source ? PackArchive::Open(std::move(source), password, error) : nullptr;
    if (!archive) {
        err << "vantpack: " << path << ": " << error << "\n";
    }
    return archive;
}

int Build(const Command& command, const std::string& password, std::ostream& out, std::ostream& err) {
    const std::string& folder = command.operands[0];
    const std::string& pack = command.operands[1];
    std::vector<PackInput> inputs;
    std::string error;
    PackWriteOptions options;
    options.compress = command.compress;
    if (!CollectFolder(folder, inputs, error)) {
        err << "vantpack: " << error << "\n";
        return 1;
    }
    // Taken now because the inputs are moved into WritePack and can no longer be counted
    // afterwards.
    const size_t count = inputs.size();
    if (!WritePack(pack, std::move(inputs), password, options, error)) {
        err << "vantpack: " << pack << ": " << error << "\n";
        return 1;
    }
    out << "vantpack: built " << pack << " (" << count << " entries)\n";
    return 0;
}

int List(const Command& command, const std::string& password, std::ostream& out, std::ostream& err) {
    const auto archive = OpenArchive(command.operands[0], password, err);
    if (!archive) {
        return 1;
    }
    for (const PackEntry& entry : archive->Entries()) {
        // One line per entry with tab-separated name, size, stored size and storage kind. Names
        // are held in code page 932 and converted for printing.
        out << Platform::Cp932ToUtf8(entry.name) << '\t' << entry.size << '\t' << entry.storedSize << '\t'
            << ((entry.flags & kEntryCompressed) ? "zstd" : "plain") << '\n';
    }
    return 0;
}

// Copies one entry to disk in pieces of up to 1 MiB, so a large entry need not fit in memory.
// Returns true only if exactly entry.size bytes were read and written; an entry of size 0 skips
// the loop and leaves an empty file.
bool ExtractEntry(const std::shared_ptr<const PackArchive>& archive, const PackEntry& entry, const fs::path& target) {
    Engine::IFileReader* reader = OpenEntryReader(archive, entry);
    if (!reader) {
        return false;
    }
    std::error_code ec;
    // The error code is not examined: if the folder is unusable, opening the file below fails and
    // the function returns false.
    fs::create_directories(target.parent_path(), ec);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    u64 left = entry.size;
    while (file && left > 0) {
        const u32 got = reader->Read(buffer.data(), u32(buffer.size()));
        // No data while bytes are still due means the entry cannot be read further. Leaving the
        // loop keeps left above 0, which the check below treats as failure.
        if (got == 0) {
            break;
        }
        file.write(buffer.data(), got);
        left -= got;
    }
    // The reader is given back by hand, so a new early return between opening it and this line
    // would have to release it too.
    reader->Release();
    file.close();
    if (left != 0 || !file) {
        // A partial file is removed so that it cannot be mistaken for a complete entry.
        fs::remove(target, ec);
        return false;
    }
    return true;
}

// Stops at the first entry that fails; entries extracted before it stay on disk.
int Extract(const Command& command, const std::string& password, std::ostream& out, std::ostream& err) {
    const auto archive = OpenArchive(command.operands[0], password, err);
    if (!archive) {
        return 1;
    }
    // Every name is checked before anything is written.
    std::vector<std::string> paths;
    for (const PackEntry& entry : archive->Entries()) {
        paths.push_back(ExtractPath(entry.name));
        if (paths.back().empty()) {
            err << "vantpack: refusing entry name that leaves the output folder: "
                << Platform::Cp932ToUtf8(entry.name) << "\n";
            return 1;
        }
    }
    const fs::path root = command.operands[1];
    // paths was filled in the order of Entries(), so the same index names an entry and its
    // destination. Both loops must keep that order.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!ExtractEntry(archive, archive->Entries()[i], root / paths[i])) {
            err << "vantpack: cannot extract " << paths[i] << " (damaged entry or write error)\n";
            return 1;
        }
    }
    out << "vantpack: extracted " << paths.size() << " entries\n";
    return 0;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Command command;
    if (!ParseArgs(args, command, err)) {
        return 2;
    }
    std::string password;
    if (!ReadPassword(command, password, err)) {
        return 1;
    }
    if (command.name == "build") {
        return Build(command, password, out, err);
    }
    if (command.name == "list") {
        return List(command, password, out, err);
    }
    // ParseArgs lets just three names through, so what remains here is "extract".
    return Extract(command, password, out, err);
}

}  // namespace VantPack
