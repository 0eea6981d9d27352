// The course writer against the game's reader: a source compiles to a file that the game reads
// into exactly the records the source describes, that decodes to the same course, and whose
// dump compiles back into the same bytes. Every sample source under data/courses, for every map
// it serves, passes the same round trip and the writer's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CourseDump.h"
#include "CourseFile.h"
#include "CourseFixture.h"
#include "CourseSource.h"
#include "vant/cSkyDoom.h"

namespace {

namespace fs = std::filesystem;

// Turns the writer's vector into the engine's, so that the two sides can be compared as one type.
Engine::Math::Vector3D V(const course::Vec3& v) { return {v.x, v.y, v.z}; }

// Every record the game read equals the course the writer was given.
void ExpectSameCourse(const course::Course& c, cVant_Mgr& manager) {
    cMapData& map = *manager.GetMapData();
    EXPECT_EQ(map.m_nVersion, c.version);
    // The counts are asserted before the entries are read: a wrong count ends the comparison here,
    // and the loops below do not index past what the game holds.
    ASSERT_EQ(map.m_nModelCount, c.models.size());
    for (std::size_t i = 0; i < c.models.size(); ++i) {
        // Names the entry in each failure message, as the checks in the loop are the same for
        // every model.
        SCOPED_TRACE("model " + std::to_string(i));
        EXPECT_EQ(std::string(map.GetModel(s32(i))->m_szName), c.models[i].name);
        EXPECT_EQ(map.GetModel(s32(i))->m_nJointCount, c.models[i].joints);
        EXPECT_EQ(map.GetModel(s32(i))->m_nHiddenMesh, c.models[i].hiddenMesh);
        ASSERT_EQ(map.GetDecor(s32(i))->m_nCount, c.models[i].decorations.size());
        for (std::size_t j = 0; j < c.models[i].decorations.size() && j < 16; ++j) {
            EXPECT_EQ(map.GetDecor(s32(i))->Get(s32(j)),
                      ANIME_POS(c.models[i].decorations[j].anime, c.models[i].decorations[j].pattern));
        }
    }
    EXPECT_EQ(std::string(map.m_pBgmName), c.music);
    EXPECT_EQ(std::string(map.m_pSubName), c.subName);
    EXPECT_EQ(std::string(map.m_pCarSuffix), c.carSuffix);
    // The writer's two music times are kept by the game as the starts of stream blocks 0 and 1.
    EXPECT_EQ(manager.GetBgmBlocks()[0].m_fStart, c.introStart);
    EXPECT_EQ(manager.GetBgmBlocks()[1].m_fStart, c.loopStart);
    ASSERT_EQ(map.m_nSkyLayerCount, c.skyLayers.size());
    for (std::size_t i = 0; i < c.skyLayers.size(); ++i) {
        const cSkyLayerData* layer = map.GetSkyLayer(s32(i));
        EXPECT_EQ(layer->m_nAnime, c.skyLayers[i].anime);
        EXPECT_EQ(layer->m_nPattern, c.skyLayers[i].pattern);
        ASSERT_EQ(layer->m_nValueCount, c.skyLayers[i].values.size());
        for (std::size_t j = 0; j < c.skyLayers[i].values.size(); ++j) EXPECT_EQ(layer->m_pValues[j], c.skyLayers[i].values[j]);
    }
    ASSERT_EQ(map.m_nStartCount, c.starts.size());
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        // The lane point joins lane and point in one number, lane * 100 + point, so lane 1 point 2
        // is 102.
        EXPECT_EQ(map.GetStartPos(s32(i))->m_Pos, cRailPos(c.starts[i].rail, c.starts[i].lanePoint));
        EXPECT_EQ(map.GetStartPos(s32(i))->m_fSpeed, c.starts[i].speedKmh);
        EXPECT_EQ(map.GetStartPos(s32(i))->m_nFlag, c.starts[i].flag);
    }
    ASSERT_EQ(map.m_nRailCount, s32(c.rails.size()));
    for (std::size_t i = 0; i < c.rails.size(); ++i) {
        SCOPED_TRACE("rail " + std::to_string(i));
        const course::Rail& r = c.rails[i];
        const cRailData* rail = map.GetRail(s32(i));
        // Files of version 100 and below have no base-rail field, and the game then keeps -1
        // whatever the source says.
        EXPECT_EQ(rail->m_nBaseRail, c.version > 100 ? r.baseRail : -1);
        // The offset block is in the file only after a base rail of 0 or more, so only then is
        // there a record to compare.
        if (c.version > 100 && r.baseRail >= 0) {
            ASSERT_NE(rail->m_pOffset, nullptr);
            EXPECT_EQ(rail->m_pOffset->m_vOffset, V(r.offset));
            EXPECT_EQ(rail->m_pOffset->m_vRotation, V(r.offsetRotation));
        }
        EXPECT_EQ(rail->m_vPosition, V(r.position));
        EXPECT_EQ(rail->m_vBend, V(r.bend));
        EXPECT_EQ(rail->m_nModel, r.model);
        EXPECT_EQ(rail->m_nPrevRail, r.prevRail);
        // The file holds a rotation only for a rail without a predecessor. For a rail that follows
        // another the game must hold zeros, even if the course carries a rotation for it.
        EXPECT_EQ(rail->m_vRotation, r.prevRail < 0 ? V(r.rotation) : Engine::Math::Vector3D());
        EXPECT_EQ(rail->m_nPoleModel, r.pole);
        EXPECT_EQ(rail->m_nLineModel, r.line);
        EXPECT_EQ(rail->m_nCompanionModel, r.companion);
        EXPECT_EQ(rail->m_nSpareModel1, r.spareModel1);
        EXPECT_EQ(rail->m_vSpare2, V(r.spare2));
        EXPECT_EQ(rail->m_fLengthScale, r.scale);
        EXPECT_EQ(rail->m_nFlags, r.flags);
        ASSERT_EQ(rail->m_nLaneCount, s32(r.links.size()));
        // One link per lane: where the lane goes on and where it comes from, each as a rail and a
        // lane point, with -1 for none.
        for (std::size_t j = 0; j < r.links.size(); ++j) {
            const cRailLink& link = rail->GetLink(s32(j));
            EXPECT_EQ(link.m_nNextRail, r.links[j].nextRail);
            EXPECT_EQ(link.m_nNextPoint, r.links[j].nextPoint);
            EXPECT_EQ(link.m_nPrevRail, r.links[j].prevRail);
            EXPECT_EQ(link.m_nPrevPoint, r.links[j].prevPoint);
        }
        ASSERT_EQ(rail->m_nObjectCount, s32(r.objects.size()));
        for (std::size_t j = 0; j < r.objects.size(); ++j) {
            const cRailObjectData& object = rail->GetObject(s32(j));
            EXPECT_EQ(object.m_nCode, r.objects[j].code);
            EXPECT_EQ(object.m_nBone, r.objects[j].bone);
            EXPECT_EQ(object.m_nAnime, r.objects[j].anime);
            EXPECT_EQ(object.m_nPattern, r.objects[j].pattern);
        }
    }
    ASSERT_EQ(map.m_nStationCount, c.stations.size());
    for (std::size_t i = 0; i < c.stations.size(); ++i) {
        EXPECT_EQ(std::string(map.GetStation(s32(i))->m_pName), c.stations[i].name);
        EXPECT_EQ(map.GetStation(s32(i))->m_nType, c.stations[i].type);
        EXPECT_EQ(map.GetStation(s32(i))->m_nRail, c.stations[i].rail);
        EXPECT_EQ(map.GetStation(s32(i))->m_vPosition, V(c.stations[i].position));
    }
    ASSERT_EQ(map.m_nCameraPathCount, c.cameraPaths.size());
    for (std::size_t i = 0; i < c.cameraPaths.size(); ++i) {
        const cCameraPathData* path = map.GetCameraPath(s32(i));
        EXPECT_EQ(path->m_vPosition, V(c.cameraPaths[i].anchor));
        ASSERT_EQ(path->m_nPointCount, c.cameraPaths[i].points.size());
        for (std::size_t j = 0; j < c.cameraPaths[i].points.size(); ++j) {
            EXPECT_EQ(path->GetPoint(s32(j)).m_vPosition, V(c.cameraPaths[i].points[j].position));
            EXPECT_EQ(path->GetPoint(s32(j)).m_fDuration, c.cameraPaths[i].points[j].duration);
            EXPECT_EQ(path->GetPoint(s32(j)).m_nEasing, c.cameraPaths[i].points[j].easing);
        }
    }
    ASSERT_EQ(map.m_nTriggerCount, c.triggers.size());
    for (std::size_t i = 0; i < c.triggers.size(); ++i) {
        const cEventTriggerData* t = map.GetTrigger(s32(i));
        EXPECT_EQ(t->m_nRail, c.triggers[i].rail);
        EXPECT_EQ(t->m_nTrain, c.triggers[i].train);
        EXPECT_EQ(t->m_nMode, c.triggers[i].mode);
        // A trigger has eight parameters in the file. The sample below spells out four, and the
        // other four are compared as well.
        for (int j = 0; j < 8; ++j) EXPECT_EQ(t->m_fParams[j], c.triggers[i].params[std::size_t(j)]);
    }
    ASSERT_EQ(map.m_nCheckPointCount, c.checkPoints.size());
    for (std::size_t i = 0; i < c.checkPoints.size(); ++i) {
        const cChkPointData* k = map.GetCheckPoint(s32(i));
        EXPECT_EQ(k->m_nComic, c.checkPoints[i].comic);
        EXPECT_EQ(k->m_nType, c.checkPoints[i].type);
        EXPECT_EQ(k->m_nRail, c.checkPoints[i].rail);
        EXPECT_EQ(k->m_vSize, V(c.checkPoints[i].size));
        EXPECT_EQ(k->m_vRotation, V(c.checkPoints[i].rotation));
    }
}

