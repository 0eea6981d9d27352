// Costs of the race session's rail sections against the 16.7 ms frame that two views share with
// the trains, on the generated packs' models: a camera running along the longest sample course
// (the title's, streaming, posing and registering the sections every frame; the worst frame is
// one where a section comes into range), 128 double-track sections in range with their pieces,
// the streaming pass over 2,000 rails where nothing changes, and building the longest course.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cScene3D.h"
#include "CourseFile.h"
#include "file/MemoryReader.h"
#include "programs/CourseRun.h"
#include "Platform/Time.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

// Milliseconds on the monotonic clock (the game's code page keeps <chrono> out of this file).
f64 NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return f64(t.tv_sec) * 1e3 + f64(t.tv_nsec) / 1e6;
}

[[noreturn]] void Die(const char* message, int line, const char* file) {
    std::fprintf(stderr, "bench session: fatal at %s:%d (%zu bytes of message)\n", file, line, std::strlen(message));
    std::abort();
}

// The packs' application and a built course: a map of the packs, or `course` file bytes.
struct BuiltCourse {
    CCoursePackApp app;
    std::unique_ptr<cCourseRun> run;

    BuiltCourse(s32 map, const std::vector<u8>* course) {
        Assert::SetHandler(Die);
        if (!app.Start(VANT_BIN_DIR)) Die("no packs", __LINE__, __FILE__);
        Engine::MemoryReader* reader = nullptr;
        if (course) reader = new Engine::MemoryReader(std::vector<u8>(course->begin() + 16, course->end()));
        run = std::make_unique<cCourseRun>(&app, map, 1, nullptr, reader);
        if (reader) reader->Release();
        while (!run->UpdateSession()) Sleep(1);
    }
    ~BuiltCourse() { run.reset(); }

    cBoneObjMgr* Pool() { return run->Game()->GetRailPool(); }
    cMapData* Map() { return run->Manager()->GetMapData(); }
    void RenderSections() {
        Engine::IWorldScene* scene = run->Scene3D()->GetScene();
        scene->BeginRegister(1);
        Pool()->Render();
        scene->EndRegister();
    }
};

// Rails of double track with gantries, wires and a decoration, `rails` of them: in a row gently
// weaving with two objects each, or free on a 16 × 8 grid 10 across and 50 along, all within
// range of its middle (the anime-object pool could not hold two objects of 128 rails).
std::vector<u8> DoubleTrackCourse(int rails, bool grid) {
    course::Course c;
    c.models = {{"Rail_Double.smf", 8, 1, {{2, 1}}}, {"Pole_Double.smf", 0, -1, {}}, {"Wire.smf", 0, -1, {}}};
    c.music = "Course00.ogg";
    c.carSuffix = "STD";
    c.starts = {{0, 0, 1, 0}};
    for (int i = 0; i < rails; ++i) {
        course::Rail r;
        r.model = 0;
        r.pole = 1;
        r.line = 2;
        if (!grid) r.objects = {{2, 0, 3, 0}, {6, 4, 3, 1}};
        if (grid) {
            r.position = {10.0f * float(i % 16), 0.0f, 50.0f * float(i / 16)};
            r.links = {{}, {}};
        } else {
            r.prevRail = std::int16_t(i - 1);
            r.bend = {0, (i % 4 < 2) ? 5.0f : -5.0f, 0};
            for (int l = 0; l < 2; ++l) {
                r.links.push_back({std::int16_t(i + 1 < rails ? i + 1 : -1), std::int16_t(i + 1 < rails ? l * 100 : -1),
                                   std::int16_t(i - 1), std::int16_t(i > 0 ? l * 100 + 7 : -1)});
            }
        }
        c.rails.push_back(r);
    }
    return course::Encode(c);
}

