// The rail-section pool: the draw-slot list, which rails the streaming keeps by the fast
// distance of their ends, a full list, the pieces hung on a section, and the objects a section
// places in view 0: once per stay in range, again only where they are gone, never in view 1.
#include <gtest/gtest.h>

#include <functional>

#include "Core/cGameObjMgr.h"
#include "Engine/Headless.h"
#include "SessionFixture.h"
#include "Tween.h"
#include "vant/cBoneObjMgr.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// The values are positions in the model table the constructor passes to MakeCourse, so both must
// keep the same order. The table has six models, 0 to 5, which makes 6 the first index outside it.
enum : s32 { kRail, kPole, kWire, kWall, kPlatform, kBareRail };

class RailPoolTest : public SessionFixture {
protected:
    // The "rail" model carries the decoration ANIME_POS(2, 0). A section in view 0 therefore
    // places one object more than its rail lists, and the tests' object counts include it.
    RailPoolTest() {
        RailModelSpec spec;
        spec.lanes = 2;
        MakeCourse({{"rail", RailModel(spec), 8, 1, {ANIME_POS(2, 0)}},
                    {"pole", PieceModel(true), 0, -1, {}},
                    {"wire", PieceModel(), 0, -1, {}},
                    {"wall", JointedModel(8), 8, -1, {}},
                    {"platform", PieceModel(), 0, -1, {}},
                    {"bare", RailModel(spec), 8, 1, {ANIME_POS(-1, -1)}}},
                   200);
    }
    // Rail i (two lanes, wires and a gantry) with its start and end where given.
    cRailData* PutRail(s32 i, const Vector3D& start, const Vector3D& end, s32 model = kRail) {
        // Links of -1 join no other rail, so each rail stands alone and its place comes from the
        // two matrices below.
        cRailData* rail = SetRail(i, model, 2, {{-1, -1, -1, -1}, {-1, -1, -1, -1}});
        rail->m_nPoleModel = kPole;
        rail->m_nLineModel = kWire;
        // The ends are set by hand and need not agree with the model's length. A test can put one
        // end in range and the other thousands of units away.
        rail->m_mtxStart = Matrix::GetTranslation(start.x, start.y, start.z);
        rail->m_mtxEnd = Matrix::GetTranslation(end.x, end.y, end.z);
        return rail;
    }
    void PutObjects(cRailData* rail, const std::vector<cRailObjectData>& objects) {
        // The list is sized before it is filled. The count goes through an s8, so a test can hang
        // at most 127 objects on a rail.
        rail->CreateObjects(s8(objects.size()));
        for (std::size_t j = 0; j < objects.size(); ++j) rail->SetObject(s32(j), &objects[j]);
    }
    // The view decides whether sections place game objects: 0 does, 1 does not. Set up the rails
    // before streaming the pool, since it works on the map's own rail table.
    std::unique_ptr<cBoneObjMgr> NewPool(u8 view = 0) {
        auto pool = std::make_unique<cBoneObjMgr>();
        pool->Init(m_pScene3D, 128, view, Objects(), Map()->m_pModels, Map()->m_nModelCount, Map()->m_pDecors,
                   Map()->m_pRails);
        return pool;
    }
    cGameObjMgr* Objects() { return m_pManager->GetGameObjMgr(); }
    // Empty slots hold -1 and are skipped. The result is in slot order, not rail order: slots {-1,
    // 9, -1} give {9}, and {5, 9, 6} stays 5, 9, 6.
    static std::vector<s16> Shown(cBoneObjMgr& pool) {
        std::vector<s16> rails;
        for (s32 i = 0; i < pool.GetDrawList()->m_nCount; ++i) {
            if (pool.GetDrawList()->m_pSlots[i] >= 0) rails.push_back(pool.GetDrawList()->m_pSlots[i]);
        }
        return rails;
    }
};

// The fields are stored unchecked so that tests can build invalid records too. Their meaning
// depends on the code and pattern: with code 0 and pattern -1, the anime field holds a course
// model index.
cRailObjectData Object(u8 code, u16 bone, s8 anime, s8 pattern) {
    cRailObjectData o;
    o.m_nCode = code;
    o.m_nBone = bone;
    o.m_nAnime = anime;
    o.m_nPattern = pattern;
    return o;
}

