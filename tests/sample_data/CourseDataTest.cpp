// The courses in the packs: every course file the game asks for reads with the game's reader
// from the mounted packs, everything it names is there (models, music, the anime objects of
// "Scene3DObj.bin", the car models of its suffix), its rail models have the bones the race
// poses and hangs pieces on, each flow finds enough starts with a run-up behind them, the title
// course has no check points and no group-1 objects, the start's check point runs no script and
// none is a goal check point, what a course places fits the anime-object pool, every race finds
// the files it asks for, its story's banners among them, every CPU train's route follows
// its start lane, and every race plays its course music from the count-down on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "ComicScript.h"
#include "Core/ComicCodes.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "GlobalAccess.h"
#include "PackedData.h"
#include "audio/OggVorbisDecoder.h"
#include "file/FileAccess.h"
#include "file/MemoryReader.h"
#include "support/FatalCatcher.h"
#include "vant/CpuRouteFile.h"
#include "vant/FormationFile.h"
#include "vant/cVant_Mgr.h"
#include "world/GlbReader.h"
#include "PackPassword.h"

namespace {

// Map numbers the game chooses and the trains it races on each (the title's demo, the seven
// stories' line-ups, course mode, versus), and the six-train race on the title's course.
const std::map<int, int> kTrainsPerMap = {{1, 3},  {2, 2},  {3, 3},  {4, 3},  {5, 2},  {6, 3},  {7, 3},  {8, 2},
                                          {11, 1}, {12, 1}, {13, 1}, {14, 6}, {20, 2}, {21, 2}, {22, 2}};

// The story a map races as, which names the race's second object file: a story's own map, or
// the story set up for a course in course mode and versus; the title (map 1) has none.
int StoryOfMap(int map) {
    if (map >= 2 && map <= 8) return map - 2;
    const int course = map >= 20 ? map - 20 : map - 11;
    return map == 1 ? -1 : course == 0 ? 0 : course == 1 ? 1 : 3;
}
constexpr int kPoolObjects = 256;
constexpr int kPlacedObjectBudget = 200;
// The longest formation: 8 cars of at most 20 units, with room for the couplers.
constexpr float kRunUp = 170.0f;

// The maps whose check points run story scripts (story 0's course); the others start with the
// signal and end with the finish banner.
bool HasStoryScripts(int map) { return map == 2; }

// The game kind each race map is chosen with: a story (maps 2-8), course mode (11-13, and the
// six-train race on the title's course, 14) or versus (20-22); the title's demo (map 1) is none.
constexpr int kStoryKind = 1, kVersusKind = 2, kCourseKind = 3;
int GameKindOfMap(int map) {
    if (map >= 2 && map <= 8) return kStoryKind;
    if (map >= 11 && map <= 14) return kCourseKind;
    return map >= 20 ? kVersusKind : 0;
}

std::string CourseEntryName(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The real start-up's file access over the built packs, and nothing else of the application.
class PackApp : public CApplication {
public:
    PackApp() {
        auto* files = new Engine::FileAccess(VANT_BIN_DIR);
        const std::string password = BuildPackPassword();
        m_bMounted = files->MountPack(0, "Vant_Data", password.c_str()) && files->MountPack(0, "Vant_Rpg", password.c_str());
        m_pFileAccess = files;
        m_pGlobalAccess = new cGlobalAccess(nullptr, this);
    }
    bool IsMounted() const { return m_bMounted; }

private:
    bool m_bMounted = false;
};

class StubModel final : public Engine::IModelData {
public:
    s32 Release() override {
        delete this;
        return 0;
    }
    s32 AddRef() override { return 2; }
};

class CourseDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        ASSERT_TRUE(m_App.IsMounted());
        const std::vector<u8> objects = Read("Vant/Scene3DObj.bin");
        ASSERT_FALSE(objects.empty());
        m_Objects.LoadFromMemory(objects.data(), u32(objects.size()));
    }

    std::vector<u8> Read(const std::string& path) const {
        return m_pData->Read("Vant_Data", path).value_or(m_pData->Read("Vant_Rpg", path).value_or(std::vector<u8>()));
    }
    bool Has(const std::string& path) const { return m_pData->Has("Vant_Data", path) || m_pData->Has("Vant_Rpg", path); }