// A small source with a bit of everything the format holds. Sources are UTF-8 (narrow
// literals of the tests are the game's cp932).
const char8_t kSourceText[] = u8R"({
  "version": 101,
  "maps": {"11": {}, "20": {"music": {"file": "Other.ogg"}, "railObjects": {"b": [{"kind": 6, "bone": 8, "anime": 3, "pattern": 1}]}}},
  "music": {"file": "Course00.ogg", "sub": "サブ", "intro": 0.5, "loop": 2.25},
  "carSuffix": "STD",
  "models": [
    {"id": "single", "file": "Rail_Single.smf", "joints": 8, "hiddenMesh": 1, "decorations": [[2, 0]]},
    {"id": "pole", "file": "Pole.smf", "decorations": []},
    {"id": "wire", "file": "Wire.smf"},
    {"id": "double", "file": "Rail_Double.smf", "joints": 8, "hiddenMesh": 1, "decorations": [[-1, -1]]},
    {"id": "platform", "file": "Platform.smf"}
  ],
  "skyLayers": [{"anime": 1, "pattern": 0, "values": [0, 0, 25.5]}],
  "rails": [
    {"label": "a", "model": "single", "position": [1, 0, 2], "rotation": [0, 90, 0], "pole": "pole", "line": "wire",
     "objects": [{"kind": 2, "bone": 0, "anime": 3, "pattern": 0}]},
    {"label": "b", "model": "double", "lanes": 2, "flags": ["hideMesh", "pickShown"],
     "objects": [{"kind": 0, "bone": 0, "model": "platform"}]},
    {"repeat": 2, "rails": [{"label": "c", "model": "single", "bend": [0, 10, 2]}]},
    {"model": "single", "prev": null, "base": "a", "offset": [0, 5, 0], "offsetRotation": [0, 0, 1], "links": [[-1, -1, -1, -1]]}
  ],
  "starts": [{"rail": "b", "lane": 1, "point": 2, "speedKmh": 100}],
  "stations": [{"name": "ゴール", "type": 2, "rail": "c.1"}],
  "cameraPaths": [{"anchor": {"rail": "a", "at": [0, 10, 0]}, "points": [{"position": [1, 2, 3], "duration": 60, "easing": 2}]}],
  "triggers": [{"rail": "b", "train": 1, "mode": 3, "params": [10, 100, 120, 80]}],
  "checkPoints": [{"comic": -1, "type": 0, "rail": "a", "size": [24, 20, 20]}]
})";
// A u8 literal has its own character type in C++20. The cast leaves the UTF-8 bytes as they are,
// which is what CompileSource expects.
const std::string kSource(reinterpret_cast<const char*>(kSourceText));

