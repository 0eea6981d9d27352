// The course map file as the game manager reads it: a file written byte by byte as the format
// lays it out lands field by field in the course records; the version's base-rail field, the
// conditional fields, the signed counts and the limits of the records behave as the format
// says; every malformed file stops with the game's fatal assertion, also when cut at any byte.
#include <gtest/gtest.h>

#include <functional>

#include "CourseBytes.h"
#include "CourseFixture.h"
#include "file/MemoryReader.h"
#include "vant/cSkyDoom.h"

namespace {

// The settings a fixture varies; the defaults give a course that reads.
struct RichOptions {
    // "0101" is read as version 101 and "0100" as version 1; Rich writes the base-rail fields only
    // for the former.
    std::string version = "0101";
    std::string modelName = "Rail_A.smf";
    // The count byte and the number of pairs that follow are set apart, here and for lanes and
    // objects, so a case can write a count that brings no entries, such as 17 decorations with no
    // pairs.
    std::uint8_t decorations = 2;
    int decorPairs = 2;
    std::string music = "Course.ogg";
    int skyLayers = 1;
    std::uint8_t skyValues = 3;
    std::int16_t railCount = 2;
    std::uint8_t laneByte = 2;  // rail 1
    int laneLinks = 2;
    std::uint8_t objectByte = 2;  // rail 0
    int objects = 2;
};

// Rail 0 placed freely (rotation triple), rail 1 after it (no triple) and, in version 101,
// relative to rail 0 (base rail and offset block).
std::vector<std::uint8_t> Rich(const RichOptions& o = {}) {
    // In version 101 each rail record starts with a base-rail index, and an index of 0 or more is
    // followed by two offset triples. Without the flag both are left out.
    const bool v101 = o.version == "0101";
    CourseBytes b;
    b.Header(o.version);
    // Three models, and only the first has decoration pairs by default: (0, 1) and (1, 2). The
    // hidden-mesh byte 0xFF of the other two is a signed -1.
    b.U8(3).Model(o.modelName, 8, 1, o.decorations, o.decorPairs).Model("Pole.smf", 0, 0xFF, 0, 0).Model("Wall.smf", 8, 0xFF, 0, 0);
    b.Music(o.music, 1.5f, 3.25f);
    b.Str("STD");
    b.U8(std::uint8_t(o.skyLayers));
    for (int i = 0; i < o.skyLayers; ++i) {
        // Animation 1, pattern 2, then the value count and the values 10, 20, 30 and so on, so
        // value j is 10 * (j + 1) and a check can tell from the number which slot it reads.
        b.U8(1).U8(2).U8(o.skyValues);
        for (int j = 0; j < o.skyValues; ++j) b.F32(10.0f * float(j + 1));
    }
    // Two starts, each as rail, lane point, flag and speed: (1, 100) with flag 1 at 90, then (0,
    // 3) with flag 0 at 0.
    b.U8(2).S16(1).S16(100).U8(1).F32(90.0f).S16(0).S16(3).U8(0).F32(0.0f);
    b.S16(o.railCount);
    if (o.railCount > 0) {
        // rail 0
        if (v101) b.S16(-1);
        // Position, bend, model 0 and predecessor -1. Because there is no predecessor the rotation
        // triple (4, 5, 6) follows; the reader would take the pole byte and what comes after for
        // it if it were left out.
        b.Vec(1, 2, 3).Vec(0, 10, 2).U8(0).S16(-1).Vec(4, 5, 6);
        // Pole model 1, line model -1, then the two spare models, each with its triple, and last
        // the companion model 2.
        b.U8(1).U8(0xFF).U8(0xFF).Vec(0, 0, 0).U8(0xFF).Vec(0, 0, 0).U8(2);
        b.F32(1.0f).U32(0x20);
        // One lane whose link goes on to rail 1, point 0, and has nothing before it (-1, -1).
        b.U8(1).S16(1).S16(0).S16(-1).S16(-1);
        b.U8(o.objectByte);
        for (int j = 0; j < o.objects; ++j) {
            // An object is a code byte, a 16-bit bone, an animation byte and a pattern byte. The
            // first is code 2 on bone 0; those after it are code 0 on bone 4, with 0xFF as pattern
            // -1.
            if (j == 0) b.U8(2).U16(0).U8(3).U8(0);
            else b.U8(0).U16(4).U8(1).U8(0xFF);
        }
        // rail 1
        if (v101) b.S16(0).Vec(7, 8, 9).Vec(10, 11, 12);
        // The predecessor is rail 0, so no rotation triple is written and the pole byte comes
        // next.
        b.Vec(0, 0, 0).Vec(0, 0, 0).U8(0).S16(0);
        b.U8(0xFF).U8(0xFF).U8(0xFF).Vec(0, 0, 0).U8(0xFF).Vec(0, 0, 0).U8(0xFF);
        b.F32(1.25f).U32(0x4100);
        b.U8(o.laneByte);
        // Each lane has no next segment and comes from point 7 of rail 0.
        for (int j = 0; j < o.laneLinks; ++j) b.S16(-1).S16(-1).S16(0).S16(7);
        b.U8(0);
    }
    // One station: name, type 2, rail 1, position and rotation. The length byte counts the bytes
    // of the name, not its characters.
    b.U8(1).Str("みなと").U8(2).S16(1).Vec(1, 0, 0).Vec(0, 90, 0);
    // One camera path with its anchor (1, 1, 1) and two points, each a position, a duration and an
    // easing byte.
    b.U8(1).Vec(1, 1, 1).U8(2).Vec(2, 2, 2).F32(60.0f).U8(3).Vec(3, 3, 3).F32(30.0f).U8(0);
    // The train byte 0xFE is a signed -2. The mode 4 and eight floats, 1 to 8, close the trigger.
    b.U8(1).S16(0).Vec(5, 0, 0).Vec(0, 0, 0).U8(0xFE).U8(4);
    for (int j = 1; j <= 8; ++j) b.F32(float(j));
    b.U8(1).S16(5).U8(3).S16(1).Vec(1, 2, 3).Vec(4, 5, 6).Vec(7, 8, 9);
    return b.Bytes();
}

Engine::Math::Vector3D V(float x, float y, float z) { return {x, y, z}; }

class CourseReaderTest : public CourseFixture {
protected:
    // Valid only while the manager holds a course record: GetMapData returns null once
    // ReleaseCourseData has run, and this dereferences it unchecked.
    cMapData& Map() { return *m_pManager->GetMapData(); }
};

TEST_F(CourseReaderTest, EveryFieldLandsWhereTheRecordsKeepIt) {
    // An assertion and not an expectation, since everything below reads records that a failed load
    // would leave unfilled.
    ASSERT_EQ(LoadFails(Rich()), "");
    cMapData& map = Map();
    EXPECT_EQ(map.m_nVersion, 101);

    ASSERT_EQ(map.m_nModelCount, 3);
    EXPECT_STREQ(map.GetModel(0)->m_szName, "Rail_A.smf");
    EXPECT_EQ(map.GetModel(0)->m_nJointCount, 8);
    EXPECT_EQ(map.GetModel(0)->m_nHiddenMesh, 1);
    EXPECT_EQ(map.GetModel(1)->m_nHiddenMesh, -1);  // 0xFF widened with its sign
    EXPECT_NE(map.GetModel(2)->m_pModel, nullptr);
    // One request per model entry, in the order of the table.
    EXPECT_EQ(m_Models.loaded, (std::vector<std::string>{"Rail_A.smf", "Pole.smf", "Wall.smf"}));
    ASSERT_EQ(map.GetDecor(0)->m_nCount, 2);
    EXPECT_EQ(map.GetDecor(0)->Get(1), ANIME_POS(1, 2));
    EXPECT_EQ(map.GetDecor(1)->m_nCount, 0);

    EXPECT_STREQ(map.m_pBgmName, "Course.ogg");
    EXPECT_STREQ(map.m_pSubName, "");
    EXPECT_STREQ(map.m_pCarSuffix, "STD");
    // The two music times of the file end up as the starts of two stream blocks: 1.5 for the intro
    // in block 0, and 3.25 for the part in block 1, whose loop count is -1. Both ends are -1,
    // which the file does not store.
    const cStreamBlock* blocks = m_pManager->GetBgmBlocks();
    EXPECT_EQ(blocks[0].m_nLoop, 1);
    EXPECT_EQ(blocks[0].m_fStart, 1.5f);
    EXPECT_EQ(blocks[0].m_fEnd, -1.0f);
    EXPECT_EQ(blocks[1].m_nLoop, -1);
    EXPECT_EQ(blocks[1].m_fStart, 3.25f);
    EXPECT_EQ(blocks[1].m_fEnd, -1.0f);

    ASSERT_EQ(map.m_nSkyLayerCount, 1);
    EXPECT_EQ(map.GetSkyLayer(0)->m_nAnime, 1);
    EXPECT_EQ(map.GetSkyLayer(0)->m_nPattern, 2);
    ASSERT_EQ(map.GetSkyLayer(0)->m_nValueCount, 3);
    EXPECT_EQ(map.GetSkyLayer(0)->m_pValues[2], 30.0f);
    EXPECT_EQ(m_pManager->GetSkyDoom()->GetLayerCount(), 1);

    ASSERT_EQ(map.m_nStartCount, 2);
    EXPECT_EQ(map.GetStartPos(0)->m_Pos, cRailPos(1, 100));
    EXPECT_EQ(map.GetStartPos(0)->m_fSpeed, 90.0f);
    EXPECT_EQ(map.GetStartPos(1)->m_nFlag, 0);

    ASSERT_EQ(map.m_nRailCount, 2);
    // The rail count is kept in two fields, and both have to agree.
    EXPECT_EQ(map.m_nRailCount16, 2);
    const cRailData* r0 = map.GetRail(0);
    EXPECT_EQ(r0->m_nBaseRail, -1);
    EXPECT_EQ(r0->m_pOffset, nullptr);
    EXPECT_EQ(r0->m_vPosition, V(1, 2, 3));
    EXPECT_EQ(r0->m_vBend, V(0, 10, 2));
    EXPECT_EQ(r0->m_vRotation, V(4, 5, 6));
    EXPECT_EQ(r0->m_nPoleModel, 1);
    EXPECT_EQ(r0->m_nLineModel, -1);
    EXPECT_EQ(r0->m_nCompanionModel, 2);
    EXPECT_EQ(r0->m_nFlags, 0x20u);
    ASSERT_EQ(r0->m_nLaneCount, 1);
    EXPECT_EQ(r0->GetLink(0).m_nNextRail, 1);
    EXPECT_EQ(r0->GetLink(0).m_nPrevRail, -1);
    ASSERT_EQ(r0->m_nObjectCount, 2);
    EXPECT_EQ(r0->GetObject(0).m_nCode, 2);
    EXPECT_EQ(r0->GetObject(0).m_nAnime, 3);
    EXPECT_EQ(r0->GetObject(1).m_nBone, 4);
    EXPECT_EQ(r0->GetObject(1).m_nPattern, -1);

    const cRailData* r1 = map.GetRail(1);
    EXPECT_EQ(r1->m_nPrevRail, 0);
    EXPECT_EQ(r1->m_vRotation, V(0, 0, 0));  // no triple after a predecessor
    EXPECT_EQ(r1->m_nBaseRail, 0);
    ASSERT_NE(r1->m_pOffset, nullptr);
    EXPECT_EQ(r1->m_pOffset->m_vOffset, V(7, 8, 9));
    EXPECT_EQ(r1->m_pOffset->m_vRotation, V(10, 11, 12));
    EXPECT_EQ(r1->m_fLengthScale, 1.25f);
    EXPECT_EQ(r1->m_nFlags, 0x4100u);
    ASSERT_EQ(r1->m_nLaneCount, 2);
    // Link 1 is the second lane; its last number, 7, shows that the four values of a link were
    // taken in order.
    EXPECT_EQ(r1->GetLink(1).m_nPrevPoint, 7);
    EXPECT_EQ(r1->m_nObjectCount, 0);

    ASSERT_EQ(map.m_nStationCount, 1);
    EXPECT_STREQ(map.GetStation(0)->m_pName, "みなと");
    EXPECT_EQ(map.GetStation(0)->m_nType, 2);
    EXPECT_EQ(map.GetStation(0)->m_vRotation, V(0, 90, 0));

    ASSERT_EQ(map.m_nCameraPathCount, 1);
    const cCameraPathData* path = map.GetCameraPath(0);
    EXPECT_EQ(path->m_vPosition, V(1, 1, 1));
    ASSERT_EQ(path->m_nPointCount, 2);
    EXPECT_EQ(path->GetPoint(0).m_fDuration, 60.0f);
    EXPECT_EQ(path->GetPoint(0).m_nEasing, 3);
    EXPECT_EQ(path->GetPoint(1).m_vPosition, V(3, 3, 3));

    ASSERT_EQ(map.m_nTriggerCount, 1);
    EXPECT_EQ(map.GetTrigger(0)->m_nTrain, -2);
    EXPECT_EQ(map.GetTrigger(0)->m_nMode, 4);
    EXPECT_EQ(map.GetTrigger(0)->m_fParams[7], 8.0f);

    ASSERT_EQ(map.m_nCheckPointCount, 1);
    const cChkPointData* check = map.GetCheckPoint(0);
    EXPECT_EQ(check->m_nComic, 5);
    EXPECT_EQ(check->m_nType, 3);
    EXPECT_EQ(check->m_nRail, 1);
    EXPECT_EQ(check->m_vPosition, V(1, 2, 3));
    EXPECT_EQ(check->m_vRotation, V(4, 5, 6));  // the file's second triple
    EXPECT_EQ(check->m_vSize, V(7, 8, 9));      // and its third
}

// One row of the table below. The bytes come from a function, so each file is built when its row
// runs; `check` may be empty and is used only for files that read.
struct FixtureCase {
    const char* what;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string fatal;  // "" when the file reads
    std::function<void(cVant_Mgr&, cMapData&)> check;
};

TEST_F(CourseReaderTest, FixturesOfTheFormatsCornersReadOrStopAsTheFormatSays) {
    // Turns a change of the options into a function that builds the file: it starts from the
    // defaults, applies the change and calls Rich, so each row names only what differs from a
    // course that reads.
    const auto with = [](auto change) {
        return [change] {
            RichOptions o;
            change(o);
            return Rich(o);
        };
    };
    const FixtureCase cases[] = {
        {"version 1 ('0100') has no base-rail field", with([](RichOptions& o) { o.version = "0100"; }), "",
         [](cVant_Mgr&, cMapData& map) {
             EXPECT_EQ(map.m_nVersion, 1);
             EXPECT_EQ(map.GetRail(1)->m_nBaseRail, -1);
             EXPECT_EQ(map.GetRail(1)->m_pOffset, nullptr);
             EXPECT_EQ(map.GetRail(1)->m_fLengthScale, 1.25f);
         }},
        {"a lane count byte of 0x80 means no lanes and no links", with([](RichOptions& o) {
             // As a signed byte 0x80 is -128, so the count is below zero and no link bytes may
             // follow; laneLinks is 0 to match.
             o.laneByte = 0x80;
             o.laneLinks = 0;
         }),
         "",
         [](cVant_Mgr&, cMapData& map) {
             EXPECT_LT(map.GetRail(1)->m_nLaneCount, 0);
             EXPECT_EQ(map.GetRail(1)->m_pLinks, nullptr);
             EXPECT_EQ(map.m_nStationCount, 1);  // the sections after it still line up
         }},
        {"an object count byte of 0xFF means none", with([](RichOptions& o) {
             // 0xFF is -1 as a signed byte, but unlike the lane count it is stored as 0.
             o.objectByte = 0xFF;
             o.objects = 0;
         }),
         "", [](cVant_Mgr&, cMapData& map) { EXPECT_EQ(map.GetRail(0)->m_nObjectCount, 0); }},
        {"a model name of 31 bytes reads", with([](RichOptions& o) { o.modelName = std::string(31, 'm'); }), "",
         [](cVant_Mgr&, cMapData& map) { EXPECT_EQ(std::string(map.GetModel(0)->m_szName), std::string(31, 'm')); }},
        {"a model name of 32 bytes", with([](RichOptions& o) { o.modelName = std::string(32, 'm'); }), "文字数オーバー", {}},
        {"16 decorations read 16 pairs", with([](RichOptions& o) {
             // The highest count whose pairs are read. Entry 15 is the last and holds (15, 16).
             o.decorations = 16;
             o.decorPairs = 16;
         }),
         "",
         [](cVant_Mgr&, cMapData& map) {
             ASSERT_EQ(map.GetDecor(0)->m_nCount, 16);
             EXPECT_EQ(map.GetDecor(0)->Get(15), ANIME_POS(15, 16));
         }},
        {"17 decorations keep the count, no entries, and no pairs are read", with([](RichOptions& o) {
             o.decorations = 17;
             o.decorPairs = 0;
         }),
         "",
         [](cVant_Mgr&, cMapData& map) {
             EXPECT_EQ(map.GetDecor(0)->m_nCount, 17);
             EXPECT_EQ(map.GetDecor(0)->m_pEntries, nullptr);
             // The name of the next model is right only if the reader skipped no bytes for the 17
             // decorations.
             EXPECT_STREQ(map.GetModel(1)->m_szName, "Pole.smf");
         }},
        {"15 sky values read", with([](RichOptions& o) { o.skyValues = 15; }), "",
         [](cVant_Mgr&, cMapData& map) { EXPECT_EQ(map.GetSkyLayer(0)->m_pValues[14], 150.0f); }},
        {"16 sky values", with([](RichOptions& o) { o.skyValues = 16; }), "パラメーターの数が多すぎます", {}},
        {"no sky layers make no sky dome entries", with([](RichOptions& o) { o.skyLayers = 0; }), "",
         [](cVant_Mgr& manager, cMapData& map) {
             EXPECT_EQ(map.m_nSkyLayerCount, 0);
             EXPECT_EQ(map.m_pSkyLayers, nullptr);
             EXPECT_EQ(manager.GetSkyDoom()->GetLayerCount(), 0);
         }},
        {"a wrong signature", [] {
             std::vector<std::uint8_t> bytes = Rich();
             // Spoils the first letter of "VANT_MAP_VER" and leaves the rest of the file as it
             // was.
             bytes[0] = 'X';
             return bytes;
         },
         "古いマップです", {}},
        {"a music name of 64 bytes", with([](RichOptions& o) { o.music = std::string(64, 'a'); }), "文字数オーバー", {}},
        {"a music name of 63 bytes reads", with([](RichOptions& o) { o.music = std::string(63, 'a'); }), "",
         [](cVant_Mgr&, cMapData& map) { EXPECT_EQ(std::string(map.m_pBgmName).size(), 63u); }},
        {"seven lanes", with([](RichOptions& o) {
             // Seven links are written as well, so the count itself is what stops the read and not
             // a shortage of bytes.
             o.laneByte = 7;
             o.laneLinks = 7;
         }),
         "データが異常です", {}},
        {"seventeen objects", with([](RichOptions& o) {
             o.objectByte = 17;
             o.objects = 17;
         }),
         "データが異常です", {}},
        {"a negative rail count", with([](RichOptions& o) { o.railCount = -1; }), "データが異常です", {}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The loader belongs to the fixture and outlives the manager that each row replaces, so
        // its list would grow from row to row.
        m_Models.loaded.clear();
        // Every stop while the file is read names it.
        EXPECT_EQ(LoadFails(c.bytes()), c.fatal.empty() ? "" : c.fatal + " : Vant/Rail011.bin");
        if (c.fatal.empty() && c.check) c.check(*m_pManager, Map());
    }
}

// The header through the file (16 cuts), the sections from memory past it.
TEST_F(CourseReaderTest, AFileCutAtAnyByteStopsWithTheReadError) {
    const std::vector<std::uint8_t> whole = Rich();
    // The twelve letters of the signature and the four digits of the version.
    constexpr std::size_t kHeader = 16;
    for (std::size_t n = 0; n < kHeader; ++n) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        ASSERT_EQ(LoadFails(cut), "ファイルが読み込めませんでした : Vant/Rail011.bin") << "cut at byte " << n;
    }
    // Starts with no section bytes at all and goes up to and including the whole size; that last
    // round is the uncut file and must read without a stop.
    for (std::size_t n = kHeader; n <= whole.size(); ++n) {
        // A new manager for each cut, because the round before may have stopped with its records
        // half filled.
        m_pManager = NewRaceManager(11);
        Engine::MemoryReader* file =
            new Engine::MemoryReader(std::vector<std::uint8_t>(whole.begin() + kHeader, whole.begin() + std::ptrdiff_t(n)));
        std::string fatal;
        try {
            // The header is not in this stream, so the version it would have given is passed in.
            m_pManager->ReadCourseSections(file, 101);
        } catch (const FatalError& e) {
            fatal = e.Message();
        }
        // After the try block, so the reader is released whether the sections were read or a fatal
        // stop was caught.
        file->Release();
        // The message names the file of map 11 although the bytes came from memory, so the name
        // follows from the map number set on the manager.
        ASSERT_EQ(fatal, n < whole.size() ? "ファイルが読み込めませんでした : Vant/Rail011.bin" : "") << "cut at byte " << n;
    }
}

// Map 7 reads "Rail007.bin". Map 8 has no file, and the stop names "Rail008.bin", with the number
// padded to three digits.
TEST_F(CourseReaderTest, TheMapNumberNamesTheFileInTheCourseFolder) {
    PutCourse(7, Rich());
    m_pManager = NewRaceManager(7);
    EXPECT_NO_THROW(m_pManager->LoadCourse());
    m_pManager = NewRaceManager(8);
    try {
        m_pManager->LoadCourse();
        ADD_FAILURE() << "map 8 has no file";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "ファイルが読み込めませんでした : Vant/Rail008.bin");
    }
}