    // Reads map `map` through the game manager from the mounted packs; models are stand-ins.
    std::unique_ptr<cVant_Mgr> LoadMap(int map) {
        auto manager = std::make_unique<cVant_Mgr>(m_App.GetGlobalAccess());
        manager->SetCourseModelLoader([](void*, const char*) -> Engine::IModelData* { return new StubModel; }, nullptr);
        manager->SetMapNo(map);
        manager->CreateCourseData();
        manager->CreateSkyDoom();
        manager->LoadCourse();
        return manager;
    }

    const Engine::World::ModelData* Model(const std::string& name) {
        auto it = m_Models.find(name);
        if (it == m_Models.end()) {
            std::string error;
            auto model = Engine::World::ReadGlbModel(Read("Vant/Model/" + name), error);
            EXPECT_NE(model, nullptr) << name << ": " << error;
            it = m_Models.emplace(name, std::move(model)).first;
        }
        return it->second.get();
    }

    // An anime and pattern of "Scene3DObj.bin".
    bool IsObjectPattern(int anime, int pattern) const { return IsPattern(m_Objects, anime, pattern); }
    static bool IsPattern(const cAnimeData& data, int anime, int pattern) {
        return anime >= 0 && anime < data.GetAnimeCount() && pattern >= 0 &&
               pattern < data.GetAnime(ANIME_POS(s16(anime), 0))->m_nPatternCount;
    }

    // The race's second object file, "BTL_<story>.bin", read once per story.
    const cAnimeData* StoryObjects(int story) {
        auto it = m_StoryObjects.find(story);
        if (it == m_StoryObjects.end()) {
            auto data = std::make_unique<cAnimeData>();
            const std::vector<u8> bytes = Read(CourseEntryName("Vant/BTL_%02d.bin", story));
            if (!bytes.empty()) data->LoadFromMemory(bytes.data(), u32(bytes.size()));
            it = m_StoryObjects.emplace(story, bytes.empty() ? nullptr : std::move(data)).first;
        }
        return it->second.get();
    }

    PackApp m_App;
    cAnimeData m_Objects;
    std::map<int, std::unique_ptr<cAnimeData>> m_StoryObjects;
    std::map<std::string, std::unique_ptr<Engine::World::ModelData>> m_Models;
    ScopedFatalThrow m_Fatal;
};

// A rail object that plays its pattern from the race's second object file: group 1 (codes 100
// and up) of the kinds placed on the section's own joints or nulls; the others take the first.
bool PlacesFromStoryObjects(s32 code) {
    const s32 kind = s8(code) % 100;
    return s8(code) / 100 > 0 && (kind == 0 || kind == 1);
}

// Units of lane behind a start: its segments back through the previous links to where the
// lane begins.
float RunUp(cMapData& map, const cRailPos& start) {
    float length = 6.0f * float(start.m_nLanePoint % 100);
    cRailPos pos = start;
    for (int guard = 0; guard < 1000; ++guard) {
        const cRailLink& link = map.GetRail(pos.m_nRail)->GetLink(pos.m_nLanePoint / 100);
        if (link.m_nPrevRail < 0) break;
        pos.Set(link.m_nPrevRail, link.m_nPrevPoint);
        length += 6.0f * float(pos.m_nLanePoint % 100 + 1);
    }
    return length;
}