// The same cast for the short sources in the table of mistakes.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class CourseRoundTripTest : public CourseFixture {
protected:
    // Writes the course as map 11 and reads it with the game.
    void ReadWithGame(const course::Course& c) {
        // Encode gives the bytes of the whole map file. They go in as map 11 whichever map the
        // source was compiled for, as the map number only picks the file name.
        PutCourse(11, course::Encode(c));
        m_pManager = NewRaceManager(11);
        ASSERT_NO_THROW(m_pManager->LoadCourse());
    }

    // Source → file → game records, decode and dump → compile → same file.
    void RoundTrip(const course::Compiled& compiled) {
        // The writer's own checks come first, so a course it would refuse is reported with its
        // first error.
        const std::vector<std::string> errors = course::Validate(compiled.course);
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        const std::vector<std::uint8_t> bytes = course::Encode(compiled.course);
        // Decoding must give back an equal course, which shows that Encode drops nothing the
        // comparison covers.
        EXPECT_EQ(course::Decode(bytes), compiled.course);
        const std::string dump = course::DumpJson(compiled.course, compiled.railLabels);
        // The dump describes the course of a single map with its overrides already applied, so it
        // is compiled as map 0 whatever map it came from.
        const course::Compiled again = course::CompileSource(dump, 0);
        EXPECT_EQ(course::Encode(again.course), bytes);
        // Encode takes only the course and not the labels, so equal bytes would not show that a
        // label was lost in the dump.
        EXPECT_EQ(again.railLabels, compiled.railLabels);
        ReadWithGame(compiled.course);
        // The manager was filled by ReadWithGame just above; the records it holds are now compared
        // field by field with the course.
        ExpectSameCourse(compiled.course, *m_pManager);
    }
};

