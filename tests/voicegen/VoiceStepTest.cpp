// The voice step of the sample-data generator: kana spoken by espeak-ng into wave files the
// game's Wave plug-in plays, the same bytes on every run, each speaker at a pitch of their own,
// the line taken from a text, a cut-in list or a voice list, and anything espeak-ng's Japanese
// voice would not read as kana refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Manifest.h"
#include "OutputFile.h"
#include "VoiceStep.h"
#include "plugin/PluginHost.h"
#include "plugin/WavePcmDecoder.h"

namespace {

namespace fs = std::filesystem;

// The tests' narrow literals are cp932; the generator's texts are UTF-8.
std::string S(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A folder in the system's temporary directory that lives as long as the object. The process id
// keeps test processes running side by side apart, the counter keeps several folders within one
// process apart. It cannot be copied, because two owners would both delete the same folder.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        m_Path = fs::temp_directory_path() / ("vant_voicegen_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an aborted run may already have this name;
        // its old files must not leak into the test.
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which would end
        // the program if it left a destructor.
        fs::remove_all(m_Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return m_Path; }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories((m_Path / name).parent_path());
        // Binary mode keeps the line ends as written. The stream is a temporary, so the file is
        // closed by the end of the statement and can be read at once.
        std::ofstream(m_Path / name, std::ios::binary) << text;
    }

private:
    fs::path m_Path;
};

// Pack and path are fixed; the fault checks below expect every message to begin with them, so
// change both places together.
DataGen::Entry VoiceEntry(const std::string& dataFolder, const nlohmann::json& settings) {
    DataGen::Entry entry;
    entry.pack = "Vant_Data";
    entry.path = "Test/VO9000.wav";
    entry.make = "voice";
    entry.settings = settings;
    entry.dataFolder = dataFolder;
    return entry;
}

std::string ErrorOf(const DataGen::Entry& entry) {
    try {
        DataGen::MakeVoice(entry);
    } catch (const std::exception& e) {
        return e.what();
    }
    // Returned instead of an empty string so that a failed search for an error text prints a
    // readable reason.
    return "(no error)";
}

struct Sound {
    s32 channels = 0;
    s32 rate = 0;
    std::vector<s16> samples;
};

// The file as the game's mixer gets it: through "Wave.ssp".
Sound DecodeWithThePlugIn(const std::vector<u8>& bytes) {
    // Created on the first call and then shared by all later ones.
    static const Engine::Plugin::PluginHost host(VANT_BIN_DIR);
    std::unique_ptr<Engine::Audio::IPcmDecoder> decoder = Engine::Plugin::CreateWavePcmDecoder(host, bytes);
    Sound sound;
    if (!decoder) {
        ADD_FAILURE() << "the Wave plug-in refuses the file";
        // The empty result has 0 channels, so a caller that asserts on the format stops there.
        return sound;
    }
    sound.channels = decoder->GetFormat().channels;
    sound.rate = decoder->GetFormat().sampleRate;
    // Room for 4096 frames of up to two channels. Read counts frames, so the number of samples to
    // copy is the result times the channels.
    std::vector<s16> chunk(4096 * 2);
    for (s32 got; (got = decoder->Read(chunk.data(), 4096)) > 0;) {
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * sound.channels);
    }
    return sound;
}

