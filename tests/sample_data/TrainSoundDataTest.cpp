// The train sounds and flare pictures in the packs: every formation's named streams and block
// tables are in "Vant/SE", every table reads with the game's reader and its blocks lie inside
// the sound it plays, the looped blocks and squeals join without a seam, the running sound
// brightens segment by segment as the speed rises, levels leave headroom, and the flares are
// bright in the middle and clear at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "PackedData.h"
#include "audio/OggVorbisDecoder.h"
#include "file/MemoryReader.h"
#include "image/Image.h"
#include "support/FatalCatcher.h"
#include "vant/FormationFile.h"
#include "vant/SoundStreamTable.h"

namespace {

// Checks the train sounds and flare pictures by measuring their decoded contents. The fixture
// loads the manifest and the formation table before each test, and nearly everything later follows
// from the names in that table: Pairings turns them into sound, block table and stream number, and
// the Must... helpers read and decode those files. A helper that cannot deliver records a failure
// and hands back an empty result, so a test has to assert on size or rate before it indexes or
// divides. The free functions above the fixture reduce a range of samples to one figure, and they
// take ranges as first frame and one past the last.
constexpr const char* kPack = "Vant_Data";
constexpr const char* kSoundFolder = "Vant/SE/";  // streams, tables and effects alike

// Rate stays 0 and samples stay empty when decoding fails. Seconds then yields NaN, which fails
// any comparison against a limit.
struct Sound {
    s32 rate = 0;
    std::vector<f32> samples;  // the first channel, -1..1

