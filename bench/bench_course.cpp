// Costs of the course: reading a long course file (2,000 rails, models stubbed) into the game
// manager's records, and the rail walks the trains make every frame (150 walks of 2 units along
// a double-track course, across rail ends).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cVant_Game.h"
#include "CourseFile.h"
#include "GlobalAccess.h"
#include "file/MemoryReader.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

class StubModel final : public Engine::IModelData {
public:
    s32 Release() override {
        delete this;
        return 0;
    }
    s32 AddRef() override { return 2; }
};

Engine::IModelData* LoadStub(void*, const char*) { return new StubModel; }

[[noreturn]] void Die(const char* message, int line, const char* file) {
    std::fprintf(stderr, "bench course: fatal at %s:%d (%zu bytes of message)\n", file, line, std::strlen(message));
    std::abort();
}

// A course of `rails` double-track rails in a row, each with two objects, a pole and wires.
std::vector<u8> LongCourse(int rails) {
    course::Course c;
    c.models = {{"Rail_Double.smf", 8, 1, {{2, 1}}}, {"Pole_Double.smf", 0, -1, {}}, {"Wire.smf", 0, -1, {}}};
    c.music = "Course00.ogg";
    c.carSuffix = "STD";
    c.skyLayers = {{1, 0, {0, 0, 0, 40}}};
    c.starts = {{5, 0, 1, 0}, {5, 100, 1, 0}, {1, 0, 1, 0}};
    for (int i = 0; i < rails; ++i) {
        course::Rail r;
        r.model = 0;
        r.prevRail = std::int16_t(i - 1);
        r.pole = 1;
        r.line = 2;
        r.bend = {0, (i % 4 < 2) ? 5.0f : -5.0f, 0};
        for (int l = 0; l < 2; ++l) {
            r.links.push_back({std::int16_t(i + 1 < rails ? i + 1 : -1), std::int16_t(i + 1 < rails ? l * 100 : -1),
                               std::int16_t(i - 1), std::int16_t(i > 0 ? l * 100 + 7 : -1)});
        }
        r.objects = {{2, 0, 3, 0}, {6, 4, 3, 1}};
        c.rails.push_back(r);
    }
    c.checkPoints = {{-1, 0, 5, {}, {}, {30, 20, 20}}};
    return course::Encode(c);
}

void BM_ReadCourse2000Rails(benchmark::State& state) {
    Assert::SetHandler(Die);
    const std::vector<u8> file = LongCourse(2000);
    const std::vector<u8> sections(file.begin() + 16, file.end());
    cVant_Mgr manager(nullptr);
    manager.SetCourseModelLoader(LoadStub, nullptr);
    for (auto _ : state) {
        manager.CreateCourseData();
        manager.CreateSkyDoom();
        Engine::MemoryReader* reader = new Engine::MemoryReader(sections);
        manager.ReadCourseSections(reader, 101);
        reader->Release();
        benchmark::DoNotOptimize(manager.GetMapData()->m_nRailCount);
        manager.ReleaseSkyDoom();
        manager.ReleaseCourseData();
    }
    state.SetLabel("2,000 rails, " + std::to_string(file.size() / 1024) + " KiB");
}
BENCHMARK(BM_ReadCourse2000Rails)->Unit(benchmark::kMicrosecond);

// The race session reaches the manager through the application.
class BenchApp : public CApplication {
public:
    explicit BenchApp(cVant_Mgr* manager) {
        m_pGlobalAccess = new cGlobalAccess(nullptr, this);
        m_pGameManager = manager;
    }
    ~BenchApp() override { m_pGameManager = nullptr; }
};

// 150 walks of 2 units: the bogies of 3 trains of 8 cars, and a few more, each from where its
// last walk stopped, over a course of 40 straight double-track rails (points 6 apart).
void BM_Walk150x2(benchmark::State& state) {
    Assert::SetHandler(Die);
    cVant_Mgr manager(nullptr);
    BenchApp app(&manager);
    manager.CreateCourseData();
    cMapData& map = *manager.GetMapData();
    constexpr int kRails = 40;
    map.m_nVersion = 101;
    map.CreateModels(1);
    map.GetModel(0)->SetJointCount(8);
    map.CreateRails(kRails);
    for (int i = 0; i < kRails; ++i) {
        cRailData local;
        local.m_nModel = 0;
        local.m_nLaneCount = 2;
        map.SetRail(i, local);
        cRailData* rail = map.GetRail(i);
        for (int l = 0; l < 2; ++l) {
            rail->SetLink(l, cRailLink(s16(i + 1 < kRails ? i + 1 : -1), s16(l * 100), s16(i - 1), s16(i > 0 ? l * 100 + 7 : -1)));
        }
        rail->CreatePoints(9, 0);
        for (int l = 0; l < 2; ++l) {
            for (int p = 0; p <= 8; ++p) rail->SetPoint(p, l, Vector3D(4.2f * f32(l), 0, 48.0f * f32(i) + 6.0f * f32(p)));
        }
    }
    cVant_Game game(app.GetGlobalAccess(), nullptr, 0);
    struct Walker {
        cRailPos pos;
        Vector3D point;
    };
    std::vector<Walker> walkers;
    for (int w = 0; w < 150; ++w) {
        const int rail = 2 + (w * 7) % 20;
        const int lane = w % 2;
        walkers.push_back({cRailPos(rail, lane * 100 + w % 8), map.GetRail(rail)->GetPoint(lane, w % 8)});
    }
    const std::vector<Walker> start = walkers;
    int frames = 0;
    for (auto _ : state) {
        if (++frames == 300) {  // back before they run off the course
            walkers = start;
            frames = 0;
        }
        for (Walker& w : walkers) {
            cRailPos pos;
            Vector3D point;
            f32 bank;
            game.MoveRailPos(w.point, w.pos.m_nRail, w.pos.m_nLanePoint, 2.0f, &pos, &point, &bank);
            w.pos = pos;
            w.point = point;
        }
        benchmark::DoNotOptimize(walkers.data());
    }
    manager.ReleaseCourseData();
}
BENCHMARK(BM_Walk150x2)->Unit(benchmark::kMicrosecond);

}  // namespace
