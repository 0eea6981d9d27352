#include "SoundFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Headless.h"
#include "GlobalAccess.h"

namespace fs = std::filesystem;

namespace {

std::string Num(s32 v) { return std::to_string(v); }

}  // namespace

void RecordingEffect::Play(s32 channel, u8) {
    // Indexing the map creates the channel's record on first use, so a channel that was never
    // touched stays absent and a test can check for an empty map.
    ++m_Channels[channel].plays;
    m_pLog->push_back(m_Name + " Play " + Num(channel));
}

void RecordingEffect::Stop(s32 channel) {
    ++m_Channels[channel].stops;
    m_pLog->push_back(m_Name + " Stop " + Num(channel));
}

void RecordingEffect::SetChannelMode(s32 channel, s32 mode) {
    m_Channels[channel].mode = mode;
    m_pLog->push_back(m_Name + " Mode " + Num(channel));
}

// Leaves no log entry: volume changes in every frame do not disturb a test that compares the whole
// log.
void RecordingEffect::SetVolume(s32 channel, f32 volume) { m_Channels[channel].volume = volume; }

void RecordingStream::PlayBlocks(const cStreamBlock* blocks, s32 count) {
    ++m_nPlayBlocks;
    // Copies the list, so it can be inspected whatever the caller later does with its array.
    // SetBlocks overwrites the same copy; the two counters tell which call came.
    m_Given.assign(blocks, blocks + count);
    m_pLog->push_back(m_Name + " PlayBlocks " + Num(count));
}

void RecordingStream::SetBlocks(const cStreamBlock* blocks, s32 count) {
    ++m_nSetBlocks;
    m_Given.assign(blocks, blocks + count);
    m_pLog->push_back(m_Name + " SetBlocks " + Num(count));
}

void RecordingStream::JumpToBlock(s32 index) {
    m_Jumps.push_back(index);
    m_pLog->push_back(m_Name + " Jump " + Num(index));
}

void RecordingStream::Stop() {
    ++m_nStops;
    m_pLog->push_back(m_Name + " Stop");
}

s32 RecordingFileAccess::Release() {
    m_pInner->Release();
    // There is no reference count: the first Release ends the object, so it must live on the heap
    // and not be used afterwards.
    delete this;
    return 0;
}

void RecordingFileAccess::SetCurrentFolder(const char* folder) {
    m_Log.push_back(std::string("folder ") + folder);
    m_pInner->SetCurrentFolder(folder);
}

Engine::IFileReader* RecordingFileAccess::OpenFile(const char* name) {
    // Logged before forwarding, so an open that fails is recorded too.
    m_Log.push_back(std::string("open ") + name);
    return m_pInner->OpenFile(name);
}

SoundTestApp::SoundTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    // GetRecordingFiles casts m_pFileAccess to this type without a check, so nothing else may be
    // stored there.
    m_pFileAccess = new RecordingFileAccess(m_pCore->CreateFileAccess());
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
}

formation::Formation SoundFormation(const std::string& name, std::uint8_t cars) {
    formation::Formation f;
    f.name = name;
    f.carCount = cars;
    f.runStream = name + "_Run.ogg";
    f.notchStem = name + "_Notch";
    f.stream1 = "AirBrake.ogg";
    f.stream1Blocks = name + "_Brake.sst";
    return f;
}

std::vector<sst::Block> SegmentBlocks(int count) {
    std::vector<sst::Block> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back({-1, float(i), float(i + 1)});
    }
    return blocks;
}

SoundFixture::SoundFixture() {
    // mkdtemp replaces the six X characters in place, hence a writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "vant_trainse_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    m_Root = pattern;
    // Must exist before files are written, since an ofstream creates no folders.
    fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant" / "SE");
    app = std::make_unique<SoundTestApp>(m_Root);
    for (s32 s = 4; s < 12; ++s) {
        m_Effects.push_back(std::make_unique<RecordingEffect>("se" + Num(s), &m_Calls));
    }
    // Filled train by train to match the index in Stream: train 1, stream 7 is 1 * 9 + 7 = 16,
    // named "t1s7".
    for (s32 t = 0; t < cVant_Mgr::kTrainMax; ++t) {
        for (s32 k = 0; k < 9; ++k) {
            m_Streams.push_back(std::make_unique<RecordingStream>("t" + Num(t) + "s" + Num(k), &m_Calls));
        }
    }
}

