// CPU route files: what the route writer makes lands point by point in the route the CPU
// driver follows, limits converted from km/h as the formation file's speeds are; every broken
// file stops with the game's fatal assertion and its message, and the file is closed again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "CpuRouteJson.h"
#include "CpuRouteWriter.h"
#include "FormatTestFiles.h"
#include "support/FatalCatcher.h"
#include "vant/CpuRouteFile.h"
#include "vant/Vant_Struct.h"

namespace {

// The key MemoryFileAccess looks up: the folder the loader selects, a slash, and the file name for
// map 2 and train 1.
const char kRoutePath[] = "Vant/cpu_root02_01.bin";

// Four points for the cases of a limit: none at all, a plain one, a zero that must stay apart from
// "none", and one on the largest rail a signed 16-bit field can hold. Encoded they take 18 + 4 * 6
// = 42 bytes.
std::vector<cpuroute::Point> SamplePoints() {
    return {{40, std::nullopt}, {41, 60.0f}, {42, 0.0f}, {0x7FFF, 85.5f}};
}

// GoogleTest builds a new fixture for each test, so the file map, the current folder and the route
// start out empty. Load asks for map 2 and train 1, so a test has to put its bytes at kRoutePath
// first.
class CpuRouteFileTest : public ::testing::Test {
protected:
    // Loads "cpu_root02_01.bin"; the fatal message it stops with, "" when it loads.
    std::string Load() {
        return FatalMessageOf([&] { LoadCpuRouteFile(&files, 2, 1, &route); });
    }

    MemoryFileAccess files;
    cCPURoute route;
};

TEST_F(CpuRouteFileTest, WrittenRouteComesBackPointByPointInInternalUnits) {
    files.Put(kRoutePath, cpuroute::Encode(SamplePoints()));
    ASSERT_EQ(Load(), "");
    // The loader selects the folder and then opens the bare name; the memory access joins the two
    // into its key.
    EXPECT_EQ(files.currentFolder, "Vant");
    EXPECT_EQ(files.openReaders, 0);

    ASSERT_EQ(route.GetCount(), 4);
    EXPECT_EQ(route.GetCursor(), 0);
    EXPECT_EQ(route.GetPoint(0)->GetRail(), 40);
    EXPECT_FALSE(route.GetPoint(0)->HasLimit());
    // A point without a limit reads as -1.0f, which leaves 0.0f free to be a real limit of 0 km/h.
    EXPECT_EQ(route.GetPoint(0)->GetLimit(), -1.0f);
    // Compared without a tolerance: the conversion, about 0.0185 per km/h, has to land on this
    // very float.
    EXPECT_EQ(route.GetPoint(1)->GetLimit(), f32(1.1100000143051147));  // 60 km/h
    EXPECT_TRUE(route.GetPoint(2)->HasLimit());                          // 0 km/h is a limit
    EXPECT_EQ(route.GetPoint(2)->GetLimit(), 0.0f);
    EXPECT_EQ(route.GetPoint(3)->GetRail(), 0x7FFF);
    EXPECT_EQ(route.GetPoint(3)->GetLimit(), KmhToInternal(85.5f));
}

TEST_F(CpuRouteFileTest, FileLayoutIsSignatureCountAndSixBytePoints) {
    const std::vector<u8> bytes = cpuroute::Encode({{0x1234, std::nullopt}, {7, 60.0f}});
    // Sixteen bytes of signature and two of count make 18; each point adds two bytes of rail and
    // four of limit, so two points end at 30.
    ASSERT_EQ(bytes.size(), 18u + 2u * 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "VANT_CPU_ROOT___");
    // The count is stored low byte first.
    EXPECT_EQ(bytes[16], 2);
    EXPECT_EQ(bytes[17], 0);
    // Rail 0x1234 and -1.0f, whose bits are 0xBF800000, are both stored low byte first.
    const std::vector<u8> first = {0x34, 0x12, 0x00, 0x00, 0x80, 0xBF};  // rail, -1.0f
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 18, bytes.begin() + 24), first);
    // The second point starts at 18 + 6 = 24, with the low byte of rail 7.
    EXPECT_EQ(bytes[24], 7);
}