int Loudest(const std::vector<s16>& samples, size_t from, size_t to) {
    int loudest = 0;
    // The range is half open and its end is clamped to the samples present; an empty range gives
    // 0. Widening to int before abs matters for -32768, whose magnitude does not fit in 16 bits.
    for (size_t i = from; i < std::min(to, samples.size()); ++i) {
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    return loudest;
}

// The median fundamental of the voiced stretches, by autocorrelation over 60 .. 400 Hz.
double MedianPitch(const Sound& sound) {
    // At 22050 Hz a frame lasts about 46 ms and holds almost three periods of the lowest pitch
    // searched. Frames overlap by half.
    constexpr size_t kFrame = 1024;
    const double loudest = Loudest(sound.samples, 0, sound.samples.size());
    std::vector<double> pitches;
    for (size_t at = 0; at + kFrame <= sound.samples.size(); at += kFrame / 2) {
        const s16* frame = sound.samples.data() + at;
        double energy = 0;
        for (size_t i = 0; i < kFrame; ++i) {
            energy += double(frame[i]) * frame[i];
        }
        // Skips pauses and faint sounds, whose RMS is below a tenth of the loudest sample. A fully
        // silent sound passes this check, since 0 is not below 0, but its 0 / 0 further down is
        // NaN, which never beats best, so it yields no pitch either.
        if (std::sqrt(energy / kFrame) < loudest * 0.1) {
            continue;
        }
        double best = 0;
        size_t bestLag = 0;
        // A lag is one period in samples, so the highest pitch gives the shortest lag: at 22050 Hz
        // the search runs from 55 to 367.
        for (size_t lag = size_t(sound.rate / 400); lag <= size_t(sound.rate / 60); ++lag) {
            double sum = 0;
            for (size_t i = 0; i + lag < kFrame; ++i) {
                sum += double(frame[i]) * frame[i + lag];
            }
            // The sum covers only the kFrame - lag samples that overlap. Without the last factor
            // long lags would look weaker than they are: at lag 367 just 657 of 1024 samples take
            // part, which the factor of about 1.56 makes up for.
            const double normalised = sum / energy * double(kFrame) / double(kFrame - lag);
            if (normalised > best) {
                best = normalised;
                bestLag = lag;
            }
        }
        // Only clearly periodic frames count; noisy consonants stay below this. Passing it also
        // means that bestLag was set, so the division cannot be by zero.
        if (best > 0.5) {
            pitches.push_back(double(sound.rate) / double(bestLag));
        }
    }
    if (pitches.empty()) {
        return 0;
    }
    // Puts the middle value in its place without sorting the rest; with an even count that is the
    // upper of the two middle ones. A median is hardly moved by a few frames taken for an octave
    // too high or too low.
    std::nth_element(pitches.begin(), pitches.begin() + std::ptrdiff_t(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2];
}

class VoiceStepTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. The kana and speaker table tests at the
    // end do not use this fixture, so they run without espeak-ng as well.
    void SetUp() override {
#if !VANT_HAVE_ESPEAK_NG
        GTEST_SKIP() << "espeak-ng is not installed (scripts/setup.sh installs it)";
#endif
    }
};

// --- Speaking --------------------------------------------------------------------------------

TEST_F(VoiceStepTest, EachSpeakerSpeaksAPlayableVoiceAtTheirOwnPitchTheSameEveryTime) {
    // The pitch comparisons at the end go by position, so the three lines must stay in this order.
    const struct {
        std::string speaker;
        std::string text;
    } kLines[] = {
        {"haruka", S(u8"まけません！")},
        {"kaito", S(u8"しんじんに まける つもりは ないぞ。")},
        {"saeki", S(u8"こちら しれい。とうげせん、しゅっぱつを きょかする。")},
    };
    const ScratchFolder out;
    std::vector<std::vector<u8>> files;
    std::vector<double> pitches;
    for (const auto& line : kLines) {
        SCOPED_TRACE(line.speaker);
        const DataGen::Entry entry = VoiceEntry(VANT_SAMPLE_DATA_DIR, {{"speaker", line.speaker}, {"text", line.text}});
        const std::vector<u8> bytes = DataGen::MakeVoice(entry);
        const std::string path = (out.Path() / (line.speaker + ".wav")).string();
        DataGen::WriteIfChanged(path, bytes);
        EXPECT_EQ(DataGen::ReadWholeFile(path), bytes);
        // Speaks the line a second time and compares every byte; the list tests below rely on this
        // to compare two separate runs.
        EXPECT_EQ(DataGen::MakeVoice(entry), bytes) << "a second run speaks other bytes";

        // A plain 44-byte header of 16-bit PCM whose sizes add up.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(bytes[34], 16);
        EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
        // The data size is stored little-endian at offset 40. The top byte is widened to u32
        // before the shift, so it cannot run into the sign bit of an int.
        EXPECT_EQ(u32(bytes[40] | bytes[41] << 8 | bytes[42] << 16 | u32(bytes[43]) << 24), bytes.size() - 44);

        const Sound sound = DecodeWithThePlugIn(bytes);
        ASSERT_EQ(sound.channels, 1);
        ASSERT_EQ(sound.rate, 22050);
        const double seconds = double(sound.samples.size()) / sound.rate;
        EXPECT_GT(seconds, 0.4);
        EXPECT_LT(seconds, 6.0);
        // Loud enough to be heard over the race, below the mixer's limiter.
        const int loudest = Loudest(sound.samples, 0, sound.samples.size());
        // The entry names no peak, so this checks the default of 0.7: about 22937 of 32767, give
        // or take 164.
        EXPECT_NEAR(loudest / 32767.0, 0.7, 0.005);
        // Trimmed to the words with short fades: no click at either end, no long silence.
        EXPECT_LT(std::abs(sound.samples.front()), 100);
        EXPECT_LT(std::abs(sound.samples.back()), 100);
        // A tenth of a second, 2205 samples. Words must be heard within the first 0.2 s at a
        // twentieth of the peak, and something must still sound in the last 0.3 s at a fiftieth,
        // since speech fades out more softly than it starts.
        const size_t tenth = size_t(sound.rate / 10);
        EXPECT_GT(Loudest(sound.samples, 0, 2 * tenth), loudest / 20) << "the words start late";
        EXPECT_GT(Loudest(sound.samples, sound.samples.size() - 3 * tenth, sound.samples.size()), loudest / 50)
            << "a long silence after the words";

        files.push_back(bytes);
        pitches.push_back(MedianPitch(sound));
    }
    // The young woman well above the young man, he above the older dispatcher.
    EXPECT_GT(pitches[0], 1.5 * pitches[1]) << pitches[0] << " Hz, " << pitches[1] << " Hz";
    EXPECT_GT(pitches[1], 1.15 * pitches[2]) << pitches[1] << " Hz, " << pitches[2] << " Hz";
    // The longest lag of 367 stands for about 60.1 Hz, so any pitch found passes. This fails when
    // MedianPitch returns 0 because it found no voiced frame.
    EXPECT_GT(pitches[2], 60.0);
}

TEST_F(VoiceStepTest, AnUnknownVoiceVariantStopsTheBuildInsteadOfFallingBackQuietly) {
    DataGen::Speaker speaker;
    speaker.variant = "nosuchvariant";
    try {
        // Goes past the speaker table and speaks directly, so the error has to come from the
        // speaking step itself.
        DataGen::SpeakKana(speaker, S(u8"はい"), 0.7f);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no voice variant \"nosuchvariant\""), std::string::npos) << e.what();
    }
}