    f64 Seconds() const { return f64(samples.size()) / rate; }
    // Rounds to the nearest frame, because a time stored as f32 may lie just under the frame it
    // means: 0.7f at 44100 Hz gives 30869.9995, which is frame 30870, where truncation would give
    // 30869. The time must not be negative: the -1 that marks an open end would become a huge
    // index, so callers test for it first.
    size_t FrameAt(f32 seconds) const { return size_t(std::llround(f64(seconds) * rate)); }
};

// Loudest magnitude of samples [first, last).
f32 Peak(const Sound& s, size_t first, size_t last) {
    // An empty range gives 0, so a sound that failed to decode misses the lower bounds of the
    // headroom test.
    f32 peak = 0;
    for (size_t i = first; i < last; ++i) {
        peak = std::max(peak, std::fabs(s.samples[i]));
    }
    return peak;
}

f64 Rms(const Sound& s, size_t first, size_t last) {
    // Summed in f64 so that long sounds do not lose their small squares to rounding.
    f64 sum = 0;
    for (size_t i = first; i < last; ++i) {
        sum += f64(s.samples[i]) * s.samples[i];
    }
    return last > first ? std::sqrt(sum / f64(last - first)) : 0.0;
}

// How far the sound moves from one frame to the next against how loud it is: rises with the
// pitch of what sounds and with the density of clicks.
f64 Brightness(const Sound& s, size_t first, size_t last) {
    // A ratio, so volume cancels out: doubling every sample doubles both sums. Samples that
    // alternate 0.1, -0.1 move 0.2 per frame at level 0.1 and score 2, the ceiling for a long
    // range; a constant level scores 0, and so does silence.
    f64 moved = 0, level = 0;
    for (size_t i = first + 1; i < last; ++i) {
        moved += std::fabs(s.samples[i] - s.samples[i - 1]);
        level += std::fabs(s.samples[i]);
    }
    return level > 0 ? moved / level : 0.0;
}

// Linear prediction of order 16 fitted to samples [first, last) (autocorrelation method).
std::vector<f64> PredictorOf(const std::vector<f32>& x, size_t first, size_t last) {
    constexpr size_t kOrder = 16;
    std::vector<f64> r(kOrder + 1, 0.0);
    for (size_t lag = 0; lag <= kOrder; ++lag) {
        // Starting at first + lag keeps x[i - lag] inside the range, so nothing outside the loop
        // influences the fit.
        for (size_t i = first + lag; i < last; ++i) {
            r[lag] += f64(x[i]) * x[i - lag];
        }
    }
    // Lifts the zero-lag term by a hair, which keeps the remaining error above zero for sounds
    // that are almost perfectly predictable, such as pure tones.
    r[0] *= 1.0 + 1e-9;
    std::vector<f64> a(kOrder + 1, 0.0);
    f64 error = r[0];
    // Levinson-Durbin recursion: each pass raises the order by one using the previous
    // coefficients. With r = 1, 0.5, 0.25 the first pass gives k = 0.5 and error 0.75, and the
    // second gives k = (0.25 - 0.5 * 0.5) / 0.75 = 0. Silence has error 0, so the loop never runs,
    // nothing is divided by zero and all coefficients stay 0.
    for (size_t i = 1; i <= kOrder && error > 0; ++i) {
        f64 k = r[i];
        for (size_t j = 1; j < i; ++j) {
            k -= a[j] * r[i - j];
        }
        k /= error;
        // Works on a copy because next[j] needs both a[j] and a[i - j] of the previous order;
        // updating in place would read values already changed.
        std::vector<f64> next = a;
        next[i] = k;
        for (size_t j = 1; j < i; ++j) {
            next[j] = a[j] - k * a[i - j];
        }
        a = next;
        error *= 1.0 - k * k;
    }
    return a;  // x[n] ~ sum a[j] x[n - j]
}

// A loop [first, last) played again from its start: predicted from what came just before, the
// frames after the seam surprise no more than frames anywhere inside the loop do.
void ExpectSeamless(const Sound& s, size_t first, size_t last, const std::string& what) {
    constexpr size_t kWindow = 8;
    // The minimum length also keeps the unsigned arithmetic below from wrapping, since 17
    // coefficients and a window of 8 are subtracted from it. A failure here returns from this
    // helper only; the calling test goes on.
    ASSERT_GT(last, first + 200) << what;
    const std::vector<f32>& x = s.samples;
    const std::vector<f64> a = PredictorOf(x, first, last);
    const size_t length = last - first;
    // Frame n of the loop played twice in a row (n may run past its end).
    const auto looped = [&](size_t n) { return f64(x[first + n % length]); };
    // Sum of squared prediction errors over kWindow frames from frame at. Adding length before
    // subtracting j leaves the index non-negative and, after the modulo, unchanged.
    const auto surprise = [&](size_t at) {
        f64 sum = 0;
        for (size_t n = at; n < at + kWindow; ++n) {
            f64 guess = 0;
            for (size_t j = 1; j < a.size(); ++j) {
                guess += a[j] * looped(n + length - j);
            }
            sum += (looped(n) - guess) * (looped(n) - guess);
        }
        return sum;
    };
    std::vector<f64> inside;
    // Takes 127 evenly spread probes that never touch the seam. For a loop of 1000 frames they
    // start at 17 + 975k / 128, from 24 to 984: the first looks back no further than frame 8 and
    // the last window ends before frame 992.
    for (size_t k = 1; k < 128; ++k) {
        inside.push_back(surprise(a.size() + k * (length - a.size() - kWindow) / 128));
    }
    std::sort(inside.begin(), inside.end());
    // Entry 114 of the 127 sorted probes, about the 90th percentile, so a few clicks inside the
    // loop do not raise the bar for the seam.
    const f64 usual = inside[inside.size() * 9 / 10];
    // Frames from length onward wrap to the loop's first eight and are predicted from its last
    // sixteen. The small constant gives slack to loops so smooth that the usual surprise is nearly
    // zero.
    EXPECT_LE(surprise(length), usual * 3.0 + 1e-6) << what << ": the loop jumps where it starts again";
}

class TrainSoundDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        // Returning here leaves m_Formations empty, so TearDown has nothing to release.
        if (!PacksReady()) {
            return;
        }
        std::string error;
        m_Manifest = ReadManifest(error);
        ASSERT_TRUE(error.empty()) << error;
        ReadFormations();
    }

    void TearDown() override {
        for (cFormationInfo& info : m_Formations) {
            info.Release();
        }
    }

    void ReadFormations() {
        m_Formations = std::vector<cFormationInfo>(kFormationCount);
        // Every entry is initialised before the file is even looked for, so TearDown releases only
        // initialised entries when the assertion below ends the read early.
        for (cFormationInfo& info : m_Formations) {
            info.Init();
        }
        std::optional<std::vector<u8>> bytes = m_pData->Read(kPack, "Vant/train_data.bin");
        ASSERT_TRUE(bytes.has_value());
        Engine::MemoryReader* file = new Engine::MemoryReader(*bytes);
        ScopedFatalThrow fatal;
        // The reader is a temporary that is gone at the end of this statement, before the file it
        // was given is released. An EXPECT, unlike an ASSERT, lets control reach that release
        // after a failure.
        EXPECT_NO_THROW(cFormationFileReader(file).Read(m_Formations.data()));
        file->Release();
    }

    std::vector<u8> MustRead(const std::string& path) {
        std::optional<std::vector<u8>> bytes = m_pData->Read(kPack, path);
        EXPECT_TRUE(bytes.has_value()) << path << " is missing from " << kPack;
        // A missing file comes back as no bytes with the failure already recorded, so callers need
        // no check of their own before passing it on.
        return bytes.value_or(std::vector<u8>());
    }

    // A ".sst" of "Vant/SE" through the game's reader; empty with a failure when it does not read.
    std::vector<cStreamBlock> MustReadTable(const std::string& name) {
        Engine::MemoryReader* file = new Engine::MemoryReader(MustRead(kSoundFolder + name));
        std::vector<cStreamBlock> blocks;
        ScopedFatalThrow fatal;
        try {
            cSoundStreamTableReader reader(file);
            // The header must be read first: its count sizes the array that ReadBlocks fills, and
            // ReadBlocks is given only a pointer.
            blocks.resize(size_t(reader.ReadHeader()));
            reader.ReadBlocks(blocks.data());
        } catch (const FatalError& e) {
            ADD_FAILURE() << name << ": " << e.what();
            // Drops blocks that were sized but perhaps not filled, so a caller sees either a whole
            // table or none.
            blocks.clear();
        }
        file->Release();
        return blocks;
    }

    // An Ogg Vorbis stream of "Vant/SE", decoded whole.
    Sound MustDecodeStream(const std::string& name) {
        Sound sound;
        auto decoder = Engine::Audio::OpenOggVorbisDecoder(MustRead(kSoundFolder + name));
        EXPECT_NE(decoder, nullptr) << name;
        if (!decoder) {
            return sound;
        }
        const Engine::Audio::PcmFormat format = decoder->GetFormat();
        sound.rate = format.sampleRate;
        // Read counts in frames, so the buffer needs room for 4096 of them in every channel. In
        // stereo, the first channel of frame 3 is at index 6.
        std::vector<s16> chunk(4096 * size_t(format.channels));
        for (s32 got; (got = decoder->Read(chunk.data(), 4096)) > 0;) {
            for (s32 i = 0; i < got; ++i) {
                sound.samples.push_back(chunk[size_t(i * format.channels)] / 32768.0f);
            }
        }
        // Catches a stream that stops decoding before the length it announces.
        EXPECT_EQ(s64(sound.samples.size()), decoder->GetLengthFrames()) << name;
        return sound;
    }

    // A RIFF PCM effect of "Vant/SE".
    Sound MustDecodeWave(const std::string& name) {
        Sound sound;
        const std::vector<u8> wav = MustRead(kSoundFolder + name);
        if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
            ADD_FAILURE() << name << " is no RIFF WAVE file";
            return sound;
        }
        u16 channels = 0, bits = 0;
        // Walks the chunks instead of expecting the samples at a fixed offset, as a WAVE file may
        // carry other chunks between "fmt " and "data".
        for (size_t at = 12; at + 8 <= wav.size();) {
            const u32 size = u32(wav[at + 4]) | u32(wav[at + 5]) << 8 | u32(wav[at + 6]) << 16 | u32(wav[at + 7]) << 24;
            const u8* body = wav.data() + at + 8;
            if (std::memcmp(wav.data() + at, "fmt ", 4) == 0) {
                // The format has to be known before the samples: the "data" branch is taken only
                // once channels and bits are set.
                channels = u16(body[2] | body[3] << 8);
                sound.rate = s32(u32(body[4]) | u32(body[5]) << 8 | u32(body[6]) << 16 | u32(body[7]) << 24);
                bits = u16(body[14] | body[15] << 8);
            } else if (std::memcmp(wav.data() + at, "data", 4) == 0 && channels > 0 && bits == 16) {
                // Limits the chunk's stated size to the bytes present and drops an incomplete last
                // frame: 10 bytes of stereo make 2 frames.
                const size_t frames = std::min<size_t>(size, wav.size() - at - 8) / (2u * channels);
                for (size_t i = 0; i < frames; ++i) {
                    const u8* p = body + i * 2u * channels;
                    // The two bytes are joined unsigned and then read as signed: 00 80 is 0x8000,
                    // which is -32768 and becomes -1.0.
                    sound.samples.push_back(s16(u16(p[0] | p[1] << 8)) / 32768.0f);
                }
            }
            // RIFF chunks are padded to an even length, so a chunk of 5 bytes advances 8 + 5 + 1 =
            // 14.
            at += 8 + size + (size & 1);
        }
        EXPECT_EQ(bits, 16) << name;
        EXPECT_FALSE(sound.samples.empty()) << name;
        return sound;
    }

    // The pointers lead into m_Formations and hold only while that vector is not resized or
    // replaced.
    std::vector<const cFormationInfo*> NamedFormations() const {
        std::vector<const cFormationInfo*> named;
        for (const cFormationInfo& info : m_Formations) {
            if (info.m_pName) {
                named.push_back(&info);
            }
        }
        return named;
    }

    // Needs a notch stem that is not null. Stem "X" with k = 3 gives "X03.ogg".
    static std::string NotchFile(const cFormationInfo& info, s32 k) {
        char name[80];
        std::snprintf(name, sizeof name, "%s%02d.ogg", info.m_pNotchStem, k);
        return name;
    }

    static std::string TableFile(s32 stream) {
        char name[32];
        std::snprintf(name, sizeof name, "TrainStream%03d.sst", stream);
        return name;
    }

    // Every stream with the table the game plays it with, as the streams of a train pair them.
    struct Pairing {
        std::string sound, table;
        s32 stream;
    };
    // Two pairs shared by all trains, then seven per named formation, so two formations give 16. A
    // null name becomes an empty string, because constructing a std::string from null is
    // undefined; the first test is the one that reports such a name.
    std::vector<Pairing> Pairings() const {
        std::vector<Pairing> pairs = {{"Bridge_Run.ogg", TableFile(7), 7}, {"humikiri.ogg", TableFile(8), 8}};
        for (const cFormationInfo* info : NamedFormations()) {
            pairs.push_back({info->m_pRunStream ? info->m_pRunStream : "", TableFile(0), 0});
            pairs.push_back({info->m_pStream1 ? info->m_pStream1 : "", info->m_pStream1Blocks ? info->m_pStream1Blocks : "",
                             1});
            for (s32 k = 0; k < 5; ++k) {
                // Notch sound k plays with table k + 2: sound 00 uses TrainStream002.sst and sound
                // 04 uses TrainStream006.sst.
                pairs.push_back({info->m_pNotchStem ? NotchFile(*info, k) : "", TableFile(k + 2), k + 2});
            }
        }
        return pairs;
    }

    std::vector<ManifestFile> m_Manifest;
    std::vector<cFormationInfo> m_Formations;
};