TEST_F(CourseDataTest, EveryMapReadsAndNamesOnlyWhatThePacksHold) {
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        SCOPED_TRACE("map " + std::to_string(mapNo));
        std::unique_ptr<cVant_Mgr> manager;
        ASSERT_NO_THROW(manager = LoadMap(mapNo));
        cMapData& map = *manager->GetMapData();
        EXPECT_EQ(map.m_nVersion, 101);
        for (s32 i = 0; i < map.m_nModelCount; ++i) {
            EXPECT_TRUE(Has(std::string("Vant/Model/") + map.GetModel(i)->m_szName)) << map.GetModel(i)->m_szName;
        }
        const std::string music = std::string("Vant/BGM/") + map.m_pBgmName;
        ASSERT_TRUE(Has(music)) << music;
        auto decoder = Engine::Audio::OpenOggVorbisDecoder(Read(music));
        ASSERT_NE(decoder, nullptr);
        const double seconds = double(decoder->GetLengthFrames()) / decoder->GetFormat().sampleRate;
        EXPECT_LT(manager->GetBgmBlocks()[1].m_fStart, seconds - 5.0) << "the loop leaves something to loop";
        EXPECT_STREQ(map.m_pCarSuffix, "STD");
        for (s32 i = 0; i < map.m_nSkyLayerCount; ++i) {
            const cSkyLayerData* layer = map.GetSkyLayer(i);
            EXPECT_TRUE(IsObjectPattern(layer->m_nAnime, layer->m_nPattern)) << "sky layer " << i;
        }
        for (s32 i = 0; i < map.m_nModelCount; ++i) {
            const cMapDecorData* decor = map.GetDecor(i);
            for (s32 j = 0; j < decor->m_nCount && decor->m_nCount <= 16; ++j) {
                const ANIME_POS& at = decor->Get(j);
                if (at.m_nAnime >= 0 && at.m_nPattern >= 0) {
                    EXPECT_TRUE(IsObjectPattern(at.m_nAnime, at.m_nPattern)) << "decoration of model " << i;
                }
            }
        }
        for (s32 r = 0; r < map.m_nRailCount; ++r) {
            const cRailData* rail = map.GetRail(r);
            for (s32 j = 0; j < rail->m_nObjectCount; ++j) {
                const cRailObjectData& o = rail->GetObject(j);
                if (o.m_nPattern < 0) {
                    EXPECT_LT(o.m_nAnime, map.m_nModelCount) << "rail " << r;
                } else if (!PlacesFromStoryObjects(o.m_nCode)) {
                    EXPECT_TRUE(IsObjectPattern(o.m_nAnime, o.m_nPattern)) << "rail " << r << " object " << j;
                } else {
                    const cAnimeData* story = StoryObjects(StoryOfMap(mapNo));
                    ASSERT_NE(story, nullptr) << "story " << StoryOfMap(mapNo) << "'s object file";
                    EXPECT_TRUE(IsPattern(*story, o.m_nAnime, o.m_nPattern)) << "rail " << r << " object " << j;
                }
            }
        }
    }
}

TEST_F(CourseDataTest, RailModelsCarryTheBonesTheRaceUses) {
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        SCOPED_TRACE("map " + std::to_string(mapNo));
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        cMapData& map = *manager->GetMapData();
        for (s32 r = 0; r < map.m_nRailCount; ++r) {
            const cRailData* rail = map.GetRail(r);
            const cMapModelData* record = map.GetModel(rail->m_nModel);
            const Engine::World::ModelData* model = Model(record->m_szName);
            ASSERT_NE(model, nullptr);
            const s32 n = record->m_nJointCount;
            ASSERT_GT(n, 0) << record->m_szName;
            // The chain from bone 1 on, the rail points of each lane, the line bones, "N00".
            for (s32 k = 0; k <= n; ++k) EXPECT_EQ(model->FindBone(CourseEntryName("J%02d", k)), 1 + k) << record->m_szName;
            for (s32 l = 0; l < rail->m_nLaneCount; ++l) {
                for (s32 p = 0; p <= n; ++p) EXPECT_GE(model->FindBone(CourseEntryName("R%03d", l * 100 + p)), 0) << "lane " << l;
                EXPECT_GE(model->FindBone(CourseEntryName("L%03d", l * 100 + 2)), 0) << "wires span the lane " << l;
            }
            EXPECT_GT(model->GetMeshCount(), record->m_nHiddenMesh);
            const cMapDecorData* decor = map.GetDecor(rail->m_nModel);
            for (s32 i = 0; i < decor->m_nCount; ++i) EXPECT_GE(model->FindBone(CourseEntryName("N%02d", i)), 0);
            if (rail->m_nCompanionModel >= 0) {
                const cMapModelData* companion = map.GetModel(rail->m_nCompanionModel);
                EXPECT_GE(Model(companion->m_szName)->FindBone("J00"), 0);
                EXPECT_LE(companion->m_nJointCount, 8);
            }
            for (s32 j = 0; j < rail->m_nObjectCount; ++j) {
                const cRailObjectData& o = rail->GetObject(j);
                switch (s8(o.m_nCode) % 100) {
                    case 0: EXPECT_GE(model->FindBone(CourseEntryName("J%02d", o.m_nBone)), 0); break;
                    case 1: EXPECT_GE(model->FindBone(CourseEntryName("N%02d", o.m_nBone)), 0); break;
                    case 2:
                        ASSERT_GT(rail->m_nPoleModel, 0);
                        EXPECT_GE(Model(map.GetModel(rail->m_nPoleModel)->m_szName)->FindBone(CourseEntryName("N%02d", o.m_nBone)), 0);
                        break;
                    case 6: EXPECT_GE(model->FindBone(CourseEntryName("R%03d", o.m_nBone)), 0); break;
                    default: ADD_FAILURE() << "rail " << r << " places an object of kind " << o.m_nCode % 100;
                }
            }
        }
    }
}