// Every 2 units along lane 0 of the course.
std::vector<Vector3D> CameraRun(cVant_Game* game, cMapData* map) {
    std::vector<Vector3D> points;
    cRailPos pos(0, 0);
    Vector3D point = map->GetRail(0)->GetPoint(0, 0);
    for (;;) {
        points.push_back(point + Vector3D(0, 5, 0));
        cRailPos next;
        Vector3D ahead;
        f32 bank;
        game->MoveRailPosForward(point, pos.m_nRail, pos.m_nLanePoint, 2.0f, &next, &ahead, &bank);
        if (ahead == point) break;
        pos = next;
        point = ahead;
    }
    return points;
}

void BM_SectionsAlongTheTitleCourse(benchmark::State& state) {
    BuiltCourse course(1, nullptr);
    const std::vector<Vector3D> points = CameraRun(course.run->Game(), course.Map());
    const s32 railCount = course.Map()->m_nRailCount;
    std::size_t i = 0;
    course.run->StreamAndPose(points[0]);
    f64 worst = 0.0;
    f64 worstEntering = 0.0;
    std::vector<s16> before(128);
    for (auto _ : state) {
        if (++i == points.size()) {
            // Back to the start: every section changes at once, which no race does.
            state.PauseTiming();
            i = 0;
            course.run->StreamAndPose(points[0]);
            state.ResumeTiming();
            continue;
        }
        std::copy_n(course.Pool()->GetDrawList()->m_pSlots, 128, before.begin());
        const f64 start = NowMs();
        course.Pool()->StreamRails(railCount, points[i]);
        const bool changed = !std::equal(before.begin(), before.end(), course.Pool()->GetDrawList()->m_pSlots);
        course.Pool()->Update();
        course.RenderSections();
        const f64 took = NowMs() - start;
        worst = std::max(worst, took);
        if (changed) worstEntering = std::max(worstEntering, took);
    }
    // The worst of all frames counts the machine's other work too; sections enter on one frame in 24.
    state.counters["worst_ms"] = worst;
    state.counters["worst_entering_ms"] = worstEntering;
    state.SetLabel(std::to_string(railCount) + " rails, " + std::to_string(points.size()) + " frames a run");
}
BENCHMARK(BM_SectionsAlongTheTitleCourse)->Unit(benchmark::kMicrosecond);

void BM_Pose128DoubleTrackSections(benchmark::State& state) {
    const std::vector<u8> file = DoubleTrackCourse(128, true);
    BuiltCourse course(11, &file);
    if (!course.run->StreamAndPose({75, 0, 175})) Die("more than 128 in range", __LINE__, __FILE__);
    s32 pieces = 0;
    for (s32 k = 0; k < 128; ++k) pieces += course.Pool()->GetObj(k)->GetSubActorCount();
    for (auto _ : state) {
        course.Pool()->Update();
        course.RenderSections();
    }
    state.SetLabel("128 sections, " + std::to_string(pieces) + " pieces");
}
BENCHMARK(BM_Pose128DoubleTrackSections)->Unit(benchmark::kMicrosecond);

void BM_StreamOver2000UnchangedRails(benchmark::State& state) {
    const std::vector<u8> file = DoubleTrackCourse(2000, false);
    BuiltCourse course(11, &file);
    const Vector3D camera = course.Map()->GetRail(1000)->GetPoint(0, 4);
    course.Pool()->StreamRails(2000, camera);
    for (auto _ : state) {
        benchmark::DoNotOptimize(course.Pool()->StreamRails(2000, camera));
    }
}
BENCHMARK(BM_StreamOver2000UnchangedRails)->Unit(benchmark::kMicrosecond);

void BM_BuildTheTitleCourse(benchmark::State& state) {
    BuiltCourse course(1, nullptr);
    for (auto _ : state) {
        course.run->Game()->BuildRails();
    }
    state.SetLabel(std::to_string(course.Map()->m_nRailCount) + " rails");
}
BENCHMARK(BM_BuildTheTitleCourse)->Unit(benchmark::kMillisecond);

}  // namespace