// The effects of the train sound slots 4..11.
const char* const kTrainEffects[] = {"BREAKE.wav",   "HURANGE.wav",  "clash00.wav",  "clash01.wav",
                                     "clash02.wav",  "BREAKE_OUT00.wav", "BREAKE_OUT01.wav", "BREAKE_OUT02.wav"};

TEST_F(TrainSoundDataTest, EveryFormationNamesItsSoundsAndTheyAreInTheSoundFolder) {
    // Without a named formation the loops below would pass without checking anything.
    ASSERT_GE(NamedFormations().size(), 1u);
    for (const cFormationInfo* info : NamedFormations()) {
        SCOPED_TRACE(info->m_pName);
        ASSERT_NE(info->m_pRunStream, nullptr);
        ASSERT_NE(info->m_pNotchStem, nullptr);
        ASSERT_NE(info->m_pStream1, nullptr);
        ASSERT_NE(info->m_pStream1Blocks, nullptr);
    }
    std::set<std::string> needed = {"Bridge_Run.ogg", "humikiri.ogg"};
    // Stream 1 is left out because its table has no fixed name; each formation names its own, and
    // Pairings adds it below.
    for (s32 stream : {0, 2, 3, 4, 5, 6, 7, 8}) {
        needed.insert(TableFile(stream));
    }
    for (const char* effect : kTrainEffects) {
        needed.insert(effect);
    }
    for (const Pairing& pair : Pairings()) {
        needed.insert(pair.sound);
        needed.insert(pair.table);
    }
    for (const std::string& name : needed) {
        EXPECT_TRUE(m_pData->Has(kPack, kSoundFolder + name)) << name << " is not in " << kPack << "/" << kSoundFolder;
    }
}

