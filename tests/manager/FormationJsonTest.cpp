// The readable source of the formation file: defaults for what it leaves out, clear errors for
// what it gets wrong, and the game's limits checked before a file is written.
#include <gtest/gtest.h>

#include <string>

#include "FormationJson.h"

namespace {

using formation::Formation;

// Hands back the text of the FormatError, or an empty text when the source parses. Only
// FormatError is caught, so another kind of exception leaves this helper and fails the test that
// called it.
std::string ParseError(const std::string& json) {
    try {
        formation::ParseJson(json);
    } catch (const formation::FormatError& e) {
        return e.what();
    }
    return "";
}

// A name is the one field given here, so each value checked below comes from the parser's
// defaults.
TEST(FormationJsonTest, LeftOutFieldsTakeTheGameDefaults) {
    const std::vector<Formation> formations = formation::ParseJson(R"({"formations": [{"name": "A"}]})");
    ASSERT_EQ(formations.size(), 1u);
    const Formation& f = formations[0];
    EXPECT_EQ(f.physics[0], 40.0f);    // notch slope
    EXPECT_EQ(f.physics[29], 40.0f);   // derailed floor speed, km/h
    // Indexes into physics count from 0 while the values are numbered from 1, so value 23 sits at
    // index 22.
    EXPECT_EQ(f.physics[22], 60.0f);   // value 23
    EXPECT_EQ(f.carCount, 6);
    EXPECT_EQ(f.bogieCount, 2);
    EXPECT_TRUE(f.notches.empty());
    EXPECT_TRUE(f.headLights.empty());
}

// The named keys have fixed places in the array whatever is left out around them: brakeEmergency
// goes to index 14 and derailFloorSpeedKmh to index 29. Index 13 is not named and must keep its
// own default of 0.8, which shows that the neighbour was not shifted.
TEST(FormationJsonTest, NamedPhysicsValuesLandInFileOrder) {
    const std::vector<Formation> formations = formation::ParseJson(
        R"({"formations": [{"name": "A", "physics": {"brakeEmergency": 7.5, "derailFloorSpeedKmh": 55}}]})");
    EXPECT_EQ(formations[0].physics[14], 7.5f);
    EXPECT_EQ(formations[0].physics[29], 55.0f);
    EXPECT_EQ(formations[0].physics[13], 0.8f);
}

TEST(FormationJsonTest, MistakesNameTheirPlace) {
    struct Case {
        const char* json;
        // A part of the message, not the whole of it, so the parser may add further words after
        // the path and the complaint.
        const char* where;
    };
    // Each source holds one mistake, so the path in the message can point to one place only. The
    // value 256 is the first above the accepted 0 to 255, and list positions in a path count from
    // 0.
    const Case cases[] = {
        {R"({"formations": [{"name": "A", "carCout": 4}]})", "$.formations[0].carCout: unknown key"},
        {R"({"formations": [{"carCount": 4}]})", "$.formations[0].name: is required"},
        {R"({"formations": [{"name": "A", "physics": {"slope": 1}}]})", "$.formations[0].physics.slope: unknown key"},
        {R"({"formations": [{"name": "A", "carCount": 256}]})", "$.formations[0].carCount: must be 0 to 255"},
        {R"({"formations": [{"name": "A", "optionParts": [0, 1]}]})", "$.formations[0].optionParts: needs 9 entries"},
        {R"({"formations": [{"name": "A", "carKinds": [{"body": "a"}]}]})", "$.formations[0].carKinds: needs 3"},
        {R"({"formations": [{"name": "A", "headLights": [{"color": [1, 2, 3]}]}]})",
         "$.formations[0].headLights[0].color: needs 4 entries"},
        {R"({"formations": [{"name": 5}]})", "$.formations[0].name: must be a text"},
        {R"({"formations": [{"name": "A",}]})", "not valid JSON"},
        {R"({"trains": []})", "$.trains: unknown key"},
    };
    for (const Case& c : cases) {
        // A source that is wrongly accepted gives an empty message, in which no expected text can
        // be found, so that fails here as well.
        EXPECT_NE(ParseError(c.json).find(c.where), std::string::npos) << c.json << " gave " << ParseError(c.json);
    }
}

TEST(FormationJsonTest, TextsCp932CannotHoldAreRefused) {
    // The u8 prefix keeps the bytes UTF-8 whatever character set the narrow literals use. The cast
    // is needed where such literals are made of char8_t. Neither the ü nor the train sign exists
    // in cp932.
    const std::string json = reinterpret_cast<const char*>(u8R"({"formations": [{"name": "Zürich 🚆"}]})");
    EXPECT_NE(ParseError(json).find("$.formations[0].name: has a character cp932 cannot hold"), std::string::npos);
}

// Validate returns its complaints as a list and does not throw, so the exact number of messages
// can be checked along with their words.
TEST(FormationJsonTest, ValidateRefusesWhatTheGameCannotHold) {
    struct Case {
        const char* what;
        void (*change)(Formation&);
        const char* message;
    };
    const Case cases[] = {
        {"name", [](Formation& f) { f.name = std::string(65, 'x'); }, "formations[0].name: 65 bytes, at most 64"},
        {"notches", [](Formation& f) { f.notches.resize(6); }, "formations[0].notches: 6, at most 5"},
        {"extras",
         [](Formation& f) {
             // The per-car list is filled to the car count as well. Without it the rule tested in
             // the next case would add a second error.
             f.extraModels.assign(8, "e");
             f.carExtra.assign(f.carCount, 0);
         },
         "formations[0].extraModels: 8, at most 7"},
        {"per-car list", [](Formation& f) { f.extraModels = {"e"}; }, "formations[0].carExtra: needs one entry per car"},
        {"head lights", [](Formation& f) { f.headLights.resize(5); }, "formations[0].headLights: 5, at most 4"},
        {"tail lamps", [](Formation& f) { f.tailLamps.resize(4); }, "formations[0].tailLamps: 4, at most 3"},
        {"picture",
         [](Formation& f) { f.headLights = {{std::string(49, 'p'), "", 1, 1, {0, 0, 0, 0}}}; },
         "formations[0].headLights.pictureA: 49 bytes, at most 48"},
        {"cars", [](Formation& f) { f.carCount = 0; }, "formations[0].carCount: must be 1 to 127"},
        {"bogies", [](Formation& f) { f.bogieCount = 3; }, "formations[0].bogieCount: must be 1 or 2"},
    };
    for (const Case& c : cases) {
        // A new formation for each case keeps one change from leaking into the next, and one
        // change must give exactly one error.
        Formation f;
        f.name = "A";
        c.change(f);
        const std::vector<std::string> errors = formation::Validate({f});
        // This has to stop the test on a wrong size, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], c.message);
    }
    Formation fine;
    EXPECT_TRUE(formation::Validate({fine}).empty());
    // The length of the list has limits of its own: twelve valid formations give one error for the
    // whole list, not one each, and an empty list gives one too.
    EXPECT_EQ(formation::Validate(std::vector<Formation>(12, fine)).size(), 1u);
    EXPECT_EQ(formation::Validate({}).size(), 1u);
}

// Encode checks for itself and throws, so it can be called without Validate having run first.
TEST(FormationJsonTest, EncodeRefusesWhatTheFormatCannotHold) {
    Formation f;
    f.name = std::string(256, 'x');
    EXPECT_THROW(formation::Encode({f}), formation::FormatError);
    Formation extras;
    extras.extraModels = {"e"};
    // One entry for six cars: once there are extra models, the list needs an entry for every car.
    extras.carExtra = {0};  // car count 6
    EXPECT_THROW(formation::Encode({extras}), formation::FormatError);
}

}  // namespace