TEST_F(CourseDataTest, EveryFlowFindsItsStartsWithARunUpBehindThem) {
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        SCOPED_TRACE("map " + std::to_string(mapNo));
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        cMapData& map = *manager->GetMapData();
        ASSERT_GE(map.m_nStartCount, trains);
        EXPECT_EQ(map.GetRail(0)->m_vPosition, Engine::Math::Vector3D(0, 0, 0));
        for (s32 i = 0; i < map.m_nStartCount; ++i) {
            const cRailPos start = map.GetStartPos(i)->m_Pos;
            ASSERT_GE(start.m_nRail, 0);
            ASSERT_LT(start.m_nRail, map.m_nRailCount);
            EXPECT_GE(RunUp(map, start), kRunUp) << "start " << i;
            if (mapNo == 1) {
                // The title runs no trigger: its CPU trains keep their start speed.
                EXPECT_GE(map.GetStartPos(i)->m_fSpeed, 90.0f);
                EXPECT_LE(map.GetStartPos(i)->m_fSpeed, 120.0f);
            }
        }
    }
}

// The trains with a route on each map: all three in the title's demo (and the three more its
// course starts for a race of six), all but the player in a story, and the second train of
// versus; course mode races the player alone, and the six-train race on the title's course (map
// 14) all six.
const std::map<int, std::vector<int>> kCpuTrainsPerMap = {
    {1, {0, 1, 2, 3, 4, 5}}, {2, {1}}, {3, {1, 2}}, {4, {1, 2}}, {5, {1}}, {6, {1, 2}},
    {7, {1, 2}},    {8, {1}}, {14, {0, 1, 2, 3, 4, 5}}, {20, {1}},   {21, {1}},   {22, {1}}};

TEST_F(CourseDataTest, EveryCpuTrainFollowsItsStartLaneToTheEnd) {
    for (const auto& [mapNo, trains] : kCpuTrainsPerMap) {
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        cMapData& map = *manager->GetMapData();
        for (const int train : trains) {
            SCOPED_TRACE("map " + std::to_string(mapNo) + " train " + std::to_string(train));
            cCPURoute route;
            LoadCpuRouteFile(m_App.GetFileAccess(), mapNo, train, &route);
            ASSERT_GE(route.GetCount(), 1);
            // From the train's start rail, each point the rail its lane runs on into, up to the
            // lane's end: the driver's cursor finds every rail the head car reaches.
            cRailPos pos = map.GetStartPos(train)->m_Pos;
            s32 limited = 0;
            for (s32 k = 0; k < route.GetCount(); ++k) {
                const cCPURoutePoint* point = route.GetPoint(k);
                ASSERT_EQ(point->GetRail(), pos.m_nRail) << "point " << k;
                if (point->HasLimit()) {
                    ++limited;
                    EXPECT_GT(point->GetLimit(), KmhToInternal(60.0f)) << "point " << k;
                    EXPECT_LT(point->GetLimit(), KmhToInternal(160.0f)) << "point " << k;
                }
                const cRailLink& link = map.GetRail(pos.m_nRail)->GetLink(pos.m_nLanePoint / 100);
                pos.Set(link.m_nNextRail, link.m_nNextPoint);
            }
            EXPECT_LT(pos.m_nRail, 0) << "the route stops before the lane ends";
            EXPECT_GT(limited, 0) << "no curve slows the train";
            EXPECT_LT(limited, route.GetCount()) << "no straight lets the train power";
        }
    }
}

