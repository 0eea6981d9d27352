/*
 * Turns one manifest entry into the bytes of a WAVE file by having the espeak-ng program speak a
 * line of kana. MakeVoice settles the speaker and the reading, from the entry itself or through
 * FindVoiceLine, and hands both to SpeakKana, which checks the text, runs the program, then reads,
 * trims, scales and encodes what came back. Problems travel as exceptions, and MakeVoice puts the
 * entry's name in front of the message. The only state kept between calls is the data folder
 * CheckVariant looks up once. The text check must precede the run, because the program speaks
 * wrong words for unreadable text instead of failing.
 */
#include "VoiceStep.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "AudioFiles.h"
#include "CutInList.h"
#include "OutputFile.h"
#include "SourceText.h"

// The build finds espeak-ng when it configures (tools/datagen/CMakeLists.txt) and compiles its
// path in, so every build speaks with the same program; without it, the PATH's.
#ifndef VANT_ESPEAK_NG
#define VANT_ESPEAK_NG "espeak-ng"
#endif

namespace DataGen {

namespace {

// ---- the kana check ----

// The code points of a UTF-8 text; throws for malformed UTF-8.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
    // The lead byte gives the number of continuation bytes, and each of those adds six bits. For
    // ま, bytes E3 81 BE: the lead leaves 3, then 3 << 6 | 0x01 is 0xC1, then 0xC1 << 6 | 0x3E is
    // U+307E.
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const u8 lead = u8(text[i]);
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        // A stray continuation byte gives -1 and must be tested first, since size_t(-1) would
        // spoil the length sum. The second test refuses a character cut off by the end of the
        // text, so the loop below cannot read past it.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            throw std::runtime_error("the text is not UTF-8");
        }
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const u8 next = u8(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                throw std::runtime_error("the text is not UTF-8");
            }
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// The inverse of DecodeUtf8, used here only to show characters in messages. For example 、 (U+3001)
// takes the three-byte branch and becomes E3 80 81.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Covers ぁ to ゖ and ァ to ヺ, small kana included. The long-vowel mark ー (U+30FC) lies outside both
// ranges, so it does not count as a kana that another leaning mark may follow.
bool IsKana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA); }

// Small kana and the long-vowel mark: read only as part of the kana before them.
bool LeansOnKana(char32_t c) {
    // These must stay in step with IsKana: the small kana here also pass that test, so
    // CheckSpeakableKana has to ask this question first.
    static constexpr char32_t kLeaning[] = {
        U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
        U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'ー'};
    return std::find(std::begin(kLeaning), std::end(kLeaning), c) != std::end(kLeaning);
}

// Marks espeak-ng passes over as pauses, and spaces.
constexpr char32_t kPauseMarks[] = {U'、', U'。', U'！', U'？', U'…', U'「', U'」', U' ', U'\u3000'};

bool IsPauseMark(char32_t c) { return std::find(std::begin(kPauseMarks), std::end(kPauseMarks), c) != std::end(kPauseMarks); }

// The marks as text for messages (kept out of narrow literals: the tests compile this file for
// cp932).
std::string PauseMarkList() {
    std::string list;
    for (char32_t c : kPauseMarks) {
        // Both blanks are left out because they would be invisible in a message, whose wording
        // mentions spaces itself.
        if (c != U' ' && c != U'\u3000') {
            list += EncodeUtf8(c);
        }
    }
    return list;
}

std::string Describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    // Control characters are shown by code alone, so a newline appears as U+000A and does not
    // break the message in two.
    return (c >= 0x20 && c != 0x7F ? "\"" + EncodeUtf8(c) + "\" (" + code + ")" : std::string(code));
}

// ---- running espeak-ng ----

// A file descriptor closed when it goes.
class Fd {
public:
    // The default value owns nothing: -1 marks "no descriptor" throughout the class. Copying is
    // deleted because two owners would close the same number twice.
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    int Get() const { return m_fd; }
    // May be called early and again by the destructor. Resetting to -1 matters because the system
    // reuses descriptor numbers, and a second close could hit an unrelated file.
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

struct Pipe {
    Fd read, write;
};

// Both ends are close-on-exec, so the child keeps only the duplicates made for its outputs. A
// write end leaking into another child would hold back the end of file that RunEspeak waits for.
Pipe MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    // Fd can be neither copied nor moved. This works because both members are built in place in
    // the returned Pipe.
    return Pipe{Fd(fds[0]), Fd(fds[1])};
}