// The steps run on one list, so each row starts from the slots of the row before. A new rail takes
// the first empty slot: once 7 has left {7, 9, -1}, adding 5 gives {5, 9, -1}. Adding a rail
// already held succeeds without a change, and adding to a full list fails without one.
TEST(BoneDrawListTest, SlotsHoldRailsAndReportEveryChange) {
    cBoneDrawList list;
    list.Create(3);
    EXPECT_TRUE(list.m_bChanged);
    struct Step {
        const char* op;
        s32 rail;
        bool result;
        bool changed;
        std::vector<s16> slots;
    } steps[] = {
        {"insert", 7, true, true, {7, -1, -1}},    {"add", 7, true, false, {7, -1, -1}},
        {"add", 9, true, true, {7, 9, -1}},        {"remove", 7, false, true, {-1, 9, -1}},
        {"remove", 5, false, false, {-1, 9, -1}},  {"add", 5, true, true, {5, 9, -1}},
        {"insert", 6, true, true, {5, 9, 6}},      {"add", 8, false, false, {5, 9, 6}},
        {"contains", 9, true, false, {5, 9, 6}},   {"contains", 8, false, false, {5, 9, 6}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.rail));
        // Cleared before each step, so that the flag tells only what this one operation did.
        list.m_bChanged = false;
        // Remove gives no result to compare, so its rows expect this initial false whether or not
        // the rail was held.
        bool result = false;
        if (std::string(s.op) == "insert") result = list.Insert(s.rail);
        if (std::string(s.op) == "add") result = list.Add(s.rail);
        if (std::string(s.op) == "remove") list.Remove(s.rail);
        if (std::string(s.op) == "contains") result = list.Contains(s.rail);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(list.m_bChanged, s.changed);
        EXPECT_EQ(std::vector<s16>(list.m_pSlots, list.m_pSlots + 3), s.slots);
    }
    // While this object lives, a fatal stop arrives as a FatalError exception that the test can
    // catch.
    ScopedFatalThrow fatal;
    EXPECT_THROW(list.Create(3), FatalError) << "a list made twice";
}

TEST_F(RailPoolTest, ARailIsShownWhileAnEndIsWithin612ByTheFastDistance) {
    // FastSqrt (364544) is exactly 612: (512, 0, 320) from the camera.
    const Vector3D far(5000, 0, 0);
    // The fast root reads high here, so the real reach is shorter than 612. A true distance of 605
    // gives 613.45 and is refused, while the border case of rail 2 is truly about 603.8 away.
    PutRail(0, {600, 0, 0}, far);              // 607.56: shown
    PutRail(1, {605, 0, 0}, {0, 605, 0});      // 613.45 both: not
    PutRail(2, far, {512, 0, 320});            // 612 exactly: shown
    PutRail(3, {512, 0, 321}, far);            // just beyond
    // Rail 2 tests that the limit itself is included. That holds only if the fast root gives
    // exactly 612 here, so the test stops at once if it does not.
    ASSERT_EQ(FastSqrt(364544.0f), 612.0f);
    auto pool = NewPool(1);
    EXPECT_TRUE(pool->StreamRails(4, {0, 0, 0}));
    EXPECT_EQ(Shown(*pool), (std::vector<s16>{0, 2}));
    EXPECT_NE(pool->FindByRail(2), nullptr);
    EXPECT_EQ(pool->FindByRail(1), nullptr);

    // The camera moves on: rail 0 leaves, its section is free for the next rail that comes.
    cBoneObj* section = pool->FindByRail(0);
    EXPECT_TRUE(pool->StreamRails(4, {0, 0, 700}));
    EXPECT_TRUE(section->IsFree());
    // The rail index alone does not show that a section is on display. Ask IsFree first, because a
    // freed section still answers with its last rail.
    EXPECT_EQ(section->GetRailIndex(), 0) << "a free section keeps what it showed";
}

TEST_F(RailPoolTest, The129thRailInRangeFillsTheList) {
    // The last rail runs from z 128 to 176, so all 129 are well within range and only the list's
    // capacity can keep one out.
    for (s32 i = 0; i < 129; ++i) PutRail(i, {0, 0, f32(i)}, {0, 0, f32(i) + 48});
    auto pool = NewPool(1);
    // A full list makes the call return false, but the 128 rails already taken stay in the list.
    EXPECT_FALSE(pool->StreamRails(129, {0, 0, 0}));
    EXPECT_EQ(Shown(*pool).size(), 128u);
    EXPECT_FALSE(pool->GetDrawList()->Contains(128));
    // Here 128 is a section index, one past the last valid 127. In the line above it is a rail
    // number.
    EXPECT_EQ(FatalOf([&] { pool->GetObj(128); }), "エラー");
}