SoundFixture::~SoundFixture() {
    // Torn down against the order of building: the sound manager was given the game manager's
    // pointer, and the game manager the application's global access.
    se.reset();
    manager.reset();
    cGlobalAccess::SetGameManager(nullptr);
    app.reset();
    std::error_code error;
    // The error_code form reports a failed delete without throwing, which a destructor must not
    // do.
    fs::remove_all(m_Root, error);
}

void SoundFixture::WriteFile(const std::string& name, const std::vector<u8>& bytes) {
    // Truncates, so writing a name again replaces the earlier file whole.
    std::ofstream out(fs::path(m_Root) / "Vant_Data" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void SoundFixture::WriteTable(const std::string& name, const std::vector<sst::Block>& blocks) {
    const std::vector<std::uint8_t> bytes = sst::Encode(blocks);
    WriteFile("Vant/SE/" + name, std::vector<u8>(bytes.begin(), bytes.end()));
}

void SoundFixture::RemoveTable(const std::string& name) {
    fs::remove(fs::path(m_Root) / "Vant_Data" / "Vant" / "SE" / name);
}

void SoundFixture::BuildRace(const std::vector<formation::Formation>& formations) {
    const std::vector<std::uint8_t> bytes = formation::Encode(formations);
    WriteFile("Vant/train_data.bin", std::vector<u8>(bytes.begin(), bytes.end()));
    manager = std::make_unique<cVant_Mgr>(app->GetGlobalAccess());
    cGlobalAccess::SetGameManager(manager.get());
    manager->Create();
    const s32 trains = s32(formations.size());
    manager->SetTrainCount(trains);
    manager->SetPlayerCount(1);
    for (s32 t = 0; t < trains; ++t) {
        manager->SetFormation(t, t);
        manager->SetDriveKind(t, t == 0 ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
    }
    manager->CreateTrainStates();
    manager->CreateTrainStreams();
    // Only constructed here; its voices do not exist until Create, which lets a test call it
    // before that.
    se = std::make_unique<cTrainSE>(manager.get());
}

void SoundFixture::BuildRace(s32 trains) {
    std::vector<formation::Formation> formations;
    for (s32 t = 0; t < trains; ++t) {
        formations.push_back(SoundFormation("T" + Num(t), std::uint8_t(t + 1)));
    }
    BuildRace(formations);
}

void SoundFixture::WriteTables() {
    WriteTable("TrainStream000.sst", SegmentBlocks(30));
    WriteTable("TrainStream007.sst", SegmentBlocks(30));
    for (s32 k = 2; k <= 6; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "TrainStream%03d.sst", k);
        WriteTable(name, {{1, 0.0f, 0.5f}, {-1, 0.5f, 2.0f}});
    }
    WriteTable("TrainStream008.sst", {{-1, -1.0f, -1.0f}});
    // The names come from the loaded formations, so the manager must exist: train 0 of
    // BuildRace(1) gives "T0_Brake.sst".
    for (s32 t = 0; t < manager->GetTrainCount(); ++t) {
        WriteTable(std::string(manager->GetFormationInfo(t)->m_pName) + "_Brake.sst",
                   {{1, 0.0f, 0.4f}, {-1, 0.4f, 1.4f}, {1, 1.4f, -1.0f}});
    }
}

void SoundFixture::InstallSounds() {
    for (s32 s = 4; s < 12; ++s) {
        *manager->GetSoundSlot(s) = Effect(s);
    }
    for (s32 t = 0; t < manager->GetTrainCount(); ++t) {
        for (s32 k = 0; k < 9; ++k) {
            manager->GetTrainStreamSlot(t, k)->m_pStream = Stream(t, k);
        }
    }
}

void SoundFixture::StartSounds() {
    WriteTables();
    manager->LoadTrainStreams();
    // The streams must be in their slots before Create and Start, which hand them their blocks.
    InstallSounds();
    se->Create();
    se->Start();
    // Empties only the log; counters such as m_nSetBlocks keep what the start added.
    m_Calls.clear();
}

void SoundFixture::SetSpeedKmh(s32 train, f32 kmh) { State(train)->m_Speed = KmhToInternal(kmh); }

void SoundFixture::PlaceTrain(s32 train, Engine::Math::Vector3D position) {
    State(train)->GetCarRailPos(0)->m_Bogie[0].m_Position = position;
}