struct RunResult {
    std::vector<u8> out;
    std::string errors;
    // 0 for success, the program's own exit code, or 128 plus the signal number when a signal
    // ended it.
    int status = 0;
};

// Runs espeak-ng with `args` and an empty environment (so nothing of the caller's changes what
// it says), gathering what it writes to both outputs.
RunResult RunEspeak(const std::vector<std::string>& args) {
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts. The duplicates on the standard
    // numbers do not inherit close-on-exec, so they survive the exec while the original ends
    // vanish.
    posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.Get(), STDERR_FILENO);
    // With an empty input the program cannot wait for, or swallow, anything meant for the build
    // itself.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    std::string program = VANT_ESPEAK_NG;
    argv.push_back(program.data());
    // argv needs writable char pointers, so the arguments are copied. `copies` and `program` must
    // outlive the spawn call and must not be resized once their pointers are taken.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    char* envp[] = {nullptr};

    pid_t pid = 0;
    // A name with a slash is run as that very file; a bare name is looked up on this process's
    // PATH. The empty environment below applies to the child only and does not affect that search.
    const bool hasPath = program.find('/') != std::string::npos;
    const int spawned = hasPath ? posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp)
                                : posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write ends before reading. While one stays open, read never
    // reports the end of the output and the loop below would wait forever.
    out.write.Close();
    err.write.Close();
    // posix_spawn returns the error number directly instead of setting errno, hence
    // strerror(spawned).
    if (spawned != 0) {
        throw std::runtime_error(program + " cannot be run (" + std::strerror(spawned) +
                                 "): install espeak-ng and espeak-ng-data (scripts/setup.sh)");
    }

    RunResult result;
    std::vector<u8> chunk(65536);
    // Both pipes are served in one loop. Reading one to its end first could deadlock: the child
    // would block on the other once that pipe is full, and never finish the first.
    pollfd fds[2] = {{out.read.Get(), POLLIN, 0}, {err.read.Get(), POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int k = 0; k < 2; ++k) {
            // Any event leads to a read, not just POLLIN: a closed pipe may report only a hang-up,
            // and the read then returns 0 and retires it.
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(fds[k].fd, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                // poll ignores negative descriptors, so this takes the pipe out of the set without
                // moving the other's index. The Fd still owns the real descriptor and closes it on
                // return.
                fds[k].fd = -1;
                --open;
            } else if (k == 0) {
                result.out.insert(result.out.end(), chunk.begin(), chunk.begin() + got);
            } else {
                result.errors.append(reinterpret_cast<const char*>(chunk.data()), size_t(got));
            }
        }
    }
    int status = 0;
    // The child is collected once its outputs have ended; a signal arriving meanwhile only
    // restarts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Adding 128 keeps a death by signal from looking like success: signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The folder of espeak-ng's voice data, as its version line names it ("... Data at: <folder>").
std::string EspeakDataFolder() {
    const RunResult run = RunEspeak({"--version"});
    const std::string line(run.out.begin(), run.out.end());
    const size_t at = line.find("Data at: ");
    if (run.status != 0 || at == std::string::npos) {
        throw std::runtime_error("espeak-ng --version does not name its data folder: " + line + run.errors);
    }
    // 9 is the length of "Data at: ". The trailing line end has to go as well, or it would become
    // part of the folder's name.
    std::string folder = line.substr(at + 9);
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r' || folder.back() == ' ')) {
        folder.pop_back();
    }
    return folder;
}

// espeak-ng quietly speaks with the plain voice when a variant does not exist, so the speaker
// would lose their timbre without a word: the variant's file must be there.
void CheckVariant(const std::string& variant) {
    // Looked up on the first call only, which saves running the program again for each voice. If
    // the lookup throws, the static stays unset and the next call tries again.
    static const std::string folder = EspeakDataFolder();
    std::error_code ec;
    // With the error code overload, a folder that cannot be read counts as a missing variant and
    // gets the same message, instead of a filesystem exception.
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / "voices" / "!v" / variant, ec)) {
        throw std::runtime_error("espeak-ng has no voice variant \"" + variant + "\" (" + folder +
                                 "/voices/!v holds them; install espeak-ng-data)");
    }
}

