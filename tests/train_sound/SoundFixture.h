#pragma once
// What the train sound tests stand on: an application on a headless core whose file access
// mounts "Vant_Data" under a fresh temporary folder (recording every folder change and open),
// holding a formation file and the streams' block tables written with the writers; a game
// manager with a race of trains, their states and the stream table; and recording stand-ins
// for the race's sound slots 4..11 and every train stream, which log their calls in order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Engine.h"
#include "FormationWriter.h"
#include "SstWriter.h"
#include "support/FatalCatcher.h"
#include "vant/cTrainSE.h"
#include "vant/cVant_Mgr.h"

// Every call the stand-ins receive, in order: "<name> <operation> <argument>".
using CallLog = std::vector<std::string>;

// A sound slot: one record per channel.
class RecordingEffect final : public Engine::ISoundEffect {
public:
    struct Channel {
        f32 volume = -1.0f;  // -1 until set
        s32 mode = 0;
        s32 plays = 0;
        s32 stops = 0;
    };

    RecordingEffect(std::string name, CallLog* log) : m_Name(std::move(name)), m_pLog(log) {}
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void Play(s32 channel, u8) override;
    void Stop(s32 channel) override;
    s32 IsPlaying(s32) override { return 0; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32 channel, s32 mode) override;
    void SetVolume(s32 channel, f32 volume) override;

    std::map<s32, Channel> m_Channels;

private:
    std::string m_Name;
    CallLog* m_pLog;
};

// A train stream.
class RecordingStream final : public Engine::IAudioStream {
public:
    RecordingStream(std::string name, CallLog* log) : m_Name(std::move(name)), m_pLog(log) {}
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void PlayBlocks(const cStreamBlock* blocks, s32 count) override;
    void SetBlocks(const cStreamBlock* blocks, s32 count) override;
    void JumpToBlock(s32 index) override;
    void Play(s32) override { m_pLog->push_back(m_Name + " Play"); }
    void PlayAlt(s32) override { m_pLog->push_back(m_Name + " PlayAlt"); }
    void Stop() override;
    void SetVolume(f32 volume) override { m_fVolume = volume; }
    s32 IsPlaying() override { return 0; }

    f32 m_fVolume = -1.0f;  // -1 until set
    std::vector<s32> m_Jumps;
    std::vector<cStreamBlock> m_Given;  // the last list handed over
    s32 m_nPlayBlocks = 0;
    s32 m_nSetBlocks = 0;
    s32 m_nStops = 0;

private:
    std::string m_Name;
    CallLog* m_pLog;
};

// The file access of the test application: the core's own, with every folder change and open
// written to a log.
class RecordingFileAccess final : public Engine::IFileAccess {
public:
    explicit RecordingFileAccess(Engine::IFileAccess* inner) : m_pInner(inner) {}
    s32 Release() override;
    s32 AddRef() override { return 1; }
    bool MountPack(s32 flags, const char* name, const char* password) override {
        return m_pInner->MountPack(flags, name, password);
    }
    void SetCurrentFolder(const char* folder) override;
    Engine::IFileReader* OpenFile(const char* name) override;

    std::vector<std::string> m_Log;

private:
    Engine::IFileAccess* m_pInner;
};

class SoundTestApp : public CApplication {
public:
    explicit SoundTestApp(const std::string& dataFolder);
    RecordingFileAccess* GetRecordingFiles() { return static_cast<RecordingFileAccess*>(m_pFileAccess); }
};

// A formation of `cars` cars whose compressor table is "<name>_Brake.sst".
formation::Formation SoundFormation(const std::string& name, std::uint8_t cars);

// `count` endless blocks, block i from i to i + 1 seconds.
std::vector<sst::Block> SegmentBlocks(int count);

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture();
    ~SoundFixture() override;

    // The formation file of `formations`, a manager with one train per formation (train i on
    // formation i), its train states and an empty stream table.
    void BuildRace(const std::vector<formation::Formation>& formations);
    void BuildRace(s32 trains);
    // The block tables the sample data has: 30 segments for streams 0 and 7, a whine start and
    // loop per notch stream, the bell loop, and every formation's three compressor blocks.
    void WriteTables();
    void WriteTable(const std::string& name, const std::vector<sst::Block>& blocks);
    void WriteFile(const std::string& name, const std::vector<u8>& bytes);
    void RemoveTable(const std::string& name);
    // The stand-ins into sound slots 4..11 and every stream of the race.
    void InstallSounds();
    // Tables read, stand-ins in, the sound manager created and started: a race at its start.
    void StartSounds();

    cTrainState* State(s32 train) { return manager->GetTrainState(train); }
    void SetSpeedKmh(s32 train, f32 kmh);
    // Where the train's sounds run: the front bogie of its head car.
    void PlaceTrain(s32 train, Engine::Math::Vector3D position);
    RecordingEffect* Effect(s32 sound) { return m_Effects[size_t(sound - 4)].get(); }
    RecordingStream* Stream(s32 train, s32 stream) { return m_Streams[size_t(train * 9 + stream)].get(); }

    std::string m_Root;
    CallLog m_Calls;
    std::vector<std::unique_ptr<RecordingEffect>> m_Effects;
    std::vector<std::unique_ptr<RecordingStream>> m_Streams;
    std::unique_ptr<SoundTestApp> app;
    std::unique_ptr<cVant_Mgr> manager;
    std::unique_ptr<cTrainSE> se;
    ScopedFatalThrow fatal;
};

// The fatal message of running `f`, "" when it runs through.
template <class F>
std::string FatalOf(F&& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