TEST_F(TrainSoundDataTest, EveryBlockTableReadsWithTheGameAndHoldsPlayableBlocks) {
    s32 tables = 0;
    for (const ManifestFile& file : m_Manifest) {
        // The length test comes first, since size() - 4 would wrap for a shorter path.
        if (file.path.size() < 4 || file.path.compare(file.path.size() - 4, 4, ".sst") != 0) {
            continue;
        }
        SCOPED_TRACE(file.path);
        EXPECT_EQ(file.pack, kPack);
        ASSERT_EQ(file.path.rfind(kSoundFolder, 0), 0u) << "the game reads the tables from " << kSoundFolder;
        const std::vector<cStreamBlock> blocks = MustReadTable(file.path.substr(std::strlen(kSoundFolder)));
        EXPECT_FALSE(blocks.empty());
        for (const cStreamBlock& b : blocks) {
            // A loop count is either -1 for endless or at least 1. An end of exactly -1 means the
            // block runs to the end of the sound.
            EXPECT_TRUE(b.m_nLoop == -1 || b.m_nLoop >= 1) << b.m_nLoop;
            EXPECT_GE(b.m_fStart, 0.0f);
            EXPECT_TRUE(b.m_fEnd == -1.0f || b.m_fEnd > b.m_fStart);
        }
        ++tables;
    }
    // Eight tables with fixed names plus at least one named by a formation for stream 1.
    EXPECT_GE(tables, 9);
}

