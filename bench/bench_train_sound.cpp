// The train sounds of a race of six trains of eleven cars: one frame as the race sounds it,
// every car reporting its brake and flange squeal from both bogies (the loudest report of each
// train wins) and the per-frame step that jumps the running sounds between speed blocks and
// hands every voice its loudness.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Headless.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"
#include "vant/cTrainSE.h"
#include "vant/cVant_Mgr.h"

namespace {

namespace fs = std::filesystem;

constexpr s32 kTrains = 6;
constexpr s32 kCars = 11;

// Sounds that take every call and do nothing, so the frame pays for the calls the race makes.
class QuietEffect final : public Engine::ISoundEffect {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void Play(s32, u8) override {}
    void Stop(s32) override {}
    s32 IsPlaying(s32) override { return 0; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32 channel, f32 volume) override { benchmark::DoNotOptimize(volume + f32(channel)); }
};

class QuietStream final : public Engine::IAudioStream {
public:
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    void PlayBlocks(const cStreamBlock*, s32) override {}
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32 index) override { benchmark::DoNotOptimize(index); }
    void Play(s32) override {}
    void PlayAlt(s32) override {}
    void Stop() override {}
    void SetVolume(f32 volume) override { benchmark::DoNotOptimize(volume); }
    s32 IsPlaying() override { return 0; }
};

class SoundBenchApp : public CApplication {
public:
    explicit SoundBenchApp(const std::string& dataFolder) {
        Engine::Headless::Options options;
        options.dataFolder = dataFolder;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pFileAccess->MountPack(0, "Vant_Data", "");
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    }
};

formation::Formation ElevenCars() {
    formation::Formation f;
    f.name = "B11";
    f.notches = {{40.0f, 1010.0f}, {70.0f, 989.0f}, {100.0f, 974.0f}, {120.0f, 956.0f}, {130.0f, 933.0f}};
    f.carCount = kCars;
    return f;
}

// Six trains with their states, a stream table of 30 running blocks (3 for the others), the
// quiet sounds in every slot, and the train sounds created and started.
struct SoundRace {
    SoundRace() {
        std::string pattern = (fs::temp_directory_path() / "vant_sound_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(fs::path(root) / "Vant_Data" / "Vant");
        const std::vector<std::uint8_t> bytes = formation::Encode(std::vector<formation::Formation>(kTrains, ElevenCars()));
        std::ofstream(fs::path(root) / "Vant_Data" / "Vant" / "train_data.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        app = std::make_unique<SoundBenchApp>(root);
        manager = std::make_unique<cVant_Mgr>(app->GetGlobalAccess());
        cGlobalAccess::SetGameManager(manager.get());
        manager->Create();
        manager->SetTrainCount(kTrains);
        manager->SetPlayerCount(1);
        for (s32 t = 0; t < kTrains; ++t) {
            manager->SetFormation(t, t);
        }
        manager->CreateTrainStates();
        manager->CreateTrainSoundMgr();
        manager->CreateTrainStreams();
        for (s32 t = 0; t < kTrains; ++t) {
            for (s32 k = 0; k < cTrainSE::kStreamCount; ++k) {
                cTrainStream* slot = manager->GetTrainStreamSlot(t, k);
                slot->m_nBlockCount = (k == 0 || k == 7) ? 30 : 3;
                slot->CreateBlocks();
                slot->m_pStream = &stream;
            }
        }
        for (s32 s = cTrainSE::kEffectFirst; s < cTrainSE::kEffectFirst + cTrainSE::kEffectCount; ++s) {
            *manager->GetSoundSlot(s) = &effect;
        }
        manager->SetBgmVolume(100.0f, 0.0f);
        manager->CreateTrainSE();
        manager->StartTrainSE();
    }
    ~SoundRace() {
        manager.reset();
        cGlobalAccess::SetGameManager(nullptr);
        app.reset();
        std::error_code error;
        fs::remove_all(root, error);
    }

    QuietEffect effect;
    QuietStream stream;
    std::string root;
    std::unique_ptr<SoundBenchApp> app;
    std::unique_ptr<cVant_Mgr> manager;
};

void BM_TrainSoundFrameOfSixTrains(benchmark::State& state) {
    SoundRace race;
    cVant_Mgr& m = *race.manager;
    m.SetTrainSEFlag(0, kTrainSEFlagListener, true);
    m.SetTrainSEFlag(2, kTrainSEFlagBridge, true);
    m.SetTrainSEFlag(4, kTrainSEFlagCrossing, true);
    s64 frame = 0;
    for (auto _ : state) {
        m.SetTrainSEListener(Engine::Math::Vector3D(0.0f, 3.0f, f32(frame % 400)));
        for (s32 t = 0; t < kTrains; ++t) {
            // The speed sweeps 0..160 km/h, so the running blocks keep changing.
            m.GetTrainState(t)->m_Speed = KmhToInternal(f32((frame + t * 37) % 161));
            for (s32 car = 0; car < kCars; ++car) {
                const Engine::Math::Vector3D at(f32(t) * 4.0f, 0.0f, f32(car) * 20.0f);
                for (s32 bogie = 0; bogie < 2; ++bogie) {
                    m.UpdateTrainSE3D(at, t, 4, 80.0f, 0.0f);
                    m.UpdateTrainSE3D(at, t, 5, 40.0f, 60.0f);
                }
            }
        }
        m.UpdateTrainSE(1.0f);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames: 264 squeal reports, six trains' sound step");
}
BENCHMARK(BM_TrainSoundFrameOfSixTrains);

}  // namespace