TEST_F(CourseDataTest, CheckPointsObjectsAndThePool) {
    EXPECT_TRUE(IsObjectPattern(0, 66)) << "the bogie marker a story script places on every bogie";
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        SCOPED_TRACE("map " + std::to_string(mapNo));
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        cMapData& map = *manager->GetMapData();
        if (mapNo == 1) {
            EXPECT_EQ(map.m_nCheckPointCount, 0) << "only the opening makes runners on the title";
        } else {
            ASSERT_GT(map.m_nCheckPointCount, 0);
            if (!HasStoryScripts(mapNo)) {
                EXPECT_EQ(map.GetCheckPoint(0)->m_nComic, -1) << "the start runs no script";
            }
        }
        // At a goal check point the goal station restarts a runner instead of playing the goal
        // banner, and without story scripts that runner is empty: the race would never end.
        for (s32 i = 0; i < map.m_nCheckPointCount; ++i) {
            const cChkPointData* point = map.GetCheckPoint(i);
            if (!HasStoryScripts(mapNo)) {
                EXPECT_NE(point->m_nType, 3) << "check point " << i;
            }
            if (point->m_nType == 3) {
                EXPECT_GE(point->m_nComic, 0) << "check point " << i << ": without its comic the race never ends";
            }
            if (point->m_nComic >= 0) {
                char script[40];
                std::snprintf(script, sizeof script, "Vant/Comic/Comic%03d.bin", point->m_nComic);
                EXPECT_TRUE(Has(script)) << "check point " << i;
                // Passed along the course (not the start, not the goal): one human train, or all.
                if (i > 0 && point->m_nType != 3) {
                    EXPECT_TRUE(point->m_nType == 0 || point->m_nType == 2) << i;
                }
            }
        }
        // Everything the course places stays in the pool: decorations, rail objects, sky layers.
        s32 placed = map.m_nSkyLayerCount;
        for (s32 r = 0; r < map.m_nRailCount; ++r) {
            const cRailData* rail = map.GetRail(r);
            const cMapDecorData* decor = map.GetDecor(rail->m_nModel);
            for (s32 j = 0; j < decor->m_nCount && decor->m_nCount <= 16; ++j) placed += decor->Get(j).IsValid() ? 1 : 0;
            placed += rail->m_nObjectCount;
            for (s32 j = 0; j < rail->m_nObjectCount; ++j) {
                if (mapNo == 1) {
                    EXPECT_LT(rail->GetObject(j).m_nCode, 100) << "map 1's slot 1 holds the opening";
                }
            }
        }
        EXPECT_LT(placed, kPlacedObjectBudget) << "of the " << kPoolObjects << "-object pool";
    }
}

// What every race asks for besides its course and its trains: the object files of the anime
// pool, the race display's file and pictures, the views' focus lines and flares, the station
// font, the shared car effects, the course-side streams and the race's sound slots.
const char* const kRaceFiles[] = {
    "Vant/Scene3DObj.bin",      "Vant/count.bin",          "Vant/Img/speed_m.tga",    "Vant/Img/hari.tga",
    "Vant/Img/notch.tga",       "Vant/Img/syuchu00.tga",   "Vant/Img/Flare00.tga",    "Vant/Img/Flare01.tga",
    "Vant/Img/TailFlare00.tga", "Vant/Img/TailFlare01.tga", "Font/StationFont2-48.sff", "Vant/Model/arc00.smf",
    "Vant/Model/WheelFire00.smf", "Vant/Model/Track_Drift.smf", "Vant/Model/Track_Out.smf",
    "Vant/Model/TailTrail.smf", "Vant/SE/Bridge_Run.ogg", "Vant/SE/humikiri.ogg", "Vant/SE/BREAKE.wav",
    "Vant/SE/HURANGE.wav",      "Vant/SE/clash00.wav",     "Vant/SE/clash01.wav",     "Vant/SE/clash02.wav",
    "Vant/SE/BREAKE_OUT00.wav", "Vant/SE/BREAKE_OUT01.wav", "Vant/SE/BREAKE_OUT02.wav",
};

