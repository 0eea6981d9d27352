// The readable formations, through the writer, back out of the game's reader: every field the
// source gives comes back as the game holds it. Also the start-up on the sample formations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FormationJson.h"
#include "ManagerFixture.h"

namespace {

using formation::Formation;

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// text here, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts the game keeps null when they are empty.
void ExpectOptional(const char* got, const std::string& want, const char* what) {
    // An empty text in the source must come back as a null pointer, not as a pointer to an empty
    // string.
    if (want.empty()) {
        EXPECT_EQ(got, nullptr) << what;
    } else {
        // A fatal check leaves this helper before a std::string is built from null, which is
        // undefined. The caller carries on with its next field.
        ASSERT_NE(got, nullptr) << what;
        EXPECT_EQ(std::string(got), want) << what;
    }
}

// Both pictures are read as plain strings, so they must be non-null even when the source leaves
// them empty, unlike the texts that go through ExpectOptional. The four colour parts are compared
// as one packed value.
void ExpectLight(cTrainSpecLight* light, const formation::Light& want) {
    EXPECT_EQ(std::string(light->GetPictureA()), want.pictureA);
    EXPECT_EQ(std::string(light->GetPictureB()), want.pictureB);
    EXPECT_EQ(light->GetSize(), want.size);
    EXPECT_EQ(light->GetRange(), want.range);
    EXPECT_EQ(light->GetColor(), cArgbColor(want.rgba[0], want.rgba[1], want.rgba[2], want.rgba[3]).GetARGB());
}

void ExpectMatches(cFormationInfo* info, const Formation& f) {
    // Adds the formation's name to every failure reported below, including those from the helpers,
    // as several formations pass through here in one test.
    SCOPED_TRACE(f.name);
    EXPECT_EQ(std::string(info->m_pName), f.name);
    // The counts are fatal checks because the loops index the game's record by the source's
    // length. A mismatch ends the comparison of this formation only.
    ASSERT_EQ(info->m_NotchCount, f.notches.size());
    for (std::size_t k = 0; k < f.notches.size(); ++k) {
        // GetNotch counts from 1 and the source list from 0. Speeds are written in km/h and held
        // in the game's own unit, so the expected value is converted first.
        EXPECT_EQ(info->GetNotch(s32(k) + 1)->m_fSpeed, KmhToInternal(f.notches[k].speedKmh));
        EXPECT_EQ(info->GetNotch(s32(k) + 1)->m_fValue, f.notches[k].value);
    }
    // The first 29 values are reached through a table of member pointers in file order and come
    // back unconverted. The last, at index 29, is a speed and is compared separately after
    // conversion.
    for (s32 i = 0; i < 29; ++i) {
        EXPECT_EQ(info->*cFormationInfo::kPhysicsValues[i], f.physics[std::size_t(i)]) << i;
    }
    EXPECT_EQ(info->m_DerailFloorSpeed, KmhToInternal(f.physics[29]));
    EXPECT_EQ(info->m_RecoverTime, f.recoverTime);
    EXPECT_EQ(info->m_RecoverSwing, f.recoverSwing);
    EXPECT_EQ(info->m_BogieCount, f.bogieCount);
    ExpectOptional(info->m_pBogieModel, f.bogieModel, "bogie model");
    EXPECT_EQ(info->m_CarCount, f.carCount);
    for (std::size_t kind = 0; kind < formation::kCarKinds; ++kind) {
        EXPECT_EQ(std::string(info->m_Kind[kind].m_pBodyModel), f.carKinds[kind].body);
        EXPECT_EQ(std::string(info->m_Kind[kind].m_pCollisionModel), f.carKinds[kind].collision);
    }
    ASSERT_EQ(info->m_ExtraCount, s8(f.extraModels.size()));
    for (std::size_t k = 0; k < f.extraModels.size(); ++k) {
        ExpectOptional(info->m_ppExtraModel[k], f.extraModels[k], "extra model");
    }
    for (s32 car = 0; car < info->m_CarCount; ++car) {
        // Without extra models each car reports -1. Otherwise the source value is read as a signed
        // byte, so 255 in the source would compare as -1.
        EXPECT_EQ(info->GetCarExtraIndex(car), f.extraModels.empty() ? -1 : s8(f.carExtra[std::size_t(car)]));
    }
    for (s32 j = 0; j < kOptionPartCount; ++j) {
        // The same signed reading applies to the option parts.
        EXPECT_EQ(info->GetOptionPartIndex(j), s8(f.optionParts[std::size_t(j)]));
    }
    ExpectOptional(info->m_pRunStream, f.runStream, "run stream");
    ExpectOptional(info->m_pSoundName2, f.soundName2, "sound 2");
    ExpectOptional(info->m_pNotchStem, f.notchStem, "notch stem");
    ExpectOptional(info->m_pSoundName4, f.soundName4, "sound 4");
    ExpectOptional(info->m_pStream1, f.stream1, "stream 1");
    ExpectOptional(info->m_pStream1Blocks, f.stream1Blocks, "stream 1 blocks");
    ExpectOptional(info->m_pName7, f.name7, "name 7");
    ExpectOptional(info->m_pName8, f.name8, "name 8");
    ExpectOptional(info->m_pName9, f.name9, "name 9");
    EXPECT_EQ(info->m_Byte1, f.byte1);
    EXPECT_EQ(info->m_Byte2, f.byte2);
    ASSERT_EQ(info->m_HeadLightCount, f.headLights.size());
    for (std::size_t i = 0; i < f.headLights.size(); ++i) {
        ExpectLight(info->GetHeadLight(s32(i)), f.headLights[i]);
    }
    ASSERT_EQ(info->m_TailLampCount, f.tailLamps.size());
    for (std::size_t i = 0; i < f.tailLamps.size(); ++i) {
        EXPECT_EQ(std::string(info->GetTailLampModel(s32(i))), f.tailLamps[i].model);
        ExpectLight(info->GetTailLamp(s32(i)), f.tailLamps[i].light);
    }
    // The record has one trail length for all its lamps, and the last lamp in the list decides it:
    // lengths 5 and 9 would leave 9. With no lamps it is 8.
    EXPECT_EQ(info->m_TrailLength, f.tailLamps.empty() ? 8 : s8(f.tailLamps.back().trailLength));
}

class FormationRoundTripTest : public ManagerFixture {
protected:
    // The formations are put in place before the manager is created, because creation builds the
    // table they are read from. Train 0 then takes each type in turn, the type number being the
    // position in the list.
    void ExpectRoundTrip(const std::vector<Formation>& formations) {
        PutFormations(formations);
        m_pManager = CreateManager();
        for (std::size_t i = 0; i < formations.size(); ++i) {
            m_pManager->SetFormation(0, s32(i));
            ExpectMatches(m_pManager->GetFormationInfo(0), formations[i]);
        }
    }
};

TEST_F(FormationRoundTripTest, SampleFormationsStartTheGameManager) {
    // The sample source is read from the data directory set at build time and passes through the
    // same parser and checks as any other.
    const std::vector<Formation> formations =
        formation::ParseJson(ReadText(std::string(VANT_SAMPLE_DATA_DIR) + "/formations.json"));
    ASSERT_GE(formations.size(), 2u);
    // Checked before the round trip, so a sample beyond the game's limits is reported as such and
    // not as a difference in some field.
    EXPECT_TRUE(formation::Validate(formations).empty());
    for (const Formation& f : formations) {
        EXPECT_FALSE(f.headLights.empty()) << f.name;
    }
    ExpectRoundTrip(formations);
    EXPECT_NE(m_pManager->GetGameObjMgr(), nullptr);
}

TEST_F(FormationRoundTripTest, EveryFieldOfAFullFormationComesBack) {
    // The smallest train with extras: one car that uses the last of three models. The empty name
    // in the middle must keep its place as a null, or index 2 would no longer mean C.smf.
    Formation tight;
    tight.name = "x";
    tight.carCount = 1;
    tight.extraModels = {"A.smf", "", "C.smf"};
    tight.carExtra = {2};
    // The default formation comes last and covers the empty paths: no notches, no lights, -1 for
    // each car's extra and a trail length of 8.
    ExpectRoundTrip({FullFormation(), tight, Formation()});
}

TEST_F(FormationRoundTripTest, JapaneseTextsReachTheRecordsAsCp932) {
    // The source has to be UTF-8 for the parser, while plain literals in this file are not, hence
    // the prefix and the cast.
    const std::string json = reinterpret_cast<const char*>(
        u8R"({"formations": [{"name": "特急表", "sounds": {"run": "走行音.ogg"}}]})");
    const std::vector<Formation> formations = formation::ParseJson(json);
    ASSERT_EQ(formations.size(), 1u);
    // This file's narrow literals are cp932, as the game's are.
    EXPECT_EQ(formations[0].name, "特急表");
    ExpectRoundTrip(formations);
    // Compared with a plain literal, so the bytes in the record themselves must be cp932.
    EXPECT_STREQ(m_pManager->GetFormationInfo(0)->m_pRunStream, "走行音.ogg");
}

}  // namespace