TEST_F(CourseRoundTripTest, ASourceReachesTheGameUnchanged) {
    // SourceMaps gives the numbers under "maps", 11 and 20 here, so the overrides of map 20 go
    // through the round trip too.
    for (int map : course::SourceMaps(kSource)) {
        SCOPED_TRACE("map " + std::to_string(map));
        RoundTrip(course::CompileSource(kSource, map));
    }
}

TEST_F(CourseRoundTripTest, TheSourceSpellsOutLinksLabelsAndMapOverrides) {
    const course::Compiled c11 = course::CompileSource(kSource, 11);
    const course::Compiled c20 = course::CompileSource(kSource, 20);
    const course::Course& c = c11.course;
    // Five rails from four entries, because the repeat block writes its one rail twice.
    ASSERT_EQ(c.rails.size(), 5u);
    // A repeated label gets the number of its round, counted from 0. The last rail has no label
    // and keeps an empty one.
    EXPECT_EQ(c11.railLabels, (std::vector<std::string>{"a", "b", "c.0", "c.1", ""}));
    EXPECT_EQ(course::FindRail(c11, "c.1"), 3);
    // The split continues lane 0 of "a" in both its lanes; "a" goes on into lane 0 only.
    EXPECT_EQ(c.rails[0].links[0], (course::Link{1, 0, -1, -1}));
    // A link reads next rail, next point, previous rail, previous point. Rail 0 uses a model with
    // 8 joints, so its segments are 0 to 7 and what follows it comes from point 7.
    EXPECT_EQ(c.rails[1].links[0], (course::Link{2, 0, 0, 7}));
    EXPECT_EQ(c.rails[1].links[1], (course::Link{2, 0, 0, 7}));  // the merge: both lanes into lane 0
    // The first round of the repeat follows lane 0 of "b" at its last segment and leads to the
    // second round, rail 3.
    EXPECT_EQ(c.rails[2].links[0], (course::Link{3, 0, 1, 7}));
    // The rail after this one has "prev": null and does not follow it, so the line ends here with
    // -1, -1.
    EXPECT_EQ(c.rails[3].links[0], (course::Link{-1, -1, 2, 7}));
    // Two flag names in the source become two bits in one number: 0x4000 and 0x20.
    EXPECT_EQ(c.rails[1].flags, 0x4020u);
    // The object names a model and no animation. The index of "platform" in the model table, 4,
    // goes into the animation field, and the pattern is -1.
    EXPECT_EQ(c.rails[1].objects[0], (course::RailObject{0, 0, 4, -1}));
    // The base "a" is resolved to its index 0. It is separate from the predecessor, which stays at
    // -1.
    EXPECT_EQ(c.rails[4].baseRail, 0);
    EXPECT_EQ(c.rails[4].prevRail, -1);
    // Lane 1, point 2: 1 * 100 + 2.
    EXPECT_EQ(c.starts[0].lanePoint, 102);
    EXPECT_EQ(c.stations[0].rail, 3);
    // The source is UTF-8 and this literal is cp932, so they are equal only if the compiler
    // converted the name.
    EXPECT_EQ(c.stations[0].name, "ゴール");
    // The anchor is 10 above the start of "a", which stands at (1, 0, 2).
    EXPECT_NEAR(c.cameraPaths[0].anchor.x, 1.0f, 1e-4f);
    EXPECT_NEAR(c.cameraPaths[0].anchor.y, 10.0f, 1e-4f);
    EXPECT_NEAR(c.cameraPaths[0].anchor.z, 2.0f, 1e-4f);
    // Map 20 replaces the music and adds a marker to "b".
    EXPECT_EQ(c20.course.music, "Other.ogg");
    // "b" has one object of its own, and the override for map 20 adds to that list instead of
    // replacing it.
    EXPECT_EQ(c20.course.rails[1].objects.size(), 2u);
    // A section that the override does not mention stays the same for both maps.
    EXPECT_EQ(c20.course.checkPoints, c.checkPoints);
}