TEST_F(CpuRouteFileTest, ToolConvertsKilometresPerHourExactlyAsTheGame) {
    for (float kmh : {0.0f, 1.0f, 20.0f, 45.5f, 60.0f, 85.0f, 99.9f, 120.0f, 160.0f, 333.3f}) {
        // The tool and the game each have a conversion of their own, so they are held to the same
        // bits; a difference in rounding would put a limit in the file that the game would not
        // have computed itself.
        EXPECT_EQ(cpuroute::KmhToInternal(kmh), KmhToInternal(kmh)) << kmh << " km/h";
    }
}

TEST_F(CpuRouteFileTest, BytesAfterTheLastPointAreIgnored) {
    std::vector<u8> bytes = cpuroute::Encode(SamplePoints());
    // 47 bytes where 42 are needed: the count in the header decides how much is read, and the file
    // size is a minimum, not an exact match.
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    files.Put(kRoutePath, bytes);
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(route.GetCount(), 4);
}

// The message shows which check ended the load: one for a file too short, one for a count below 1,
// one for a wrong signature. All of them are followed by the path.
TEST_F(CpuRouteFileTest, BrokenFilesStopWithTheirMessageAndAreClosed) {
    const std::vector<u8> good = cpuroute::Encode(SamplePoints());
    struct Case {
        std::string what;
        std::vector<u8> bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"empty", {}, "ファイルが異常です"},
        {"count 0", cpuroute::Encode({}), "パラメーターが異常です"},
    };
    std::vector<u8> negative = good;
    negative[17] = 0x80;  // count 0x8004 is negative as the game takes it
    cases.push_back({"negative count", negative, "パラメーターが異常です"});
    // One flipped bit in each signature byte in turn, so a comparison that stopped before the last
    // underscore would be noticed.
    for (std::size_t k = 0; k < 16; ++k) {
        std::vector<u8> bytes = good;
        bytes[k] ^= 0x01;
        cases.push_back({"signature byte " + std::to_string(k), bytes, "cpu_root02_01.bin 読み込めません"});
    }
    // Lengths 1 to 41. Below 18 the signature or the count is incomplete; from 18 on the count
    // still promises four points that are not all there. What is left of the signature is correct,
    // so the length has to be what stops the load.
    for (std::size_t size = 1; size < good.size(); ++size) {
        cases.push_back({"cut at " + std::to_string(size), {good.begin(), good.begin() + long(size)}, "ファイルが異常です"});
    }
    for (const Case& c : cases) {
        // A new route for each case, so that points made before one stop cannot reach the next
        // load.
        cCPURoute fresh;
        files.Put(kRoutePath, c.bytes);
        // Every stop while the file is read names it.
        EXPECT_EQ(FatalMessageOf([&] { LoadCpuRouteFile(&files, 2, 1, &fresh); }), c.message + " : " + kRoutePath)
            << c.what;
        // The stop leaves the loader as an exception, so the reader must be released before the
        // assertion or while the stack unwinds.
        EXPECT_EQ(files.openReaders, 0) << c.what;
    }
}

TEST_F(CpuRouteFileTest, MissingFileAndReadsThatComeUpShortStopToo) {
    // Nothing has been put into the file map, so OpenFile returns null.
    EXPECT_EQ(Load(), "ファイルが読み込めませんでした : Vant/cpu_root02_01.bin");

    // A reader that promises more than it holds: the size check passes, the reads do not.
    const std::vector<u8> good = cpuroute::Encode(SamplePoints());
    // 39 bytes are held and 42 claimed. The last point has three of its six bytes, so the loader
    // must check what its reads return as well as the size.
    files.Put(kRoutePath, {good.begin(), good.end() - 3});
    files.claimedSize = long(good.size());
    EXPECT_EQ(Load(), "ファイルが異常です : Vant/cpu_root02_01.bin");
    EXPECT_EQ(files.openReaders, 0);
}