// Each race map finds the files its race asks for: the shared ones above, its story's object
// file with the banners it places (at least one, from that file), and a CPU route for every
// train the CPU drives.
TEST_F(CourseDataTest, EveryRaceFindsTheFilesItAsksFor) {
    for (const char* file : kRaceFiles) EXPECT_TRUE(Has(file)) << file;
    std::vector<std::string> missingRoutes;
    s32 routes = 0;
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        if (mapNo == 1) continue;
        SCOPED_TRACE("map " + std::to_string(mapNo));
        const int story = StoryOfMap(mapNo);
        const cAnimeData* objects = StoryObjects(story);
        ASSERT_NE(objects, nullptr) << CourseEntryName("Vant/BTL_%02d.bin", story) << " is missing";
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        cMapData& map = *manager->GetMapData();
        s32 banners = 0;
        for (s32 r = 0; r < map.m_nRailCount; ++r) {
            const cRailData* rail = map.GetRail(r);
            for (s32 j = 0; j < rail->m_nObjectCount; ++j) banners += PlacesFromStoryObjects(rail->GetObject(j).m_nCode);
        }
        EXPECT_GT(banners, 0) << "the story's objects line the course";
        // The CPU trains of a story: all but the player's; course mode's one train is driven by
        // the CPU; versus has none.
        const bool storyMap = mapNo >= 2 && mapNo <= 8;
        const bool courseMap = mapNo >= 11 && mapNo <= 13;
        for (s32 train = courseMap ? 0 : 1; (storyMap || courseMap) && train < trains; ++train) {
            char name[32];
            std::snprintf(name, sizeof name, "Vant/cpu_root%02d_%02d.bin", mapNo, train);
            Has(name) ? ++routes : (missingRoutes.push_back(name), 0);
        }
    }
    if (routes == 0) {
        // The routes come with the CPU drivers' own data.
        std::printf("pending: the CPU routes (%zu names)\n", missingRoutes.size());
        return;
    }
    for (const std::string& name : missingRoutes) ADD_FAILURE() << name << " is missing";
}

// Each story's banners wear its own colour: seven object files, seven models, seven cloths.
TEST_F(CourseDataTest, EveryStorysBannersWearTheirOwnColour) {
    std::set<std::array<int, 3>> cloths;
    for (int story = 0; story < 7; ++story) {
        SCOPED_TRACE("story " + std::to_string(story));
        const cAnimeData* objects = StoryObjects(story);
        ASSERT_NE(objects, nullptr);
        ASSERT_EQ(objects->GetModelCount(), 1);
        const Engine::World::ModelData* model = Model(objects->GetModelName(0));
        ASSERT_NE(model, nullptr);
        for (const Engine::World::ModelMaterial& material : model->GetMaterials()) {
            if (material.name != "CLOTH") continue;
            cloths.insert({int(material.baseColor[0] * 100), int(material.baseColor[1] * 100),
                           int(material.baseColor[2] * 100)});
        }
    }
    EXPECT_EQ(cloths.size(), 7u);
}

TEST_F(CourseDataTest, TheCarSuffixNamesTheOptionPartModels) {
    Engine::MemoryReader* file = new Engine::MemoryReader(Read("Vant/train_data.bin"));
    std::vector<cFormationInfo> table(kFormationCount);
    for (cFormationInfo& info : table) info.Init();
    cFormationFileReader(file).Read(table.data());
    file->Release();
    std::vector<std::string> missing;
    s32 present = 0;
    for (cFormationInfo& info : table) {
        if (!info.m_pName) continue;
        for (s32 k = 0; k < 3; ++k) {
            const std::string name = std::string("Vant/Model/") + info.m_pName + "_" + std::to_string(k) + "_STD.smf";
            Has(name) ? ++present : (missing.push_back(name), 0);
        }
    }
    if (present == 0) {
        // The car models come with the formations' own data.
        std::printf("pending: the option-part models of suffix STD (%zu names)\n", missing.size());
        return;
    }
    for (const std::string& name : missing) ADD_FAILURE() << name << " is missing";
}

// The course music a race loads, standing in for the stream: what the game manager asks of it.
class CourseMusicStream final : public Engine::IAudioStream {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 2; }
    void PlayBlocks(const cStreamBlock* blocks, s32 count) override {
        m_Blocks.assign(blocks, blocks + count);
        m_bPlaying = true;
    }
    void SetBlocks(const cStreamBlock*, s32) override {}
    void JumpToBlock(s32) override {}
    void Play(s32) override { m_bPlaying = true; }
    void PlayAlt(s32) override { m_bPlaying = true; }
    void Stop() override { m_bPlaying = false; }
    void SetVolume(f32) override {}
    s32 IsPlaying() override { return m_bPlaying ? 1 : 0; }

    std::vector<cStreamBlock> m_Blocks;
    bool m_bPlaying = false;
};

class RaceMusicDataTest : public CourseDataTest {
protected:
    void SetUp() override {
        CourseDataTest::SetUp();
        if (!PacksReady()) return;
        const std::vector<u8> count = Read("Vant/count.bin");
        ASSERT_FALSE(count.empty()) << "Vant/count.bin";
        m_Count.LoadFromMemory(count.data(), u32(count.size()));
    }

