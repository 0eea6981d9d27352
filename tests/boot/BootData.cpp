/*
 * Generates a temporary start folder with small stand-alone data files and runs the built program
 * against such a folder in a child process. The constructor creates the folder and, if asked,
 * fills it through the picture, font, wave and formation encoders; the destructor deletes it.
 * RunGame sends both output streams of the child to files in the start folder, sets its
 * environment and starts the program. The parent waits for the end, then reads the files into the
 * result and removes them.
 */
#include "BootData.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "FormationWriter.h"
#include "font/FontData.h"
#include "image/TgaWriter.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Creates the parent folders first, so callers can name nested paths, and replaces a file that is
// already there.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Picture(std::uint32_t side, std::uint8_t value, Engine::TgaKind kind) {
    Engine::Image image;
    image.width = image.height = side;
    image.hasAlpha = kind == Engine::TgaKind::Rgba32;
    // Four bytes per pixel, all set to the same value, alpha included: a side of 64 gives 16384
    // bytes.
    image.rgba.assign(std::size_t(side) * side * 4, value);
    return Engine::EncodeTga(image, kind, false);
}

// Every printable single-byte character as an 8 × 12 box on one 64 × 64 page.
Bytes FontFile() {
    Engine::FontData font;
    font.baseSize = 12;
    font.lineHeight = 14;
    font.ascent = 11;
    font.pageCount = 1;
    font.pageWidth = font.pageHeight = 64;
    font.fallbackSingle = 8;
    font.fallbackDouble = 12;
    // Runs from 0x21 to 0x7E, 94 glyphs; the space, 0x20, gets no entry.
    for (u16 code = 0x21; code < 0x7F; ++code) {
        font.glyphs.push_back({code, 0, 0, 0, 8, 12, 0, 0, 8});
    }
    return Engine::WriteSff(font);
}

// Low byte first on every host, as RIFF wants it: 0x1234 becomes 34 12.
void PutU16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, std::uint16_t(v));
    PutU16(b, std::uint16_t(v >> 16));
}

void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A short mono 16-bit PCM wave.
Bytes WaveFile() {
    const std::uint32_t samples = 441;
    Bytes b;
    PutTag(b, "RIFF");
    // The RIFF size counts what follows it: 4 bytes for the tag WAVE, 24 for the format chunk, 8
    // for the data header and 882 of samples, 918 in all.
    PutU32(b, 36 + samples * 2);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, 1);
    PutU32(b, 44100);
    PutU32(b, 44100 * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    PutTag(b, "data");
    PutU32(b, samples * 2);
    // The samples are zero, so the wave is silence of 10 ms: 441 samples at 44100 a second.
    b.resize(b.size() + samples * 2, 0);
    return b;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

BootData::BootData(bool withPacks) {
    std::string pattern = (fs::temp_directory_path() / "vant_boot_XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique ending, so it needs the writable buffer, and
    // objects that exist at the same time get separate folders.
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    m_Root = pattern;
    if (withPacks) {
        WritePacks();
    }
}

BootData::~BootData() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code error;
    fs::remove_all(m_Root, error);
}

std::string BootData::PathOf(const std::string& relative) const { return (fs::path(m_Root) / relative).string(); }

void BootData::Remove(const std::string& relative) const { fs::remove_all(PathOf(relative)); }

void BootData::WriteText(const std::string& relative, const std::string& text) const {
    WriteBytes(PathOf(relative), Bytes(text.begin(), text.end()));
}

void BootData::WritePacks() const {
    const fs::path data = fs::path(m_Root) / "Vant_Data";
    WriteBytes(data / "Texture" / "CD.tga", Picture(128, 200, Engine::TgaKind::Rgba32));
    WriteBytes(data / "Font" / "Font.sff", FontFile());
    WriteBytes(data / "Font" / Engine::PageFileName("Font.sff", 0, "tga"), Picture(64, 255, Engine::TgaKind::Grey8));
    WriteBytes(data / "Vant" / "train_data.bin", formation::Encode({formation::Formation()}));
    for (const char* name : {"SE001.wav", "SE002.wav", "SE003.wav"}) {
        WriteBytes(data / "Vant" / "SE" / name, WaveFile());
    }
    fs::create_directories(fs::path(m_Root) / "Vant_Rpg");
}

RunResult RunGame(const std::string& startFolder, const std::string& dataFolder, unsigned frames,
                  const std::string& inputScript, bool noDisplay) {
    const fs::path outPath = fs::path(startFolder) / ".run_out";
    const fs::path errPath = fs::path(startFolder) / ".run_err";
    const std::string program = std::string(VANT_BIN_DIR) + "/vantgame";
    RunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before the change of folder, so a relative start folder
        // still resolves from the caller's folder.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(startFolder.c_str()) != 0) {
            // _exit skips the exit handlers and stream buffers copied from the test process. A
            // failed preparation ends with 127, a failed execl with 126.
            _exit(127);
        }
        if (noDisplay) {
            unsetenv("VANT_ENGINE");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("VANT_ENGINE", "headless", 1);
        }
        setenv("VANT_FRAMES", std::to_string(frames).c_str(), 1);
        setenv("VANT_DATA", dataFolder.c_str(), 1);
        if (inputScript.empty()) {
            unsetenv("VANT_INPUT");
        } else {
            setenv("VANT_INPUT", inputScript.c_str(), 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        // Without a child to wait for, the result keeps its defaults: not exited, status -1, no
        // text.
        return result;
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}