// --- Where the line comes from ---------------------------------------------------------------

TEST_F(VoiceStepTest, CutInAndVoiceListsGiveTheirLineAndTheFaceNamesTheSpeaker) {
    const ScratchFolder data;
    fs::create_directories(data.Path() / "voices");
    // The real speaker table goes with the made-up lists: faces 0, 1 and 2 belong to haruka, kaito
    // and saeki, and face 7 to nobody.
    fs::copy_file(fs::path(VANT_SAMPLE_DATA_DIR) / "voices/speakers.json", data.Path() / "voices/speakers.json");
    // Cut-ins 1 and 3 share voice 1 with the same reading, which is allowed; 6 and 7 share voice 6
    // with different readings, which is not. Cut-in 4 has no reading at all, and 5 shows the face
    // without a speaker.
    data.Write("comic/001.cutins.txt",
               S(u8"# a story's cut-ins\n"
                 u8"cutin id=1 face=2 kind=3 voice=1 text=\"こちら指令。\" reading=\"こちら しれい。\"\n"
                 u8"cutin id=2 face=1 kind=0 voice=2 text=\"負けないぞ。\" reading=\"まけないぞ。\"\n"
                 u8"cutin id=3 face=2 kind=3 voice=1 text=\"こちら指令。\" reading=\"こちら しれい。\"\n"
                 u8"cutin id=4 face=0 voice=4 text=\"……\"\n"
                 u8"cutin id=5 face=7 voice=5 text=\"誰？\" reading=\"だれ？\"\n"
                 u8"cutin id=6 face=0 voice=6 reading=\"はい。\"\n"
                 u8"cutin id=7 face=0 voice=6 reading=\"いいえ。\"\n"));
    data.Write("voices/select.txt",
               S(u8"# the selection's voices\n"
                 u8"voice id=12 speaker=haruka reading=\"よろしく おねがいします！\"\n"
                 u8"voice id=13 speaker=kaito reading=\"いくぜ！\"\n"));
    const std::string folder = data.Path().string();
    const auto voice = [&](const nlohmann::json& settings) { return DataGen::MakeVoice(VoiceEntry(folder, settings)); };
    // Gives the expected bytes: the same words with speaker and text written straight into the
    // entry.
    const auto inlineVoice = [&](const std::string& speaker, const std::string& text) {
        return voice({{"speaker", speaker}, {"text", text}});
    };

    // A cut-in's reading, spoken by the speaker of its face; a voice two cut-ins share.
    EXPECT_EQ(voice({{"source", "comic/001.cutins.txt"}, {"voice", 1}}), inlineVoice("saeki", S(u8"こちら しれい。")));
    EXPECT_EQ(voice({{"source", "comic/001.cutins.txt"}, {"voice", 2}}), inlineVoice("kaito", S(u8"まけないぞ。")));
    // A face nobody has needs the entry's speaker.
    EXPECT_EQ(voice({{"source", "comic/001.cutins.txt"}, {"voice", 5}, {"speaker", "haruka"}}),
              inlineVoice("haruka", S(u8"だれ？")));
    EXPECT_NE(ErrorOf(VoiceEntry(folder, {{"source", "comic/001.cutins.txt"}, {"voice", 5}})).find("face 7"),
              std::string::npos);
    // A plain voice list names its speaker on each line.
    EXPECT_EQ(voice({{"source", "voices/select.txt"}, {"voice", 12}}), inlineVoice("haruka", S(u8"よろしく おねがいします！")));
    // Same words, other speaker: the line belongs to kaito, so the bytes must differ from
    // haruka's.
    EXPECT_NE(voice({{"source", "voices/select.txt"}, {"voice", 13}}), inlineVoice("haruka", S(u8"いくぜ！")));

    const struct {
        nlohmann::json settings;
        std::string error;
    } kFaults[] = {
        {{{"source", "comic/001.cutins.txt"}, {"voice", 4}}, "no reading"},
        {{{"source", "comic/001.cutins.txt"}, {"voice", 6}}, "two different"},
        {{{"source", "comic/001.cutins.txt"}, {"voice", 9}}, "no cut-in has voice=9"},
        {{{"source", "comic/001.cutins.txt"}}, "\"voice\" number"},
        {{{"source", "voices/select.txt"}, {"voice", 14}}, "no voice has id=14"},
        {{{"source", "voices/select.txt"}, {"voice", 12}, {"text", S(u8"はい")}}, "either a \"text\" or a \"source\""},
        {{{"text", S(u8"はい")}}, "needs its \"speaker\""},
        {{{"speaker", "nobody"}, {"text", S(u8"はい")}}, "no speaker \"nobody\""},
        {{{"speaker", "saeki"}, {"text", S(u8"こちら指令。")}}, S(u8"\"指\" (U+6307)")},
        {{{"speaker", "saeki"}, {"text", S(u8"はい")}, {"peak", 1.5}}, "peak"},
    };
    // Each fragment names the cause, so a row cannot pass because some other check refused the
    // entry first.
    for (const auto& fault : kFaults) {
        const std::string error = ErrorOf(VoiceEntry(folder, fault.settings));
        EXPECT_NE(error.find(fault.error), std::string::npos) << fault.settings.dump() << ": " << error;
        // Searching backwards from position 0 finds the text only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(error.rfind("Vant_Data/Test/VO9000.wav: ", 0), 0u) << "the entry is named: " << error;
    }
    // A voice list broken in the middle is refused with its line.
    data.Write("voices/broken.txt", S(u8"voice id=1 speaker=haruka reading=\"はい\"\nline id=2\n"));
    // Voice 1 stands on the good first line, yet the request fails: the whole list has to parse
    // before a voice is taken from it.
    EXPECT_NE(ErrorOf(VoiceEntry(folder, {{"source", "voices/broken.txt"}, {"voice", 1}})).find("2"), std::string::npos);

    // The comic tool's own example list reads with the sample speakers.
    const Sound example = DecodeWithThePlugIn(
        DataGen::MakeVoice(VoiceEntry(VANT_SAMPLE_DATA_DIR, {{"source", "comic/examples/cutins.txt"}, {"voice", 2}})));
    // More than a quarter of a second of sound, so an almost empty file does not pass.
    EXPECT_GT(example.samples.size(), size_t(example.rate / 4));
}