TEST_F(CpuRouteFileTest, RouteNamesCarryMapAndTrainInTwoDigits) {
    char name[kCpuRouteNameSize];
    FormatCpuRouteName(name, 2, 1);
    EXPECT_STREQ(name, "cpu_root02_01.bin");
    FormatCpuRouteName(name, 21, 5);
    EXPECT_STREQ(name, "cpu_root21_05.bin");
    EXPECT_EQ(cpuroute::FileName(21, 5), "cpu_root21_05.bin");
}

// ---- the route record ----

TEST(CpuRouteRecord, CreationAndPointLookups) {
    cCPURoute route;
    // A count below 1 stops instead of making an empty route.
    EXPECT_EQ(FatalMessageOf([&] { route.Create(0); }), "パラメーターが異常です");
    EXPECT_EQ(FatalMessageOf([&] { route.GetPoint(0); }), "パラメーターが異常です");  // empty route
    route.Create(3);
    // New points hold rail -1 and no limit until they are filled in.
    EXPECT_EQ(route.GetPoint(1)->GetRail(), -1);
    EXPECT_EQ(route.GetPoint(1)->GetLimit(), -1.0f);
    // A route that has points must be released before it can be created again.
    EXPECT_EQ(FatalMessageOf([&] { route.Create(2); }), "既に実体があります");
    EXPECT_EQ(FatalMessageOf([&] { route.GetPoint(-1); }), "パラメーターが異常です");
    EXPECT_EQ(route.GetPoint(3), route.GetPoint(2));    // beyond the end: the last point
    // Counted from the cursor at 0, seven points ahead is past the end and is held to the last
    // point, index 2.
    EXPECT_EQ(route.GetPointAhead(7), route.GetPoint(2));
    route.Release();
    EXPECT_EQ(route.GetCount(), 0);
    route.Create(1);  // a released route takes new points
    EXPECT_EQ(route.GetCount(), 1);
}

TEST(CpuRouteRecord, CursorFollowsTheHeadCarForwardOnly) {
    cCPURoute route;
    // Rail 11 stands at indices 1 and 3, so the tests can tell the nearest match from a later one.
    const s16 rails[] = {10, 11, 12, 11, 13};
    route.Create(5);
    for (s32 k = 0; k < 5; ++k) route.GetPoint(k)->SetRail(rails[k]);

    struct Step {
        s32 rail;
        s32 cursor;
    };
    // Stay, step to the next, search forward past a repeat, ignore unknown and earlier rails.
    const Step steps[] = {{10, 0}, {11, 1}, {11, 1}, {13, 4}, {12, 4}, {99, 4}, {10, 4}};
    // The steps share one cursor, so their order matters. The second 11 stays at 1 because the
    // current point is looked at first; 12 is then refused at cursor 4 because its one point,
    // index 2, lies behind.
    for (const Step& s : steps) {
        route.Advance(s.rail);
        EXPECT_EQ(route.GetCursor(), s.cursor) << "rail " << s.rail;
    }

    route.SetCursor(0);
    route.Advance(11);
    route.Advance(13);  // the second 11 is skipped: the first 13 from the cursor on
    EXPECT_EQ(route.GetCursor(), 4);
    route.SetCursor(1);
    // A search that began after the cursor would land on the other 11, at index 3.
    route.Seek(11);
    EXPECT_EQ(route.GetCursor(), 1);  // the cursor's own point counts
    // A rail found nowhere leaves the cursor where it was.
    route.Seek(42);
    EXPECT_EQ(route.GetCursor(), 1);
}

// ---- the tool ----

TEST(CpuRouteTool, SourceReadsBareRailsAndLimitedOnes) {
    const cpuroute::Course course = cpuroute::ParseJson(R"({
        "map": 3,
        "trains": [ { "train": 1, "rails": [ 5, { "rail": 6, "limitKmh": 72.5 }, { "rail": 7, "limitKmh": null } ] },
                    { "train": 2, "rails": [ { "rail": 9 } ] } ] })");
    EXPECT_EQ(course.map, 3);
    ASSERT_EQ(course.trains.size(), 2u);
    ASSERT_EQ(course.trains[0].points.size(), 3u);
    EXPECT_EQ(course.trains[0].points[0].rail, 5);
    EXPECT_FALSE(course.trains[0].points[0].limitKmh);
    EXPECT_EQ(*course.trains[0].points[1].limitKmh, 72.5f);
    // A null limit is the same as leaving the key out.
    EXPECT_FALSE(course.trains[0].points[2].limitKmh);
    EXPECT_EQ(course.trains[1].train, 2);
    EXPECT_TRUE(cpuroute::Validate(course).empty());
}