TEST_F(TrainSoundDataTest, BlocksLieInsideTheSoundTheyPlay) {
    for (const Pairing& pair : Pairings()) {
        SCOPED_TRACE(pair.sound + " with " + pair.table);
        const std::vector<cStreamBlock> blocks = MustReadTable(pair.table);
        const Sound sound = MustDecodeStream(pair.sound);
        ASSERT_FALSE(blocks.empty());
        ASSERT_GT(sound.rate, 0);
        const size_t length = sound.samples.size();
        for (const cStreamBlock& b : blocks) {
            // A start must name an existing frame, while an end is one past the last frame played
            // and may equal the length.
            EXPECT_LT(sound.FrameAt(b.m_fStart), length);
            if (b.m_fEnd != -1.0f) {
                EXPECT_LE(sound.FrameAt(b.m_fEnd), length);
            }
        }
        const cStreamBlock& first = blocks.front();
        const cStreamBlock& last = blocks.back();
        switch (pair.stream) {
            case 0:
            case 7: {
                // One endless block per 5 km/h, equal segments that cover the sound; 160 km/h
                // reaches the last.
                ASSERT_EQ(blocks.size(), size_t(kRunningSoundBlocks));
                EXPECT_LT(RunningSoundBlock(KmhToInternal(160.0f)), s32(blocks.size()));
                // The first block sets the segment length for all: with 0.5 s segments, block 9
                // has to start at 4.5 s.
                const f32 segment = first.m_fEnd - first.m_fStart;
                for (size_t i = 0; i < blocks.size(); ++i) {
                    EXPECT_EQ(blocks[i].m_nLoop, -1) << "block " << i;
                    EXPECT_NEAR(blocks[i].m_fStart, segment * f32(i), 1e-4f) << "block " << i;
                    EXPECT_NEAR(blocks[i].m_fEnd - blocks[i].m_fStart, segment, 1e-4f) << "block " << i;
                }
                // Compared in whole frames, so the last segment may leave no unused tail.
                EXPECT_EQ(sound.FrameAt(last.m_fEnd), length);
                break;
            }
            case 1:
                // The compressor: starts once, runs until the pressure is full, stops once.
                ASSERT_GE(blocks.size(), 3u);
                EXPECT_EQ(first.m_nLoop, 1);
                EXPECT_EQ(blocks[1].m_nLoop, -1);
                EXPECT_EQ(last.m_nLoop, 1);
                break;
            case 8:
                EXPECT_EQ(last.m_nLoop, -1) << "the bell rings while the crossing is near";
                break;
            default:
                // A notch whine: winds up once, then holds.
                ASSERT_GE(blocks.size(), 2u);
                // With at least two blocks, first and last are different entries, so the two loop
                // checks cannot contradict each other.
                EXPECT_EQ(first.m_nLoop, 1);
                EXPECT_EQ(last.m_nLoop, -1);
                break;
        }
    }
}

