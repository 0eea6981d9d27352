// The sound of a race's first frame: in the frame the race starts, its train sounds are set up
// (the brake and flange squeals become held loops, the running sound, bridge and crossing bell
// streams are handed their block lists) but the race has not yet given any of them a volume;
// that comes with the race's next frame. That first frame's mix holds no train sound: it is
// the same to the bit as the mix of the same race whose train voices were all turned down
// before it started, whatever else may sound in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "RaceRoad.h"
#include "Scene/SceneVant.h"
#include "headless/HeadlessCore.h"
#include "thread/Activity.h"
#include "vant/cVant_Mgr.h"

namespace {

// Every train sound of the race turned down through its volume: the eight race sound slots on
// every train's channel and the nine streams of every train.
void TurnDownTrainVoices(cVant_Mgr* mgr) {
    for (s32 slot = 4; slot <= 11; ++slot) {
        if (Engine::ISoundEffect* effect = *mgr->GetSoundSlot(slot)) {
            for (s32 train = 0; train < cVant_Mgr::kTrainMax; ++train) effect->SetVolume(train, 0.0f);
        }
    }
    for (s32 train = 0; train < mgr->GetTrainCount(); ++train) {
        for (s32 stream = 0; stream < 9; ++stream) {
            if (Engine::IAudioStream* voice = *mgr->GetTrainStream(train, stream)) voice->SetVolume(0.0f);
        }
    }
}

struct StartFrame {
    std::vector<s16> mix;  // empty when the race never started
    bool voicesRun = false;  // the squeal loops and the running sounds were started
};

bool TrainVoicesRun(cVant_Mgr* mgr) {
    Engine::ISoundEffect* squeal = *mgr->GetSoundSlot(4);
    Engine::IAudioStream* running = *mgr->GetTrainStream(0, 0);
    return squeal && squeal->IsPlaying(0) && running && running->IsPlaying();
}

// The mix made right after the frame in which `race` starts, before the race's next frame; with
// `turnDown`, the race's train voices are turned down as they load, up to that frame.
StartFrame MixOfTheStartFrame(const cRoadRace& race, bool turnDown) {
    RaceFolder folder(kLoadLimit + 10);
    RaceApp app(race);
    if (!app.Start()) return {};
    for (s32 frame = 0; frame < kLoadLimit; ++frame) {
        CSceneVant* scene = app.Race();
        const bool running = scene && scene->IsState(CSceneVant::kStateRunning);
        if (turnDown && scene && !running) {
            // What the loader has made so far (the next frame step would wait for it too).
            if (!Engine::Thread::Activity::WaitForQuiet(10000)) return {};
            TurnDownTrainVoices(app.Manager());
        }
        if (!app.Frame()) break;
        // A frame step mixes what the frame before it left playing.
        if (running) {
            return {dynamic_cast<Engine::Headless::HeadlessCore*>(app.GetCore())->GetLastAudio(),
                    TrainVoicesRun(app.Manager())};
        }
    }
    return {};
}

int PeakOf(const std::vector<s16>& samples) {
    int peak = 0;
    for (s16 s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

TEST(RaceSoundStart, TheFrameARaceStartsInHoldsNoTrainSound) {
#if !VANT_SAMPLE_DATA_BUILT
    GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    const struct {
        const char* name;
        cRoadRace race;  // start, kind, map, story, trains, replay
    } table[] = {
        {"course-mode race of six trains", {cRoadRace::kStartRace, 3, 14, 3, 6, ""}},
        {"story race", {cRoadRace::kStartRace, 1, 2, 0, 2, ""}},
        {"two-player race", {cRoadRace::kStartRace, 2, 20, 0, 2, ""}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const StartFrame heard = MixOfTheStartFrame(row.race, false);
        const StartFrame without = MixOfTheStartFrame(row.race, true);
        ASSERT_EQ(heard.mix.size(), 2u * 735) << "the race never started, or its loader never finished";
        ASSERT_EQ(without.mix.size(), heard.mix.size());
        EXPECT_TRUE(heard.voicesRun) << "the train voices were not started with the race";
        EXPECT_TRUE(heard.mix == without.mix)
            << "train sound in the race's first frame, peak " << PeakOf(heard.mix) << " against " << PeakOf(without.mix);
    }
}

}  // namespace
