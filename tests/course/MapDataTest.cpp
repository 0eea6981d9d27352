// The course records themselves: a copied rail owns copies of its arrays, the records refuse a
// second creation of what they hold, and every indexed setter and getter checks its index.
#include <gtest/gtest.h>

#include <functional>

#include "support/FatalCatcher.h"
#include "vant/MapData.h"

namespace {

// Returns the message of the FatalError that `call` throws, or an empty string when it returns
// normally, so a table entry expecting a message fails if its check never fires. The calling test
// holds a ScopedFatalThrow while this runs; exceptions of another type pass through.
std::string MapFatalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

// Builds a two-lane rail with every array filled. The order matters: links must exist before
// SetLink, and CreatePoints makes no store on a rail without lanes.
cRailData FilledRail() {
    cRailData rail;
    rail.m_nBaseRail = 2;
    rail.SetOffset({{1, 2, 3}, {4, 5, 6}});
    rail.CreateLinks(2);
    // The fourth value, 7, is what the copy test reads back as m_nPrevPoint.
    rail.SetLink(1, cRailLink(3, 0, 1, 7));
    rail.CreateObjects(1);
    cRailObjectData object;
    object.m_nCode = 6;
    rail.SetObject(0, &object);
    rail.CreatePoints(9, 5);
    // Point 8 is the last of 9, so GetLastPoint(1) must find this value on lane 1.
    rail.SetPoint(8, 1, {1, 1, 1});
    rail.SetPointsLength(48.0f);
    return rail;
}

TEST(MapDataTest, ACopiedRailOwnsCopiesOfItsArrays) {
    ScopedFatalThrow fatal;
    cRailData original = FilledRail();
    cRailData copy(original);
    cRailData assigned;
    // Gives the target a one-link array of its own, so the assignment has to replace an existing
    // array; GetLink(1) below is in range only if the new one holds two.
    assigned.CreateLinks(1);
    assigned = original;
    for (cRailData* rail : {&copy, &assigned}) {
        EXPECT_NE(rail->m_pLinks, original.m_pLinks);
        EXPECT_NE(rail->m_pObjects, original.m_pObjects);
        EXPECT_NE(rail->m_pOffset, original.m_pOffset);
        EXPECT_NE(rail->m_pPoints, original.m_pPoints);
        EXPECT_EQ(rail->GetLink(1).m_nPrevPoint, 7);
        EXPECT_EQ(rail->GetObject(0).m_nCode, 6);
        EXPECT_EQ(rail->m_pOffset->m_vRotation, Engine::Math::Vector3D(4, 5, 6));
        EXPECT_EQ(rail->GetLastPoint(1), Engine::Math::Vector3D(1, 1, 1));
        EXPECT_EQ(rail->GetLength(), 48.0f);
    }
    // Writing through the copy must leave the original at 7, which a shared link array would not.
    copy.SetLink(1, cRailLink());
    EXPECT_EQ(original.GetLink(1).m_nPrevPoint, 7);
    // Each record frees only its own arrays when it goes (the sanitizer build would see a
    // second free).
}

TEST(MapDataTest, APointStoreHoldsPointsAndLinePointsPerLane) {
    ScopedFatalThrow fatal;
    cRailData rail;
    // Without lanes this call raises nothing and leaves no store, so the later CreatePoints does
    // not count as a second creation.
    rail.CreatePoints(9, 5);
    EXPECT_EQ(rail.m_pPoints, nullptr);  // no lanes: no store
    rail.CreateLinks(2);
    rail.CreatePoints(9, 5);
    ASSERT_NE(rail.m_pPoints, nullptr);
    EXPECT_EQ(rail.m_nLinePointCount, 5);
    // The setters take the point index first and the lane second, while GetPoint and GetLinkPoint
    // take the lane first. Swapping them here would ask for lane 8 of 2.
    rail.SetPoint(8, 1, {1, 2, 3});
    rail.SetLinePoint(4, 1, {4, 5, 6});
    EXPECT_EQ(rail.GetLastPoint(1), Engine::Math::Vector3D(1, 2, 3));
    // Lane 0 was never written, so its point 8 still reads as the default vector; a write landing
    // in the wrong lane would show here.
    EXPECT_EQ(rail.GetPoint(0, 8), Engine::Math::Vector3D());
    EXPECT_EQ(rail.GetLinkPoint(1, 4), Engine::Math::Vector3D(4, 5, 6));
    rail.ReleasePoints();
    EXPECT_EQ(rail.m_nLinePointCount, 0);
    // A count of zero line points leaves that array null, though the store itself exists.
    rail.CreatePoints(3, 0);  // created again after a release
    EXPECT_EQ(rail.m_pPoints->m_pLinePoints, nullptr);
}

TEST(MapDataTest, SettingARailGivesTheEntryItsOwnLinks) {
    ScopedFatalThrow fatal;
    cMapData map;
    map.CreateRails(2);
    cRailData local;
    // Only the lane count is set, with no links. SetRail creates the entry's links from it, which
    // makes index 1 valid below.
    local.m_nLaneCount = 2;
    local.m_nModel = 3;
    map.SetRail(1, local);
    ASSERT_NE(map.GetRail(1)->m_pLinks, nullptr);
    EXPECT_EQ(map.GetRail(1)->GetLink(1).m_nNextRail, -1);
    EXPECT_EQ(map.GetRail(1)->m_nModel, 3);
    EXPECT_EQ(local.m_pLinks, nullptr);
}

TEST(MapDataTest, IndexesAndSecondCreationsAreChecked) {
    ScopedFatalThrow fatal;
    cMapData map;
    // Small counts make the first bad index equal the count: start 2 of 2, check point 1 of 1. No
    // rails are created, because two cases below rely on their absence.
    map.CreateStartPositions(2);
    map.CreateCheckPoints(1);
    map.CreateModels(1);
    cMapDecorData decor;
    decor.Create(17);
    cRailData rail;
    // The lambdas capture by reference and run later, in table order, on the same `map`, `decor`
    // and `rail`, so a case that changes one of these affects those after it.
    const struct {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"start -1", [&] { map.GetStartPos(-1); }, "データが異常です"},
        {"start 2 of 2", [&] { map.GetStartPos(2); }, "データが異常です"},
        {"start set 2 of 2", [&] { map.SetStartPosition(2, 0, 0, 1, 0.0f); }, "データが異常です"},
        {"check point 1 of 1", [&] { map.GetCheckPoint(1); }, "データが異常です"},
        {"rail without rails", [&] { map.SetRail(0, cRailData()); }, "レールデータがありません"},
        {"models twice", [&] { map.CreateModels(1); }, "既にデータが存在します"},
        {"music twice", [&] {
             map.SetBgmName(1, "a");
             map.SetBgmName(1, "b");
         },
         "既にデータが存在します"},
        {"starts twice", [&] { map.CreateStartPositions(1); }, "既にデータが存在します"},
        {"rail model outside the table", [&] {
             // A separate course keeps `map` without rails for the later GetRail(0) case. Model
             // index 1 is one past a table of one.
             cMapData other;
             other.CreateModels(1);
             other.CreateRails(1);
             cRailData r;
             r.m_nModel = 1;
             other.SetRail(0, r);
             other.GetRailJointCount(0);
         },
         "パラメーターが異常です"},
        {"rail model without joints", [&] {
             cMapData other;
             other.CreateModels(1);
             other.CreateRails(1);
             cRailData r;
             // Index 0 is valid here, but the model never had its joint count set; the message is
             // the same as for an index outside the table.
             r.m_nModel = 0;
             other.SetRail(0, r);
             other.GetRailJointCount(0);
         },
         "パラメーターが異常です"},
        {"rail outside the course", [&] { map.GetRail(0); }, "指定レール位置が異常です"},
        {"decoration of a list of 17", [&] { decor.Set(0, 1, 1); }, "パラメーターが異常です"},
        {"links set without links", [&] { rail.SetLink(0, cRailLink()); }, "データがありません"},
        {"links twice", [&] {
             cRailData r;
             r.CreateLinks(1);
             r.CreateLinks(1);
         },
         "既に実体があります"},
        {"link 1 of 1", [&] {
             cRailData r;
             r.CreateLinks(1);
             r.SetLink(1, cRailLink());
         },
         "データが異常です"},
        {"objects twice", [&] {
             cRailData r;
             r.CreateObjects(1);
             r.CreateObjects(1);
         },
         "既にデータがあります"},
        {"object 1 of 1", [&] {
             cRailData r;
             r.CreateObjects(1);
             cRailObjectData o;
             r.SetObject(1, &o);
         },
         "パラメーターが異常です"},
        {"a missing model at its first use", [&] { map.GetModel(0)->GetModel(); }, "モデルが存在しません : "},
        // The point store and its forwarders.
        {"a point without a store", [&] { rail.GetPoint(0, 0); }, "データがありません"},
        {"a length without a store", [&] { rail.GetLength(); }, "データがありません"},
        {"a store created twice", [&] {
             cRailData r;
             // The link comes first because a rail with no lanes gets no store, and the second
             // CreatePoints would then have nothing to refuse.
             r.CreateLinks(1);
             r.CreatePoints(9, 0);
             r.CreatePoints(9, 0);
         },
         "既に実体があります"},
        {"store arrays created twice", [&] {
             cRailPoints points;
             points.Create(2, 1, 1);
             points.Create(2, 1, 1);
         },
         "実体があります"},
        {"a store without points", [&] {
             cRailPoints points;
             // With zero points, even index 0 is refused, and with the message for bad data, not
             // the one for an index out of range.
             points.Create(0, 1, 0);
             points.GetPoint(0, 0);
         },
         "データが不正です"},
        {"a line point without line points", [&] {
             cRailData r;
             r.CreateLinks(1);
             r.CreatePoints(9, 0);
             r.SetLinePoint(0, 0, {});
         },
         "データが不正です"},
        {"point 9 of 9", [&] {
             cRailData r;
             r.CreateLinks(1);
             r.CreatePoints(9, 5);
             r.GetPoint(0, 9);
         },
         "パラメーターが異常です"},
        {"lane 1 of 1", [&] {
             cRailData r;
             r.CreateLinks(1);
             r.CreatePoints(9, 5);
             r.GetLinkPoint(1, 0);
         },
         "パラメーターが異常です"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and `what` names the one that
    // failed.
    for (const auto& c : cases) {
        EXPECT_EQ(MapFatalOf(c.call), c.message) << c.what;
    }
}

}  // namespace