// --- What espeak-ng can read -----------------------------------------------------------------

TEST(VoiceKanaCheck, OnlyKanaEspeakReadsAsKanaIsAccepted) {
    // Covers the marks allowed around kana: full-width and plain spaces, brackets, dots, and the
    // long mark and small letters where they follow a kana they can belong to.
    for (const std::string& text : {S(u8"まけません！"), S(u8"カイト、はやい……！"), S(u8"「はい」"), S(u8"きゃー"), S(u8"ちょっと まって？"),
                             S(u8"ヴァイオリン"), S(u8"あっ。"), S(u8"はい　いいえ"), S(u8"ゲーム")}) {
        EXPECT_NO_THROW(DataGen::CheckSpeakableKana(text)) << text;
    }
    // The position in the first row counts characters, not bytes: three kana of three bytes each
    // stand before the refused one, which is therefore character 4. A long mark is refused at the
    // start and equally after a space. The last two rows are a sequence cut short and a
    // continuation byte on its own.
    const struct {
        std::string text;
        std::string error;
    } kRefused[] = {
        {S(u8"こちら指令。"), S(u8"\"指\" (U+6307) (character 4")},
        {S(u8"こちら指令。"), "Chinese letter"},
        {S(u8"ーあ"), "follows no kana"},
        {S(u8"ゃあ"), "Japanese letter"},
        {S(u8"あ ー"), S(u8"\"ー\" (U+30FC)")},
        {S(u8"「ッ」"), S(u8"\"ッ\"")},
        {S(u8"GO！"), "\"G\" (U+0047)"},
        {S(u8"はい・いいえ"), S(u8"\"・\"")},
        {S(u8"はい\n"), "U+000A"},
        {S(u8"ｱｲ"), "U+FF71"},
        {S(u8"ゝ"), "U+309D"},
        {"", "no kana"},
        {S(u8"、。！"), "no kana"},
        {S(u8"は\xE3\x81"), "not UTF-8"},
        {S(u8"は\x80"), "not UTF-8"},
    };
    for (const auto& refused : kRefused) {
        try {
            DataGen::CheckSpeakableKana(refused.text);
            // Reached only when the check did not throw; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << refused.text << " is accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(refused.error), std::string::npos) << refused.text << ": " << e.what();
        }
    }
}