// Little-endian read. Each byte is widened to u32 before shifting, so a high byte of 0x80 or more
// does not shift into a sign bit. There is no bounds check here: the caller makes sure that at + 3
// is inside.
u32 Le32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
u16 Le16(const std::vector<u8>& b, size_t at) { return u16(b[at] | b[at + 1] << 8); }

// The samples of the WAVE espeak-ng writes to its output. Written to a pipe, its sizes are
// placeholders, so the data runs to the end of what it wrote.
PcmBuffer ReadEspeakWave(const std::vector<u8>& wav) {
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("espeak-ng wrote no WAVE file");
    }
    PcmBuffer buffer;
    bool format = false;
    // Walks the chunks after the 12-byte RIFF header: four bytes of name, four of size, then the
    // body. A 16-byte "fmt " chunk at 12 has its body at 20, and the next chunk starts at 36.
    for (size_t at = 12; at + 8 <= wav.size();) {
        const u32 size = Le32(wav, at + 4);
        const size_t body = at + 8;
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0) {
            // The fields tested are the format tag (1 is PCM), the channel count and, at offset
            // 14, the bits per sample. Anything else would be misread by the 16-bit loop below.
            if (size < 16 || body + 16 > wav.size() || Le16(wav, body) != 1 || Le16(wav, body + 2) != 1 ||
                Le16(wav, body + 14) != 16) {
                throw std::runtime_error("espeak-ng wrote a WAVE file that is not mono 16-bit PCM");
            }
            buffer.sampleRate = Le32(wav, body + 4);
            format = true;
        } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            // Samples without a format before them have no known rate, so this ends in the
            // "without samples" error.
            if (!format) {
                break;
            }
            // A size larger than what arrived is cut at the end of the buffer, while a true one is
            // respected. The loop's i + 1 < end drops an odd last byte.
            const size_t end = std::min<size_t>(wav.size(), body + size);
            for (size_t i = body; i + 1 < end; i += 2) {
                // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
                buffer.samples.push_back(f32(s16(Le16(wav, i))) / 32768.0f);
            }
            return buffer;
        }
        // Chunks are padded to an even length, and the padding byte is not counted in the size.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("espeak-ng wrote a WAVE file without samples");
}

// Cuts the silence espeak-ng leaves before and after the words down to a short breath, so that a
// cut-in waiting for its voice ends when the speaker does, with short fades at the cut ends.
void TrimSilence(PcmBuffer& buffer) {
    f32 loudest = 0;
    for (f32 s : buffer.samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // The threshold is relative, 2% of the loudest sample, so a softly spoken voice is trimmed as
    // a loud one is.
    const f32 quiet = loudest * 0.02f;
    const auto heard = [&](f32 s) { return std::fabs(s) > quiet; };
    const auto first = std::find_if(buffer.samples.begin(), buffer.samples.end(), heard);
    // Covers an empty buffer and one of zeros only; past this point `first` and `last` both point
    // at real samples.
    if (loudest <= 0 || first == buffer.samples.end()) {
        throw std::runtime_error("espeak-ng gave no sound");
    }
    const auto last = std::find_if(buffer.samples.rbegin(), buffer.samples.rend(), heard);
    const size_t lead = buffer.sampleRate / 50;  // 20 ms
    const size_t tail = buffer.sampleRate / 10;  // 100 ms
    // The lead is capped at the number of samples before the first heard one, so the unsigned
    // subtraction cannot wrap. At 22050 Hz the lead is 441 samples: sound starting at 1000 is kept
    // from 559, sound starting at 200 from 0.
    const size_t from = size_t(first - buffer.samples.begin()) - std::min(lead, size_t(first - buffer.samples.begin()));
    // `last` is a reverse iterator, so rend() - last is one past the last heard sample. With that
    // sample at 5000 and 22050 Hz, `to` is 5001 + 2205 = 7206, or the buffer's end if that comes
    // sooner.
    const size_t to = std::min(buffer.samples.size(), size_t(buffer.samples.rend() - last) + tail);
    std::vector<f32> kept(buffer.samples.begin() + std::ptrdiff_t(from), buffer.samples.begin() + std::ptrdiff_t(to));
    // Half the length at most, so the two fades never overlap in a very short sound. The outermost
    // samples get gain 0, which avoids a click where the cut fell in faint noise.
    const size_t fade = std::min(kept.size() / 2, size_t(buffer.sampleRate / 200));  // 5 ms
    for (size_t i = 0; i < fade; ++i) {
        const f32 gain = f32(i) / f32(fade);
        kept[i] *= gain;
        kept[kept.size() - 1 - i] *= gain;
    }
    buffer.samples = std::move(kept);
}

// ---- the sources ----

nlohmann::json ParseJson(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(e.what());
    }
}

