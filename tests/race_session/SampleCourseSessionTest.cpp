// Every sample course on the generated packs, headless: a view-0 session builds it on the first
// frame the loader is idle, its trains stand on their starts, every lane ends where its link
// goes on, and the layout has what a race needs. Then a camera runs along lane 0 in steps of 2:
// at every step the draw-slot list holds exactly the rails with an end in range, every shown
// section's rail points are the ones the build stored, a rail's bone matrix is the same shown or
// not, and the registered frame has the sections in pass 0 and their pieces in pass 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "CourseRun.h"
#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "vant/cSkyDoom.h"
#include "Engine/Headless.h"
#include "Platform/Time.h"
#include "SessionFixture.h"
#include "Tween.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

const s32 kMaps[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 20, 21, 22};
constexpr f32 kStep = 2.0f;
constexpr s32 kDrawEvery = 50;

std::string BoneName(const char* format, s32 n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

class SampleCourseSessionTest : public ::testing::TestWithParam<s32> {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    }

    // The rails whose start or end is within 612 of the camera by the fast distance.
    static std::set<s32> InRange(cMapData* map, const Vector3D& camera) {
        std::set<s32> rails;
        for (s32 i = 0; i < map->m_nRailCount; ++i) {
            const cRailData* r = map->GetRail(i);
            const f32 a = FastSqrt((r->m_mtxStart.GetTranslation() - camera).LengthSq());
            const f32 b = FastSqrt((r->m_mtxEnd.GetTranslation() - camera).LengthSq());
            if (a <= 612.0f || b <= 612.0f) rails.insert(i);
        }
        return rails;
    }

    static void ExpectLayoutHasWhatARaceNeeds(cMapData* map) {
        f32 low = 1e9f, high = -1e9f, turn = 0.0f, bank = 0.0f;
        bool twoLanes = false;
        for (s32 i = 0; i < map->m_nRailCount; ++i) {
            const cRailData* r = map->GetRail(i);
            for (s32 p = 0; p <= 8; ++p) {
                low = std::min(low, r->GetPoint(0, p).y);
                high = std::max(high, r->GetPoint(0, p).y);
            }
            turn = std::max(turn, std::fabs(r->m_vRotation.y));
            bank = std::max(bank, std::fabs(r->m_vRotation.z));
            twoLanes = twoLanes || r->m_nLaneCount == 2;
        }
        EXPECT_GE(map->m_nRailCount, 40);
        EXPECT_GE(turn, 90.0f) << "a curve of 90 degrees or more";
        EXPECT_GT(bank, 0.0f);
        EXPECT_GT(high - low, 5.0f) << "a climb";
        EXPECT_TRUE(twoLanes);
    }

    static void ExpectLanesEndWhereTheirLinksGoOn(cMapData* map) {
        for (s32 i = 0; i < map->m_nRailCount; ++i) {
            const cRailData* r = map->GetRail(i);
            for (s32 l = 0; l < r->m_nLaneCount; ++l) {
                const cRailLink& link = r->GetLink(l);
                if (link.m_nNextRail < 0) continue;
                const Vector3D next = map->GetRail(link.m_nNextRail)->GetPoint(link.m_nNextPoint / 100, link.m_nNextPoint % 100);
                EXPECT_TRUE(Near(r->GetLastPoint(l), next, 1e-2f)) << "rail " << i << " lane " << l;
            }
        }
    }

    // The sections on display: each shows a rail in the list, with the rail points stored.
    static void ExpectShownSectionsMatchThePoints(cMapData* map, cBoneObjMgr* pool, const std::set<s32>& shown,
                                                  s32* sections, s32* pieces) {
        *sections = 0;
        *pieces = 0;
        for (s32 k = 0; k < pool->GetDrawList()->m_nCount; ++k) {
            cBoneObj* obj = pool->GetObj(k);
            if (obj->IsFree()) continue;
            ++*sections;
            *pieces += obj->GetSubActorCount();
            const s32 rail = obj->GetRailIndex();
            ASSERT_TRUE(shown.count(rail)) << rail;
            const cRailData* r = map->GetRail(rail);
            for (s32 l = 0; l < r->m_nLaneCount; ++l) {
                for (s32 p = 0; p <= 8; ++p) {
                    Matrix bone;
                    obj->GetBoneMatrix(BoneName("R%03d", l * 100 + p).c_str(), &bone);
                    ASSERT_TRUE(Near(bone.GetTranslation(), r->GetPoint(l, p), 1e-3f)) << "rail " << rail;
                }
            }
        }
    }

    static void RunAlongLaneZero(cCourseRun& run) {
        cVant_Game* game = run.Game();
        cMapData* map = run.Manager()->GetMapData();
        cBoneObjMgr* pool = game->GetRailPool();
        Engine::IWorldScene* scene = run.Scene3D()->GetScene();
        cRailPos pos(0, 0);
        Vector3D point = map->GetRail(0)->GetPoint(0, 0);
        s32 steps = 0;
        s32 lastRail = 0;
        for (;; ++steps) {
            const Vector3D eye = point + Vector3D(0, 5, 0);
            ASSERT_TRUE(run.StreamAndPose(eye));
            const std::set<s32> expected = InRange(map, eye);
            std::vector<s16> slots(pool->GetDrawList()->m_pSlots, pool->GetDrawList()->m_pSlots + 128);
            std::set<s32> shown;
            for (s16 s : slots) {
                if (s >= 0) shown.insert(s);
            }
            ASSERT_EQ(shown, expected) << "step " << steps;
            ASSERT_LE(shown.size(), 128u);
            s32 sections = 0, pieces = 0;
            ExpectShownSectionsMatchThePoints(map, pool, shown, &sections, &pieces);
            ASSERT_EQ(sections, s32(shown.size()));

            Matrix at;
            game->GetRailMatrix(&at, pos.m_nRail, pos.m_nLanePoint, 0, 0);
            ASSERT_TRUE(Near(at.GetTranslation(), map->GetRail(pos.m_nRail)->GetPoint(pos.m_nLanePoint / 100, pos.m_nLanePoint % 100), 1e-3f));
            const s32 far = map->m_nRailCount - 1 - pos.m_nRail / 2;
            game->GetRailMatrix(&at, far, 0, 0, 0);
            ASSERT_TRUE(Near(at.GetTranslation(), map->GetRail(far)->GetPoint(0, 0), 1e-3f)) << "rail " << far;

            if (steps % kDrawEvery == 0) {
                scene->BeginRegister(1);
                pool->Render();
                scene->EndRegister();
                scene->Draw(0);
                const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(scene);
                ASSERT_NE(frame, nullptr);
                ASSERT_NE(frame->FindPass(0), nullptr);
                EXPECT_EQ(s32(frame->FindPass(0)->items.size()), sections);
                EXPECT_EQ(frame->FindPass(3) ? s32(frame->FindPass(3)->items.size()) : 0, pieces);
            }

            cRailPos next;
            Vector3D ahead;
            f32 bank = 0.0f;
            game->MoveRailPosForward(point, pos.m_nRail, pos.m_nLanePoint, kStep, &next, &ahead, &bank);
            if (ahead == point) break;
            pos = next;
            point = ahead;
            lastRail = std::max(lastRail, pos.m_nRail);
        }
        EXPECT_EQ(lastRail, map->m_nRailCount - 1) << "the camera ran the whole course";
        EXPECT_GT(steps, map->m_nRailCount * 20);
    }
};