TEST_F(TrainSoundDataTest, EndlessBlocksAndSquealsLoopWithoutASeam) {
    std::set<std::string> checked;
    for (const Pairing& pair : Pairings()) {
        // Sounds that several formations share are decoded and checked once, with the table of
        // their first pairing.
        if (!checked.insert(pair.sound).second) {
            continue;
        }
        const std::vector<cStreamBlock> blocks = MustReadTable(pair.table);
        const Sound sound = MustDecodeStream(pair.sound);
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].m_nLoop != -1) {
                continue;
            }
            // An open end stands for the end of the sound and must be replaced before FrameAt,
            // which takes no negative time.
            const size_t end = blocks[i].m_fEnd < 0 ? sound.samples.size() : sound.FrameAt(blocks[i].m_fEnd);
            ExpectSeamless(sound, sound.FrameAt(blocks[i].m_fStart), end, pair.sound + " block " + std::to_string(i));
        }
    }
    for (const char* squeal : {"BREAKE.wav", "HURANGE.wav"}) {
        const Sound sound = MustDecodeWave(squeal);
        const size_t n = sound.samples.size();
        ExpectSeamless(sound, 0, n, squeal);
        // Held at one level all through: only the game moves its volume.
        const f64 whole = Rms(sound, 0, n);
        // Multiplying before dividing makes the quarters meet without gaps: 10 samples split into
        // 0-2, 2-5, 5-7 and 7-10.
        for (size_t q = 0; q < 4; ++q) {
            EXPECT_NEAR(Rms(sound, n * q / 4, n * (q + 1) / 4), whole, whole * 0.25) << squeal << " quarter " << q;
        }
    }
}

TEST_F(TrainSoundDataTest, RunningSoundsBrightenAsTheSpeedRises) {
    std::set<std::string> sounds = {"Bridge_Run.ogg"};
    for (const cFormationInfo* info : NamedFormations()) {
        sounds.insert(info->m_pRunStream);
    }
    const std::vector<cStreamBlock> blocks = MustReadTable(TableFile(0));
    ASSERT_EQ(blocks.size(), size_t(kRunningSoundBlocks));
    for (const std::string& name : sounds) {
        const Sound sound = MustDecodeStream(name);
        const auto brightness = [&](size_t i) {
            return Brightness(sound, sound.FrameAt(blocks[i].m_fStart), sound.FrameAt(blocks[i].m_fEnd));
        };
        // Clatter and motor pitch rise together: 60, 110 and 160 km/h each brighter than the last
        // (below 60 km/h an inverter's carrier whine may outshine them).
        EXPECT_GT(brightness(19), brightness(9) * 1.15) << name;
        // Ten blocks of 5 km/h lie between the compared segments, so each step is 50 km/h and must
        // add at least 15 percent.
        EXPECT_GT(brightness(29), brightness(19) * 1.15) << name;
        for (const cStreamBlock& b : blocks) {
            // A silent segment would score a brightness of 0 and could pass as merely dull, so
            // every block must also carry some level.
            EXPECT_GT(Rms(sound, sound.FrameAt(b.m_fStart), sound.FrameAt(b.m_fEnd)), 0.01) << name << " sounds";
        }
    }
}