TEST(CpuRouteTool, SourcesTheGameCannotUseAreRefused) {
    // Unknown keys are errors too, so the misspelt "limit" is reported and not dropped, which
    // would leave the point without its limit.
    const char* const unparsable[] = {
        R"({"map": 1, "trains": [], "extra": 0})",
        R"({"map": 1, "trains": [{"train": 1, "rails": [{"rail": 1, "limit": 60}]}]})",
        R"({"map": 1, "trains": [{"train": 1, "rails": [{"rail": 1, "limitKmh": "fast"}]}]})",
        R"({"map": 1, "trains": [{"train": 1, "rails": [-3]}]})",
        R"({"trains": []})",
        "not json",
    };
    for (const char* text : unparsable) {
        EXPECT_THROW(cpuroute::ParseJson(text), cpuroute::FormatError) << text;
    }
    struct Case {
        cpuroute::Course course;
        std::string error;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // These courses are built directly, which tests Validate apart from the parser. Each one
    // breaks a single rule.
    const Case cases[] = {
        {{100, {{1, {{1, {}}}}}}, "map must be 0 to 99"},
        {{1, {}}, "no train has a route"},
        {{1, {{1, {{1, {}}}}, {1, {{2, {}}}}}}, "train 1: listed twice"},
        {{1, {{1, {}}}}, "train 1: needs 1 to 32767 points"},
        {{1, {{1, {{40000, {}}}}}}, "train 1 point 0: rail must be 0 to 32767"},
        {{1, {{1, {{1, -5.0f}}}}}, "train 1 point 0: a limit must be a speed"},
        {{1, {{1, {{1, inf}}}}}, "train 1 point 0: a limit must be a speed"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = cpuroute::Validate(c.course);
        // Exactly one error, so one mistake does not set off others; the assertion also protects
        // the access to errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.error;
        // rfind with position 0 matches at the start and nowhere else, so the message may go on
        // after the expected text.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

TEST(CpuRouteTool, CommandWritesOneFilePerTrainIntoTheFolder) {
    ScratchFolder folder;
    WriteBytes(folder.File("course.json"), {});
    const std::string source = R"({"map": 4, "trains": [{"train": 0, "rails": [1, 2]}, {"train": 2, "rails": [{"rail": 3, "limitKmh": 60}]}]})";
    WriteBytes(folder.File("course.json"), std::vector<u8>(source.begin(), source.end()));
    std::filesystem::create_directory(folder.File("Vant"));

    ASSERT_EQ(RunTool("vantcpuroute", {folder.File("course.json"), folder.File("Vant")}), 0);
    // Train numbers come from the source, not from the position in the list: trains 0 and 2 give
    // 00 and 02.
    EXPECT_EQ(FolderEntries(folder.File("Vant")), (std::vector<std::string>{"cpu_root04_00.bin", "cpu_root04_02.bin"}));
    EXPECT_EQ(ReadBytes(folder.File("Vant/cpu_root04_02.bin")), cpuroute::Encode({{3, 60.0f}}));

    // An empty rail list is well-formed JSON; the range check on the point count is what refuses
    // it, with exit status 1 and the reason on standard error.
    const std::string bad = R"({"map": 4, "trains": [{"train": 0, "rails": []}]})";
    WriteBytes(folder.File("bad.json"), std::vector<u8>(bad.begin(), bad.end()));
    std::string errors;
    EXPECT_EQ(RunTool("vantcpuroute", {folder.File("bad.json"), folder.File("Vant")}, &errors), 1);
    EXPECT_NE(errors.find("needs 1 to"), std::string::npos) << errors;
}

}  // namespace