TEST_P(SampleCourseSessionTest, TheCourseBuildsStreamsAndStandsItsTrains) {
    const s32 map = GetParam();
    CCoursePackApp app;
    ASSERT_TRUE(app.Start(VANT_BIN_DIR));
    const s32 trains = TrainsOfMap(map);
    cCourseRun run(&app, map, trains, nullptr);
    cVant_Game* game = run.Game();
    CResourceManager* loader = app.GetResourceManager();
    // (That nothing is built while the loader is busy is shown with a held loader in
    // CourseBuildTest: here the loader may finish before the first update on a loaded machine,
    // and then the build in that update may ask for more and leave it busy again.)
    while (loader->IsBusy()) Sleep(1);
    ASSERT_TRUE(run.UpdateSession()) << "built on the first idle frame";

    cMapData* course = run.Manager()->GetMapData();
    ASSERT_EQ(game->GetTrainCount(), trains);
    for (s32 i = 0; i < trains; ++i) {
        const cStartPosData* start = course->GetStartPos(i);
        EXPECT_TRUE(Near(game->GetTrain(i)->GetPosition(), game->GetRailPoint(start->m_Pos, 0, 0))) << "train " << i;
    }
    ExpectLanesEndWhereTheirLinksGoOn(course);
    // The sky layers' objects, with their bones lifted by the layer's values.
    EXPECT_TRUE(run.Manager()->IsObjectsFollowCamera());
    for (s32 l = 0; l < course->m_nSkyLayerCount; ++l) {
        const cSkyLayerData* layer = course->GetSkyLayer(l);
        cGameObj* sky = run.Manager()->GetGameObjMgr()->GetObject(run.Manager()->GetSkyDoom()->GetValue(0, l));
        EXPECT_TRUE(sky->IsAnime(layer->m_nAnime, layer->m_nPattern));
        ASSERT_EQ(sky->m_nBoneTweenCount, layer->m_nValueCount);
        for (s32 j = 0; j < layer->m_nValueCount; ++j) EXPECT_EQ(sky->GetBoneTween(j)->GetY(), layer->m_pValues[j]);
    }
    // The title's demo course repeats one turning, climbing stretch on a single track.
    if (map != 1) ExpectLayoutHasWhatARaceNeeds(course);
    RunAlongLaneZero(run);
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleCourseSessionTest, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<s32>& info) { return "Map" + std::to_string(info.param); });

}  // namespace