TEST_F(RailPoolTest, SectionsHangWiresGantriesAndACompanion) {
    cRailData* rail = PutRail(0, {0, 0, 0}, {0, 0, 48});
    rail->m_vRotation = {0, 0, 10};  // banked: the gantries stay level all the same
    rail->m_nCompanionModel = kWall;
    auto pool = NewPool(1);
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 0}));
    cBoneObj* section = pool->FindByRail(0);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->GetSpanCount(), 4);
    // The pieces are numbered wires first, then gantries, then the companion: 0 to 7, 8 to 11, and
    // 12. Record 5 is lane 1, span 1 (1 × 4 + 1), and record 9 is gantry 1 (8 + 1).
    ASSERT_EQ(section->GetSubActorCount(), 13) << "8 wires, 4 gantries, the wall";
    Engine::ISceneActor* actor = section->GetActor();
    // Wire l × 4 + p from "L<l*100+p>" to the next line bone.
    EXPECT_TRUE(Near(section->GetSubActorRecord(5)->m_vFrom, BonePosition(actor, "L101")));
    EXPECT_TRUE(Near(section->GetSubActorRecord(5)->m_vTo, BonePosition(actor, "L102")));
    // Gantry p from J(2p) toward J(2p + 2), level.
    const cBoneSubActor* gantry = section->GetSubActorRecord(9);
    EXPECT_TRUE(Near(gantry->m_vFrom, BonePosition(actor, "J02")));
    EXPECT_EQ(gantry->m_vTo.y, gantry->m_vFrom.y);
    EXPECT_EQ(gantry->m_nFlags, cBoneSubActor::kFlagLevel);
    const cBoneSubActor* wall = section->GetSubActorRecord(12);
    EXPECT_EQ(wall->m_nFlags, cBoneSubActor::kFlagLevel | cBoneSubActor::kFlagJointed | cBoneSubActor::kFlagCaptured);
    EXPECT_EQ(wall->m_nJointCount, 8);
    // The wall follows the yaw only: its chain stays level beside the banked track.
    EXPECT_NEAR(BonePosition(wall->m_pActor, "J07").y, 0.0f, 1e-4f);

    // Sections in pass 0, pieces in pass 3.
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    // Render only registers the section and its pieces, so it must stand between BeginRegister and
    // EndRegister. The frame examined below is the one Draw leaves behind.
    scene->BeginRegister(1);
    pool->Render();
    scene->EndRegister();
    scene->Draw(0);
    const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(scene);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->FindPass(0), nullptr);
    ASSERT_NE(frame->FindPass(3), nullptr);
    EXPECT_EQ(frame->FindPass(0)->items.size(), 1u);
    EXPECT_EQ(frame->FindPass(3)->items.size(), 13u);
}

TEST_F(RailPoolTest, ASectionPlacesItsObjectsOnceAndAgainOnlyWhereTheyAreGone) {
    cRailData* rail = PutRail(0, {0, 0, 0}, {0, 0, 48});
    // The hundreds of a code select the group and the rest the kind, so 100 is group 1, kind 0.
    // The four entries cover a gantry bone, a rail bone, a joint and a model object.
    PutObjects(rail, {Object(2, 0, 3, 0),                  // a signal on the gantry's "N00"
                      Object(6, 104, 3, 1),                // a marker on "R104"
                      Object(100, 2, 3, 0),                // kind 0 of group 1, at "J02"
                      Object(0, 0, kPlatform, -1)});       // a model object: the platform
    auto pool = NewPool(0);
    cGameObjMgr* objects = Objects();
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 0}));
    ASSERT_EQ(objects->CountUsed(), 5) << "the decoration and four objects";
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 10}));
    EXPECT_EQ(objects->CountUsed(), 5) << "a section already shown is not dressed again";

    // Which object is which: the decoration first, then the rail's objects in order.
    cBoneObj* section = pool->FindByRail(0);
    // The object manager was empty, so indexes follow the order of placing: 0 is the decoration
    // and 1 to 4 are the rail's list.
    EXPECT_TRUE(Near(objects->GetObject(0)->m_Matrix.GetTranslation(), BonePosition(section->GetActor(), "N00")));
    EXPECT_TRUE(Near(objects->GetObject(2)->m_Matrix.GetTranslation(), BonePosition(section->GetActor(), "R104")));
    EXPECT_EQ(objects->GetObject(3)->GetAnimeData(), objects->GetAnimeData(1)) << "code 100: data slot 1";
    EXPECT_EQ(objects->GetObject(2)->GetAnimeData(), objects->GetAnimeData(0));
    EXPECT_TRUE(objects->GetObject(4)->IsAnime(0, 0));
    EXPECT_NE(objects->GetObject(4)->GetActor(0), nullptr) << "the platform's own actor";

    // Each round takes the section out of range and back. If every return placed the set again,
    // ten rounds would leave 55 objects instead of 5.
    for (s32 pass = 0; pass < 10; ++pass) {
        ASSERT_TRUE(pool->StreamRails(1, {0, 0, 5000}));
        ASSERT_TRUE(pool->StreamRails(1, {0, 0, 0}));
    }
    EXPECT_EQ(objects->CountUsed(), 5) << "the objects outlive their section and are not placed twice";

    // The decoration's object ends and its index goes to someone else: the section places its
    // own again when it comes back.
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 5000}));
    objects->Stop(0);
    // The new object gets the freed index 0. An index in use is therefore no proof that the
    // section's own object is still there.
    EXPECT_EQ(objects->Spawn(0, 2, 1, {}), 0);
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 0}));
    // Four objects survived, one is the stranger at index 0, and one is the decoration placed anew
    // at index 5. The other four are not repeated.
    EXPECT_EQ(objects->CountUsed(), 6);
    EXPECT_TRUE(objects->GetObject(5)->IsAnime(2, 0));
}