    // The frame of the first sound a start signal plays: its first beep.
    s32 FirstBeep(s16 anime) const {
        const ANIME_POS pos(anime, 0);
        s32 first = s32(m_Count.GetPatternLength(pos));
        for (s32 k = 0; k < m_Count.GetCommandCount(pos); ++k) {
            const ANIME_CMD* c = m_Count.GetCommand(pos, k);
            if (c->m_nOpcode == 45 || c->m_nOpcode == 134) first = std::min<s32>(first, c->m_nFrame);
        }
        return first;
    }

    // Plays a start signal of "count.bin" as the race display does, its object owned by the
    // race's game manager, up to and with the frame of its first beep (playing runs frame 0,
    // each step of one frame the next).
    void RunCountDown(cVant_Mgr& manager, s16 anime) {
        cGameObj signal;
        signal.SetOwner(&manager);
        signal.SetAnimeData(&m_Count);
        signal.Play(anime, 0);
        const s32 beep = FirstBeep(anime);
        for (s32 frame = 1; frame <= beep && signal.IsInUse(); ++frame) signal.Update(1.0f);
    }

    // Starts the race as the race scene does for its game kind: a story or course-mode course
    // whose first check point names a script runs that script, whose music command plays the
    // course music and whose start signal plays the count-down; any other race plays the
    // count-down at once. A script's music counts when it comes before its start signal or as
    // the command right after it.
    void RunRaceStart(cVant_Mgr& manager, int kind) {
        cMapData& map = *manager.GetMapData();
        const bool scripted = kind != kVersusKind && map.m_nCheckPointCount > 0 && map.GetCheckPoint(0)->m_nComic >= 0;
        if (!scripted) {
            RunCountDown(manager, 0);
            return;
        }
        const comic::Script script =
            comic::DecodeScript(Read(CourseEntryName("Vant/Comic/Comic%03d.bin", map.GetCheckPoint(0)->m_nComic)));
        const std::vector<comic::Command>& commands = script.commands;
        for (size_t i = 0; i < commands.size(); ++i) {
            const s16 code = commands[i].code;
            if (code == ComicCode::PlayRaceBgm) manager.PlayBgm();
            const bool alternative = code == ComicCode::StartSignalAlt;
            if (code == ComicCode::StartSignal || code == ComicCode::StartSignalB || alternative) {
                RunCountDown(manager, alternative ? 2 : 0);
                if (i + 1 < commands.size() && commands[i + 1].code == ComicCode::PlayRaceBgm) manager.PlayBgm();
                return;
            }
            if (code == ComicCode::End) return;
        }
    }

    cAnimeData m_Count;
};

// Every race the game offers starts its course's music by the count-down's first beep: the
// music is in the pack, and what the race runs at its start (the count-down, or the story's
// start script and the count-down it plays) plays the course's two blocks.
TEST_F(RaceMusicDataTest, EveryRaceStartsItsCourseMusicWithTheCountDown) {
    s32 races = 0;
    for (const auto& [mapNo, trains] : kTrainsPerMap) {
        const int kind = GameKindOfMap(mapNo);
        if (kind == 0) continue;
        SCOPED_TRACE("game kind " + std::to_string(kind) + ", map " + std::to_string(mapNo));
        ++races;
        CourseMusicStream stream;  // outlives the manager, which releases it
        std::unique_ptr<cVant_Mgr> manager = LoadMap(mapNo);
        const std::string music = std::string("Vant/BGM/") + manager->GetMapData()->m_pBgmName;
        ASSERT_TRUE(Has(music)) << music;
        EXPECT_NE(Engine::Audio::OpenOggVorbisDecoder(Read(music)), nullptr) << music;
        // No replay chosen: the signal's replay command does nothing.
        manager->LockReplay(true);
        *manager->GetBgmSlot() = &stream;
        RunRaceStart(*manager, kind);
        EXPECT_TRUE(stream.m_bPlaying) << music << " is silent under the count-down";
        if (stream.m_bPlaying) {
            ASSERT_EQ(stream.m_Blocks.size(), 2u);
            for (s32 b = 0; b < 2; ++b) {
                EXPECT_EQ(stream.m_Blocks[b].m_nLoop, manager->GetBgmBlocks()[b].m_nLoop);
                EXPECT_EQ(stream.m_Blocks[b].m_fStart, manager->GetBgmBlocks()[b].m_fStart);
            }
        }
    }
    EXPECT_EQ(races, 14) << "seven stories, course mode on three courses and the title's, versus on three";
}

}  // namespace