TEST(VoiceSpeakerTable, TheSampleTableAndItsFaults) {
    const DataGen::SpeakerTable table =
        DataGen::ParseSpeakers(DataGen::ReadTextFile(std::string(VANT_SAMPLE_DATA_DIR) + "/voices/speakers.json"));
    // Stops here on another count. The lookups below use at(), which throws for a missing name
    // instead of adding an empty speaker as operator[] would.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at("haruka").face, 0);
    EXPECT_EQ(table.at("kaito").face, 1);
    EXPECT_EQ(table.at("saeki").face, 2);
    EXPECT_EQ(table.at("saeki").name, S(u8"佐伯"));
    EXPECT_EQ(table.at("narrator").face, -1) << "the narrator of the opening shows no face";

    // Pitch has to be whole and within 0 to 99, so both 120 and 5.5 fail. A variant may not
    // contain further words. Two speakers may not share a face, because a cut-in finds its speaker
    // by the face alone.
    const struct {
        const char* json;
        const char* error;
    } kFaults[] = {
        {R"({"people": {}})", "no \"speakers\""},
        {R"({"speakers": {"a": {"pitch": 120}}})", "\"pitch\" must be a whole number from 0 to 99"},
        {R"({"speakers": {"a": {"speed": 20}}})", "\"speed\""},
        {R"({"speakers": {"a": {"pitch": 5.5}}})", "\"pitch\""},
        {R"({"speakers": {"a": {"variant": "f4 -w x"}}})", "\"variant\""},
        {R"({"speakers": {"a": {"face": 1}, "b": {"face": 1}}})", "face 1 is already \"a\"'s"},
        {R"({"speakers": )", "parse"},
    };
    for (const auto& fault : kFaults) {
        try {
            // The JSON library's own parse error does not derive from std::runtime_error, so for
            // the cut-off last row ParseSpeakers has to turn it into one, or the handler below
            // would miss it.
            DataGen::ParseSpeakers(fault.json);
            ADD_FAILURE() << fault.json << " is accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(fault.error), std::string::npos) << fault.json << ": " << e.what();
        }
    }
}

}  // namespace