// An absent key gives `fallback`. A present one must be a JSON integer, so 50.0 and "50" are
// refused. The limits are compared as long long before narrowing: 4294967300 is out of range
// rather than wrapping to 4.
int IntSetting(const nlohmann::json& object, const std::string& where, const char* key, int fallback, int low, int high) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object[key].is_number_integer() || object[key].get<long long>() < low || object[key].get<long long>() > high) {
        throw std::runtime_error(where + ": \"" + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high));
    }
    return object[key].get<int>();
}

// The name ends up both in a file path (CheckVariant) and after "ja+" in the voice argument, so
// separators, dots and further plus signs are kept out.
bool IsVariantName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// An absent key and an empty text both come back as "", which MakeVoice treats as not given. A
// value of another type is an error.
std::string StringSetting(const Entry& entry, const char* key) {
    if (!entry.settings.contains(key)) {
        return {};
    }
    if (!entry.settings[key].is_string()) {
        throw std::runtime_error(entry.pack + "/" + entry.path + ": \"" + key + "\" is not a text");
    }
    return entry.settings[key].get<std::string>();
}

}  // namespace

SpeakerTable ParseSpeakers(std::string_view json) {
    const nlohmann::json table = ParseJson(json);
    if (!table.is_object() || !table.contains("speakers") || !table["speakers"].is_object()) {
        throw std::runtime_error("no \"speakers\" table");
    }
    SpeakerTable speakers;
    for (const auto& [id, entry] : table["speakers"].items()) {
        const std::string where = "speaker \"" + id + "\"";
        if (!entry.is_object()) {
            throw std::runtime_error(where + " is not an object");
        }
        Speaker speaker;
        speaker.id = id;
        speaker.name = entry.value("name", id);
        // -1 is allowed explicitly and means the same as leaving the key out.
        speaker.face = IntSetting(entry, where, "face", -1, -1, 999);
        speaker.pitch = IntSetting(entry, where, "pitch", 50, 0, 99);
        speaker.speed = IntSetting(entry, where, "speed", 175, 80, 450);
        if (entry.contains("variant")) {
            if (!entry["variant"].is_string() || !IsVariantName(entry["variant"].get<std::string>())) {
                throw std::runtime_error(where + ": \"variant\" must name an espeak-ng voice variant (letters and digits)");
            }
            speaker.variant = entry["variant"].get<std::string>();
        }
        // MakeVoice finds a cut-in's speaker by face, so a face may belong to one speaker only.
        // Speakers without a face are exempt and may be many.
        if (speaker.face >= 0) {
            for (const auto& [otherId, other] : speakers) {
                if (other.face == speaker.face) {
                    throw std::runtime_error(where + ": face " + std::to_string(speaker.face) + " is already \"" + otherId +
                                             "\"'s");
                }
            }
        }
        speakers.emplace(id, std::move(speaker));
    }
    return speakers;
}