TEST_F(RailPoolTest, ASecondViewPlacesNoObjects) {
    PutObjects(PutRail(0, {0, 0, 0}, {0, 0, 48}), {Object(6, 0, 3, 1)});
    auto pool = NewPool(1);
    ASSERT_TRUE(pool->StreamRails(1, {0, 0, 0}));
    // Zero means that the model's own decoration is held back as well, not just the marker in the
    // rail's list.
    EXPECT_EQ(Objects()->CountUsed(), 0);
    EXPECT_EQ(pool->FindByRail(0)->GetSubActorCount(), 12) << "its pieces hang all the same";
}

TEST_F(RailPoolTest, BadCourseDataStopsWithItsMessage) {
    // Each case spoils one thing on an otherwise valid rail. Code 200 is negative because it reads
    // as -56 in a signed byte, and companion 6 is the first index past the six models.
    struct Case {
        const char* what;
        std::function<void(cRailData*)> spoil;
        std::string message;
    } cases[] = {
        {"code 105 (kind 5)", [this](cRailData* r) { PutObjects(r, {Object(105, 0, 3, 0)}); }, "作り込み中"},
        {"code 200 reads as a negative kind", [this](cRailData* r) { PutObjects(r, {Object(200, 0, 3, 0)}); },
         "作り込み中"},
        {"kind 2 without a gantry", [this](cRailData* r) {
             // The gantry model is taken away before the object is listed, because kind 2 hangs on
             // a gantry bone.
             r->m_nPoleModel = -1;
             PutObjects(r, {Object(2, 0, 3, 0)});
         }, "架線柱がありません"},
        {"kind 1 on a missing bone", [this](cRailData* r) { PutObjects(r, {Object(1, 7, 3, 0)}); },
         "NULLが見つかりませんでした"},
        {"kind 0 on a missing joint", [this](cRailData* r) { PutObjects(r, {Object(0, 40, 3, 0)}); },
         "ボーンが見つかりませんでした"},
        {"a model object of no course model", [this](cRailData* r) { PutObjects(r, {Object(0, 0, 99, -1)}); },
         "パラメーターが異常です"},
        {"a main model outside the table", [](cRailData* r) { r->m_nModel = 99; }, "パラメーターが異常です"},
        {"a wire model outside the table", [](cRailData* r) { r->m_nLineModel = 50; }, "パラメーターが異常です"},
        {"a companion outside the table", [](cRailData* r) { r->m_nCompanionModel = 6; }, "パラメーターが異常です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(PutRail(0, {0, 0, 0}, {0, 0, 48}));
        auto pool = NewPool(0);
        // Making the pool lies outside FatalOf: bad data must not stop it there, only when
        // streaming builds the section.
        EXPECT_EQ(FatalOf([&] { pool->StreamRails(1, {0, 0, 0}); }), c.message);
        // All cases share one object manager and rail 0. Both are cleared here so that nothing
        // placed before a stop reaches the next case.
        Objects()->ResetObjects();
        Map()->GetRail(0)->Release();
    }
}

TEST_F(RailPoolTest, AMissingCourseModelIsNamedAndAJointedCompanionNeedsItsChain) {
    cMapModelData* platform = Map()->GetModel(kPlatform);
    platform->m_nJointCount = 8;  // jointed, but the platform has no "J00"
    PutRail(0, {0, 0, 0}, {0, 0, 48})->m_nCompanionModel = kPlatform;
    auto pool = NewPool(1);
    EXPECT_EQ(FatalOf([&] { pool->StreamRails(1, {0, 0, 0}); }), "モデル内に存在しないインデックスです");

    // Rail 0 is released and set up again, so the second half tests the missing wire model and not
    // the companion.
    Map()->GetRail(0)->Release();
    cMapModelData* wire = Map()->GetModel(kWire);
    wire->m_pModel->Release();
    // The pointer is cleared straight after the release, since a null model is what the check
    // reports and a stale pointer would look like a present one.
    wire->m_pModel = nullptr;
    PutRail(0, {0, 0, 0}, {0, 0, 48});
    auto again = NewPool(1);
    const std::string message = FatalOf([&] { again->StreamRails(1, {0, 0, 0}); });
    // The message is searched in parts because it also carries the model's name, "wire", as given
    // to MakeCourse.
    EXPECT_NE(message.find("モデルが存在しません"), std::string::npos);
    EXPECT_NE(message.find("wire"), std::string::npos);
}

}  // namespace