// A mistake in a source is thrown as a FormatError whose text starts with the path to the spot,
// such as source.rails[1].prev, and then says what is wrong.
TEST_F(CourseRoundTripTest, SourceMistakesNameTheirPlace) {
    // Each source has one mistake and is compiled for map 1. The third serves only map 2, so there
    // the request itself is the mistake. The last has a snowman in a station name, which UTF-8 can
    // hold but cp932 cannot.
    const struct {
        const char8_t* source;
        const char* message;
    } cases[] = {
        {u8R"({"maps": {"1": {}}, "rails": [{"model": "none"}]})", "source.rails[0].model: no model \"none\""},
        {u8R"({"maps": {"1": {}}, "colour": 1})", "source.colour: unknown key"},
        {u8R"({"maps": {"2": {}}})", "source.maps: the source serves no map 1"},
        {u8R"({"maps": {"1": {"rails": []}}})", "source.maps.1.rails: unknown key"},
        {u8R"({"maps": {"1": {}}, "models": [{"file": "R.smf", "joints": 8}], "rails": [{"model": "R.smf"}, {"model": "R.smf", "prev": "x"}]})",
         "source.rails[1].prev: no rail labelled \"x\""},
        {u8R"({"maps": {"1": {}}, "models": [{"file": "R.smf", "joints": 8}], "rails": [{"label": "a", "model": "R.smf"}, {"label": "a", "model": "R.smf"}]})",
         "source.rails[1].label: a second rail labelled a"},
        {u8R"({"maps": {"1": {}}, "stations": [{"name": "☃"}]})", "source.stations[0].name: has a character cp932 cannot hold"},
    };
    for (const auto& c : cases) {
        try {
            course::CompileSource(Utf8(c.source), 1);
            // Reached only if the compiler accepted the source; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "compiled: " << Utf8(c.source);
        } catch (const course::FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Starts from a course that passes Validate, breaks one thing at a time and looks for the matching
// message. Several limits are those of the game's reader: 16 decorations, 31 bytes for a model
// name, 15 sky values and 6 lanes.
TEST_F(CourseRoundTripTest, TheWriterRefusesWhatTheGameRefuses) {
    course::Course base = course::CompileSource(kSource, 11).course;
    // If the base already had errors, a message found below could come from it and not from the
    // change.
    ASSERT_TRUE(course::Validate(base).empty());
    // The changes use indices of the sample: model 1 is the pole, which has no joints; lane point
    // 200 would be lane 2 of "b", which has lanes 0 and 1; point 8 is one past the last segment,
    // 7. With rail 3 before rail 0 the predecessors run 0, 3, 2, 1 and back to 0.
    const struct {
        const char* what;
        void (*change)(course::Course&);
        const char* message;
    } cases[] = {
        {"17 decorations", [](course::Course& c) { c.models[0].decorations.resize(17); }, "models[0]: more than 16 decorations"},
        {"a base rail after its dependant", [](course::Course& c) { c.rails[4].baseRail = 4; },
         "rails[4]: base rail comes after its dependant"},
        {"a 32-byte model name", [](course::Course& c) { c.models[0].name = std::string(32, 'm'); },
         "models[0]: name must be 1 to 31 bytes"},
        {"a 64-byte car suffix", [](course::Course& c) { c.carSuffix = std::string(64, 's'); }, "car suffix: longer than 63 bytes"},
        {"16 sky values", [](course::Course& c) { c.skyLayers[0].values.resize(16); }, "skyLayers[0]: more than 15 values"},
        {"seven lanes", [](course::Course& c) { c.rails[1].links.resize(7); }, "rails[1]: more than 6 lanes"},
        {"a main model without joints", [](course::Course& c) { c.rails[0].model = 1; }, "rails[0]: main model has no joints"},
        {"a model outside the table", [](course::Course& c) { c.rails[0].pole = 9; }, "rails[0]: pole model outside the model table"},
        {"a link to no segment", [](course::Course& c) { c.rails[0].links[0].nextPoint = 8; },
         "rails[0].links[0]: next link names no segment of a rail (1, 8)"},
        {"a start off the rails", [](course::Course& c) { c.starts[0].lanePoint = 200; }, "starts[0]: names no segment of a rail"},
        {"a signal without a pole", [](course::Course& c) { c.rails[0].pole = 0; },
         "rails[0].objects[0]: a signal needs a pole model above index 0"},
        {"a kind the race does not place", [](course::Course& c) { c.rails[0].objects[0].code = 105; },
         "rails[0].objects[0]: kind must be 0, 1, 2 or 6"},
        {"predecessors in a circle", [](course::Course& c) { c.rails[0].prevRail = 3; }, "rails[0]: its predecessors run in a circle"},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so the changes do not add up.
        course::Course broken = base;
        c.change(broken);
        const std::vector<std::string> errors = course::Validate(broken);
        // One change can break more than one rule, so the message may stand anywhere in the list,
        // but its text must match in full.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end())
            << c.what << ": " << (errors.empty() ? "no error" : errors.front());
    }
}

TEST_F(CourseRoundTripTest, EverySampleSourceRoundTripsForEveryMap) {
    // VANT_SAMPLE_DATA_DIR is a macro that has to be defined for the build as a string with the
    // path of the sample data.
    const fs::path folder = fs::path(VANT_SAMPLE_DATA_DIR) / "courses";
    std::size_t sources = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The folder may hold other files; only those ending in .json are taken as sources.
        if (entry.path().extension() != ".json") continue;
        ++sources;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Each source runs once for each map it serves, since overrides can make a different
        // course of it.
        for (int map : course::SourceMaps(text.str())) {
            SCOPED_TRACE(entry.path().filename().string() + " map " + std::to_string(map));
            // Each pass writes over the map 11 file of the one before and builds a new manager, so
            // one fixture serves them all.
            RoundTrip(course::CompileSource(text.str(), map));
        }
    }
    // With an empty folder the loop would check nothing and the test would still pass. When a
    // sample is removed on purpose and fewer than four remain, this number has to follow.
    EXPECT_GE(sources, 4u);
}

}  // namespace