VoiceLine FindVoiceLine(std::string_view source, int voice) {
    const std::vector<comic::Line> lines = comic::SplitLines(source);
    // One "cutin" or "unchecked" statement anywhere makes the whole source a cut-in list;
    // otherwise each line has to be a "voice" statement.
    const bool cutIns = std::any_of(lines.begin(), lines.end(), [](const comic::Line& line) {
        const std::string& word = line.Positional(0).text;
        return word == "cutin" || word == "unchecked";
    });
    std::vector<VoiceLine> found;
    if (cutIns) {
        for (const comic::CutIn& cutIn : comic::ParseCutIns(source).cutIns) {
            if (cutIn.voice != voice) {
                continue;
            }
            // Only the cut-in asked for needs a reading, so others in the list may go without one.
            if (cutIn.reading.empty()) {
                throw std::runtime_error("cut-in " + std::to_string(cutIn.id) + " has voice=" + std::to_string(voice) +
                                         " but no reading=\"kana\" to speak");
            }
            // A cut-in gives a face but no speaker; the empty name tells MakeVoice to search the
            // table by face.
            found.push_back({"", cutIn.face, cutIn.reading});
        }
    } else {
        for (const comic::Line& line : lines) {
            const comic::Value& word = line.Positional(0);
            // Form and keys are checked before the id is compared, so a malformed line is reported
            // even when another voice was asked for.
            if (word.quoted || line.PositionalCount() != 1 || word.text != "voice") {
                line.Fail("a line is 'voice id=N speaker=name reading=\"kana\"'");
            }
            line.CheckKeys({"id", "speaker", "reading"});
            if (comic::ParseInteger(line, line.Get("id"), 0, 9999, "id") != voice) {
                continue;
            }
            const comic::Value& speaker = line.Get("speaker");
            found.push_back({speaker.text, -1, comic::ToUtf8(line, line.Get("reading"))});
        }
    }
    if (found.empty()) {
        throw std::runtime_error(std::string(cutIns ? "no cut-in has voice=" : "no voice has id=") + std::to_string(voice));
    }
    // The same voice may be given more than once if reading, speaker and face agree. Two cut-ins
    // with voice=3 and one reading but different faces are refused, since the single sound could
    // not suit both speakers.
    for (const VoiceLine& other : found) {
        if (other.reading != found.front().reading || other.speaker != found.front().speaker ||
            other.face != found.front().face) {
            throw std::runtime_error("voice " + std::to_string(voice) + " is given two different lines or speakers");
        }
    }
    return found.front();
}

void CheckSpeakableKana(std::string_view text) {
    const std::vector<char32_t> chars = DecodeUtf8(text);
    bool anyKana = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const std::string where = Describe(c) + " (character " + std::to_string(i + 1) + " of \"" + std::string(text) + "\")";
        // Asked before the IsKana branch, because small kana would pass there even at the start.
        // きゃ and カー pass; a text starting with ゃ, or one with ー after 、, is refused.
        if (LeansOnKana(c)) {
            if (i == 0 || !IsKana(chars[i - 1])) {
                throw std::runtime_error(where + " follows no kana: espeak-ng's Japanese voice would say \"Japanese letter\"");
            }
        } else if (!IsKana(c) && !IsPauseMark(c)) {
            throw std::runtime_error(where + " is not kana: espeak-ng's Japanese voice reads only kana (it says \"Chinese "
                                     "letter\" for a kanji); write the reading in kana, with only " + PauseMarkList() +
                                     " and spaces between");
        }
        // Marks and spaces alone are allowed one by one but leave nothing to say, so 。。。 fails
        // after the loop.
        anyKana = anyKana || IsKana(c);
    }
    if (!anyKana) {
        throw std::runtime_error("the text \"" + std::string(text) + "\" has no kana to speak");
    }
}

std::vector<u8> SpeakKana(const Speaker& speaker, std::string_view kana, f32 peak) {
    CheckSpeakableKana(kana);
    // Written as a negated test so that a peak that is not a number is refused too; every
    // comparison with NaN is false.
    if (!(peak > 0.0f && peak <= 1.0f)) {
        throw std::runtime_error("the peak must lie above 0 and at most 1");
    }
    // Every option that changes the sound is given, none left to espeak-ng's defaults or the
    // caller's environment: the voice, pitch, speed, amplitude, word gap, UTF-8 input.
    if (!speaker.variant.empty()) {
        CheckVariant(speaker.variant);
    }
    const std::string voice = speaker.variant.empty() ? "ja" : "ja+" + speaker.variant;
    // The arguments reach the program without a shell, so the kana needs no quoting. It cannot be
    // taken for an option either, because the check above admits no hyphen.
    const RunResult run = RunEspeak({"-v", voice, "-p", std::to_string(speaker.pitch), "-s", std::to_string(speaker.speed),
                                     "-a", "100", "-g", "0", "-b", "1", "--stdout", std::string(kana)});
    std::string complaint = run.errors;
    while (!complaint.empty() && (complaint.back() == '\n' || complaint.back() == '\r')) {
        complaint.pop_back();
    }
    // Any text on the error output counts as failure even with status 0, since a mere warning may
    // mean that the voice is not the one asked for.
    if (run.status != 0 || !complaint.empty()) {
        throw std::runtime_error("espeak-ng (" + voice + ") failed" +
                                 (run.status != 0 ? " with status " + std::to_string(run.status) : std::string()) +
                                 (complaint.empty() ? std::string() : ": " + complaint));
    }
    PcmBuffer buffer = ReadEspeakWave(run.out);
    // Trimming comes before scaling because its fades can lower the loudest sample; the other way
    // round, the result could end up below `peak`.
    TrimSilence(buffer);
    Normalize(buffer, peak);
    return EncodeWave(buffer);
}