// Two screens still give a layer count of 1: the count is per screen and is not multiplied.
TEST_F(CourseReaderTest, SkyDomeEntriesFollowTheScreenCount) {
    PutCourse(20, Rich());
    m_pManager = NewRaceManager(20, 2);
    m_pManager->LoadCourse();
    cSkyDoom* sky = m_pManager->GetSkyDoom();
    EXPECT_EQ(sky->GetScreenCount(), 2);
    EXPECT_EQ(sky->GetLayerCount(), 1);
}

TEST_F(CourseReaderTest, AModelThatDoesNotLoadIsNamedAtItsFirstUse) {
    // Must be set before the load, since the stub looks at this list each time a model is
    // requested.
    m_Models.missing = {"Wall.smf"};
    ASSERT_EQ(LoadFails(Rich()), "");
    // The load succeeds and leaves the pointer null; the stop comes only when GetModel() on the
    // entry asks for the model.
    EXPECT_EQ(Map().GetModel(2)->m_pModel, nullptr);
    EXPECT_NE(Map().GetModel(0)->GetModel(), nullptr);
    try {
        Map().GetModel(2)->GetModel();
        ADD_FAILURE() << "a missing model was handed out";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "モデルが存在しません : Wall.smf");
    }
}

TEST_F(CourseReaderTest, TeardownReleasesTheModelsAndAFreshBuildCanFollow) {
    ASSERT_EQ(LoadFails(Rich()), "");
    // Creating a course record over one that is still there is fatal, so a rebuild has to release
    // first.
    EXPECT_THROW(m_pManager->CreateCourseData(), FatalError);  // still held
    m_pManager->ReleaseCourseData();
    m_pManager->ReleaseSkyDoom();
    EXPECT_EQ(m_pManager->GetMapData(), nullptr);
    m_pManager->ReleaseCourseData();  // twice: nothing left to free
    // The record and the sky dome are made again before the load, in the same order as
    // NewRaceManager makes them.
    m_pManager->CreateCourseData();
    m_pManager->CreateSkyDoom();
    PutCourse(11, Rich());
    EXPECT_NO_THROW(m_pManager->LoadCourse());
}

TEST_F(CourseReaderTest, ReadingWithoutACourseRecordIsFatal) {
    // The file is there, so the stop below cannot come from a missing map.
    PutCourse(11, Rich());
    // Built directly and not by NewRaceManager, which would have called CreateCourseData.
    cVant_Mgr manager(m_pApp->GetGlobalAccess());
    manager.SetMapNo(11);
    EXPECT_THROW(manager.LoadCourse(), FatalError);
}

}  // namespace
