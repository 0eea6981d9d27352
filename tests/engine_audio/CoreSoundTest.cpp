// Sounds through the headless core: files read by the current folder of the calling thread,
// silent null on every failure, the mixer advanced by exactly one frame's time per frame step,
// and sounds created and released on a loader thread while the main thread plays.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioTestUtil.h"
#include "Engine/Headless.h"
#include "Platform/Time.h"
#include "headless/HeadlessCore.h"

namespace {

namespace fs = std::filesystem;
using namespace AudioTest;
using namespace Engine;

// SetUp builds a small data tree on disk and mounts it, so every test loads its sounds by bare
// file name through the core. The fixture owns one reference to the core and one to the file
// access; a test that releases them itself must put new ones in their place for TearDown.
class CoreSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWaveDecoder();
        // The process id and test name keep runs in parallel from sharing a folder, and TearDown
        // can delete the whole tree.
        m_Root = fs::temp_directory_path() /
                 ("vant_sound_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Root / "Vant_Data" / "Vant" / "SE");
        // 22050 frames at 44100 Hz last exactly half a second, and the constant level 4000 makes a
        // volume change readable from a single sample.
        Write("Vant/SE/half.wav", MakeWave(1, 44100, Constant(1, 22050, 4000)));
        Write("Vant/SE/garbage.wav", std::vector<u8>(300, 0x41));
        Write("Vant/SE/tune.ogg", EncodeOgg(1, 22050, Sine(1, 22050, 22050, 440.0, 10000)));
        Write("Vant/SE/broken.ogg", std::vector<u8>(500, 0x4F));
        // The bytes are a valid wave file, so only the extension can be the reason for refusing
        // it.
        Write("Vant/SE/sound.mp3", MakeWave(1, 44100, Constant(1, 100, 1)));
        // This one lies a folder above the others, so its bare name resolves only where the
        // current folder is Vant.
        Write("Vant/top.wav", MakeWave(1, 44100, Constant(1, 100, 1)));

        Headless::Options options;
        options.dataFolder = m_Root.string();
        m_pCore = static_cast<Headless::HeadlessCore*>(Headless::CreateCore(options));
        m_pFiles = m_pCore->CreateFileAccess();
        ASSERT_TRUE(m_pFiles->MountPack(0, "Vant_Data", "pw"));
        m_pCore->SetFileAccess(m_pFiles);
        // The current folder belongs to the calling thread. This sets it for the main thread only,
        // and a loader thread has to set its own.
        m_pFiles->SetCurrentFolder("Vant/SE");
    }
    void TearDown() override {
        m_pFiles->Release();
        m_pCore->Release();
        fs::remove_all(m_Root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // The parent folder must already exist.
    void Write(const std::string& rel, const std::vector<u8>& bytes) {
        std::ofstream(m_Root / "Vant_Data" / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path m_Root;
    Headless::HeadlessCore* m_pCore = nullptr;
    IFileAccess* m_pFiles = nullptr;
};

TEST_F(CoreSoundTest, EffectTimingFollowsTheFrameClock) {
    ISoundEffect* fx = m_pCore->CreateSoundEffect("half.wav", 2, 0);
    ASSERT_NE(fx, nullptr);
    fx->Play(1, 0);
    fx->SetVolume(1, 50);
    for (int frame = 1; frame <= 29; ++frame) {
        ASSERT_NE(m_pCore->RunFrame(1), 0);
        // At 60 frames a second one frame takes 44100 / 60 = 735 stereo frames, which is 1470
        // samples.
        ASSERT_EQ(m_pCore->GetLastAudio().size(), 2u * 735);
        ASSERT_NE(fx->IsPlaying(1), 0) << "frame " << frame;
    }
    // Level 4000 at volume 50 comes out as 2000. After 29 frames 29 * 735 = 21315 of the 22050
    // sound frames are used, so the last 735 are still to come.
    EXPECT_EQ(m_pCore->GetLastAudio()[0], 2000);
    m_pCore->RunFrame(1);
    EXPECT_EQ(fx->IsPlaying(1), 0) << "half a second is 30 frames";
    // The thirtieth frame still carried the end of the sound, so silence can only be checked one
    // frame later.
    m_pCore->RunFrame(1);
    EXPECT_TRUE(IsSilent(m_pCore->GetLastAudio()));
    fx->Release();
}

TEST_F(CoreSoundTest, StreamPlaysItsBlocksFromTheOggFile) {
    IAudioStream* stream = m_pCore->CreateAudioStream("tune.ogg", 1, "OggVorbis");
    ASSERT_NE(stream, nullptr);
    // Two passes over the first half second of a one-second file: 2 * 11025 source frames at 22050
    // Hz make one second, or 60 frame steps.
    const cStreamBlock blocks[] = {{2, 0.0f, 0.5f}};
    stream->PlayBlocks(blocks, 1);
    for (int frame = 1; frame < 60; ++frame) {
        m_pCore->RunFrame(1);
        ASSERT_NE(stream->IsPlaying(), 0) << frame;
    }
    EXPECT_FALSE(IsSilent(m_pCore->GetLastAudio()));
    m_pCore->RunFrame(1);
    EXPECT_EQ(stream->IsPlaying(), 0) << "two half-second passes are 60 frames";
    stream->Release();
}

TEST_F(CoreSoundTest, EveryFailureGivesNull) {
    EXPECT_EQ(m_pCore->CreateSoundEffect("missing.wav", 1, 0), nullptr);
    EXPECT_EQ(m_pCore->CreateSoundEffect("garbage.wav", 1, 0), nullptr);
    EXPECT_EQ(m_pCore->CreateSoundEffect("broken.ogg", 1, 0), nullptr);
    EXPECT_EQ(m_pCore->CreateSoundEffect("sound.mp3", 1, 0), nullptr) << "no decoder for the extension";
    EXPECT_EQ(m_pCore->CreateSoundEffect(nullptr, 1, 0), nullptr);
    EXPECT_EQ(m_pCore->CreateSoundEffect("", 1, 0), nullptr);
    EXPECT_EQ(m_pCore->CreateAudioStream("missing.ogg", 1, "OggVorbis"), nullptr);
    EXPECT_EQ(m_pCore->CreateAudioStream("broken.ogg", 1, "OggVorbis"), nullptr);
    // The file itself loads with the right decoder, so the unknown name alone causes the null.
    EXPECT_EQ(m_pCore->CreateAudioStream("tune.ogg", 1, "NoSuchDecoder"), nullptr);
    EXPECT_EQ(m_pCore->CreateAudioStream("half.wav", 1, "OggVorbis"), nullptr);

    // The file names are ones that load through the fixture's core, which leaves the absent file
    // access as the cause.
    ICore* bare = Headless::CreateCore({});
    EXPECT_EQ(bare->CreateSoundEffect("half.wav", 1, 0), nullptr) << "no file access set";
    EXPECT_EQ(bare->CreateAudioStream("tune.ogg", 1, "OggVorbis"), nullptr);
    bare->Release();
}

TEST_F(CoreSoundTest, FilesAreFoundInTheCallingThreadsCurrentFolder) {
    std::atomic<bool> loaderFound{false};
    std::thread loader([&] {
        m_pFiles->SetCurrentFolder("Vant");
        ISoundEffect* fx = m_pCore->CreateSoundEffect("top.wav", 1, 0);
        loaderFound = fx != nullptr;
        if (fx) {
            fx->Release();
        }
    });
    // Joining first means the loader has already changed its folder. If the folder were shared
    // between threads, the main thread would now find top.wav and the next check would fail.
    loader.join();
    EXPECT_TRUE(loaderFound);
    EXPECT_EQ(m_pCore->CreateSoundEffect("top.wav", 1, 0), nullptr) << "main thread is still in Vant/SE";
    ISoundEffect* fx = m_pCore->CreateSoundEffect("half.wav", 1, 0);
    EXPECT_NE(fx, nullptr);
    fx->Release();
}

TEST_F(CoreSoundTest, LoaderThreadCreatesAndReleasesWhileTheMainThreadPlays) {
    ISoundEffect* held = m_pCore->CreateSoundEffect("half.wav", 4, 0);
    ASSERT_NE(held, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> created{0};
    std::thread loader([&] {
        // A new thread does not take over the main thread's folder, so without this the bare names
        // would not be found.
        m_pFiles->SetCurrentFolder("Vant/SE");
        for (int i = 0; i < 40; ++i) {
            ISoundEffect* fx = m_pCore->CreateSoundEffect("half.wav", 2, 0);
            IAudioStream* stream = m_pCore->CreateAudioStream("tune.ogg", 1, "OggVorbis");
            if (fx && stream) {
                ++created;
                // Both sounds are started so that their release below happens while they play and
                // the main thread may be mixing.
                fx->Play(0, 0);
                stream->Play(0);
            }
            if (fx) {
                fx->Release();
            }
            if (stream) {
                stream->Release();
            }
        }
        done = true;
    });
    s32 channel = 0;
    // The number of frames depends on how long the loader takes. Each pass restarts one of the
    // four channels in turn, so the held sound keeps changing while others come and go.
    while (!done) {
        held->Stop(channel);
        held->Play(channel, 0);
        channel = (channel + 1) % 4;
        m_pCore->RunFrame(1);
        Sleep(1);  // the real frame loop waits for the display here
    }
    loader.join();
    // A pair counts only if both sounds were created, so 40 means that no load failed during the
    // mixing.
    EXPECT_EQ(created, 40);
    held->Release();
}

TEST_F(CoreSoundTest, SoundReleasedAfterTheCoreIsStillSafe) {
    ISoundEffect* fx = m_pCore->CreateSoundEffect("half.wav", 1, 0);
    ASSERT_NE(fx, nullptr);
    fx->Play(0, 0);
    // The sound is still playing when the file access and the core go, and it is released last on
    // purpose.
    m_pFiles->Release();
    m_pCore->Release();
    fx->Release();
    // TearDown releases both pointers, so they need live objects again.
    m_pCore = static_cast<Headless::HeadlessCore*>(Headless::CreateCore({}));
    m_pFiles = m_pCore->CreateFileAccess();
}

}  // namespace