TEST_F(TrainSoundDataTest, StreamsAndEffectsLeaveHeadroom) {
    std::set<std::string> streams;
    for (const Pairing& pair : Pairings()) {
        streams.insert(pair.sound);
    }
    for (const std::string& name : streams) {
        const Sound sound = MustDecodeStream(name);
        const f32 peak = Peak(sound, 0, sound.samples.size());
        EXPECT_LT(peak, 0.5f) << name << ": running sounds and whines stay well below full scale";
        EXPECT_GT(peak, 0.1f) << name << " is audible";
    }
    for (const char* effect : kTrainEffects) {
        const Sound sound = MustDecodeWave(effect);
        const f32 peak = Peak(sound, 0, sound.samples.size());
        EXPECT_LT(peak, 0.75f) << effect;
        EXPECT_GT(peak, 0.2f) << effect;
        EXPECT_LT(sound.Seconds(), 3.0) << effect;
    }
}

u8 At(const Engine::Image& image, u32 x, u32 y, u32 channel) {
    // Four bytes per pixel, rows from y = 0: in an image 64 wide, channel 3 of pixel (2, 1) is
    // byte (64 + 2) * 4 + 3 = 267.
    return image.rgba[(size_t(y) * image.width + x) * 4 + channel];
}

TEST_F(TrainSoundDataTest, FlaresShineInTheMiddleAndFadeOutBeforeTheirEdges) {
    const struct {
        const char* path;
        bool ring;  // the star ring: brighter on its ring than just inside it
        bool red;
    } kFlares[] = {
        {"Vant/Img/Flare00.tga", false, false},
        {"Vant/Img/Flare01.tga", true, false},
        {"Vant/Img/TailFlare00.tga", false, true},
        {"Vant/Img/TailFlare01.tga", true, true},
    };
    for (const auto& flare : kFlares) {
        SCOPED_TRACE(flare.path);
        Engine::Image image;
        std::string error;
        ASSERT_TRUE(Engine::DecodeImage(MustRead(flare.path), image, error)) << error;
        EXPECT_TRUE(image.hasAlpha);
        ASSERT_EQ(image.width, image.height);
        const u32 n = image.width, c = n / 2;
        for (u32 x : {0u, n - 1}) {
            for (u32 y : {0u, n - 1}) {
                for (u32 ch = 0; ch < 4; ++ch) {
                    EXPECT_EQ(At(image, x, y, ch), 0) << "corner " << x << "," << y;  // adds nothing
                }
            }
        }
        EXPECT_EQ(At(image, 0, c, 3), 0) << "the edge of the square does not show";
        // The glow's middle, or the ring (radius 0.6 of the half width) between two rays.
        const u32 py = flare.ring ? c + u32(0.3f * f32(n)) : c;
        EXPECT_GT(At(image, c, py, 3), 100);
        if (flare.ring) {
            // For a picture 64 wide the ring is sampled at row 32 + 19 = 51 and the inside at row
            // 32 + 12 = 44, on the same column, so only the distance from the centre differs.
            EXPECT_GT(At(image, c, py, 3), 2 * At(image, c, c + n / 5, 3)) << "brighter on the ring than inside it";
        }
        const u8 r = At(image, c, py, 0), g = At(image, c, py, 1), b = At(image, c, py, 2);
        if (flare.red) {
            // The products are computed as int, so doubling a byte above 127 does not wrap.
            EXPECT_GT(r, 2 * g);
            EXPECT_GT(r, 2 * b);
        } else {
            EXPECT_EQ(r, g);
            EXPECT_EQ(g, b);
        }
    }
}

}  // namespace