std::vector<u8> MakeVoice(const Entry& entry) {
    const std::string name = entry.pack + "/" + entry.path;
    try {
        std::string speakersFile = StringSetting(entry, "speakers");
        if (speakersFile.empty()) {
            speakersFile = "voices/speakers.json";
        }
        const std::string speakersPath = (std::filesystem::path(entry.dataFolder) / speakersFile).string();
        SpeakerTable speakers;
        // The inner try adds the table's path, and the outer one puts the entry's name before it,
        // so a message reads entry, file, cause.
        try {
            speakers = ParseSpeakers(ReadTextFile(speakersPath));
        } catch (const std::exception& e) {
            throw std::runtime_error(speakersPath + ": " + e.what());
        }

        VoiceLine line;
        line.speaker = StringSetting(entry, "speaker");
        const bool fromSource = entry.settings.contains("source");
        // Equal flags mean that both keys are present or neither is; exactly one has to be there.
        if (fromSource == entry.settings.contains("text")) {
            throw std::runtime_error("a voice needs either a \"text\" or a \"source\" with its \"voice\" number");
        }
        if (fromSource) {
            if (!entry.settings.contains("voice") || !entry.settings["voice"].is_number_integer()) {
                throw std::runtime_error("a voice from \"source\" needs the whole \"voice\" number of its line");
            }
            const std::string source = entry.SourcePath();
            VoiceLine found;
            try {
                found = FindVoiceLine(ReadTextFile(source), entry.settings["voice"].get<int>());
            } catch (const std::exception& e) {
                throw std::runtime_error(source + ": " + e.what());
            }
            // The entry's own "speaker" wins, then the one named in the voice list, and the search
            // by face comes last.
            if (line.speaker.empty()) {
                line.speaker = found.speaker;
            }
            if (line.speaker.empty()) {
                for (const auto& [id, speaker] : speakers) {
                    // The test for face >= 0 keeps a line without a face (-1) from matching a
                    // speaker who has none. ParseSpeakers lets no two speakers share a face, so at
                    // most one matches.
                    if (speaker.face >= 0 && speaker.face == found.face) {
                        line.speaker = id;
                    }
                }
            }
            if (line.speaker.empty()) {
                throw std::runtime_error(source + ": voice " + std::to_string(entry.settings["voice"].get<int>()) +
                                         " shows face " + std::to_string(found.face) +
                                         ", which no speaker has; name the entry's \"speaker\"");
            }
            line.reading = found.reading;
        } else {
            line.reading = StringSetting(entry, "text");
            if (line.speaker.empty()) {
                throw std::runtime_error("a voice with a \"text\" needs its \"speaker\"");
            }
        }

        const auto speaker = speakers.find(line.speaker);
        // The name may come from the entry or from a voice list and has not been checked until
        // now. The message lists the known ids so that a misspelling is easy to spot.
        if (speaker == speakers.end()) {
            std::string known;
            for (const auto& [id, unused] : speakers) {
                known += (known.empty() ? "" : ", ") + id;
            }
            throw std::runtime_error("no speaker \"" + line.speaker + "\" in " + speakersFile + " (" + known + ")");
        }
        return SpeakKana(speaker->second, line.reading, f32(entry.Number("peak", 0.7)));
    } catch (const std::exception& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
}

}  // namespace DataGen
