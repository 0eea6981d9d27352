// The formation file as the game manager reads it at start-up: files built by the writer land
// field by field where the records keep them; every malformed file stops with the game's
// fatal assertion and never reads past the file or a record's buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ManagerFixture.h"

namespace {

using formation::Formation;

class FormationFileTest : public ManagerFixture {};

TEST_F(FormationFileTest, EveryFieldLandsInFileOrder) {
    const Formation f = FullFormation();
    cFormationInfo* info = LoadOne(f);

    EXPECT_STREQ(info->m_pName, "E223");
    // Three notches come from the file, yet entries 0 to 3 exist: entry 0 is a standstill entry
    // with speed 0 and value 0 put in front, and the count leaves it out.
    ASSERT_EQ(info->m_NotchCount, 3);
    EXPECT_EQ(info->GetNotch(0)->m_fSpeed, 0.0f);
    EXPECT_EQ(info->GetNotch(0)->m_fValue, 0.0f);
    EXPECT_EQ(info->GetNotch(2)->m_fSpeed, 1.1100000143051147f);  // 60 km/h
    EXPECT_EQ(info->GetNotch(1)->m_fValue, 900.0f);
    EXPECT_EQ(info->GetNotch(3)->m_fValue, 500.0f);
    EXPECT_EQ(info->GetTopSpeed(), KmhToInternal(100.0f));

    // Physics values 1..29 straight in file order; 30 is km/h and converted.
    for (s32 i = 0; i < 29; ++i) {
        // Index i holds value i + 1, and the file gives it the number i + 1 as well: index 14 must
        // read 15.
        EXPECT_EQ(info->*cFormationInfo::kPhysicsValues[i], 1.0f + f32(i)) << "physics value " << i + 1;
    }
    // The loop goes through the member table, so these three name members directly to pin the
    // first, the fifteenth and the last of the 29.
    EXPECT_EQ(info->m_NotchSlope, 1.0f);
    EXPECT_EQ(info->m_BrakeEmergency, 15.0f);
    EXPECT_EQ(info->m_SlideFactor, 29.0f);
    // 0.74 is 40 km/h converted; the two values after it are again stored as read.
    EXPECT_EQ(info->m_DerailFloorSpeed, f32(0.7400000095367432));
    EXPECT_EQ(info->m_RecoverTime, 31.0f);
    EXPECT_EQ(info->m_RecoverSwing, 32.0f);

    EXPECT_EQ(info->m_BogieCount, 1);
    EXPECT_STREQ(info->m_pBogieModel, "Bogie.smf");
    EXPECT_EQ(info->m_CarCount, 4);
    EXPECT_STREQ(info->m_Kind[0].m_pBodyModel, "Head.smf");
    EXPECT_STREQ(info->m_Kind[2].m_pBodyModel, "Last.smf");
    EXPECT_STREQ(info->m_Kind[1].m_pCollisionModel, "MidHit.smf");
    EXPECT_EQ(info->m_Kind[1].m_fAxleSpacing, 3.0f);

    ASSERT_EQ(info->m_ExtraCount, 2);
    EXPECT_STREQ(info->m_ppExtraModel[1], "Horn.smf");
    EXPECT_EQ(info->GetCarExtraIndex(0), 1);
    EXPECT_EQ(info->GetCarExtraIndex(2), -1);  // a signed byte
    EXPECT_EQ(info->GetOptionPartIndex(3), -1);
    EXPECT_EQ(info->GetOptionPartIndex(8), 8);

    EXPECT_STREQ(info->m_pRunStream, "Run.ogg");
    EXPECT_STREQ(info->m_pSoundName2, "Two.ogg");
    EXPECT_STREQ(info->m_pNotchStem, "Notch");
    EXPECT_STREQ(info->m_pSoundName4, "Four.ogg");
    EXPECT_STREQ(info->m_pStream1, "Air.ogg");
    EXPECT_STREQ(info->m_pStream1Blocks, "Air.sst");
    EXPECT_STREQ(info->m_pName7, "Seven");
    EXPECT_EQ(info->m_Byte1, 7);
    EXPECT_STREQ(info->m_pName8, "Eight");
    EXPECT_EQ(info->m_Byte2, 8);
    EXPECT_STREQ(info->m_pName9, "Nine");

    ASSERT_EQ(info->m_HeadLightCount, 2);
    EXPECT_STREQ(info->GetHeadLight(1)->GetPictureA(), "HA1.tga");
    EXPECT_STREQ(info->GetHeadLight(1)->GetPictureB(), "HB1.tga");
    EXPECT_EQ(info->GetHeadLight(1)->GetSize(), 11.0f);
    EXPECT_EQ(info->GetHeadLight(1)->GetRange(), 111.0f);
    // Packing puts alpha first: red 1, green 2, blue 3 and alpha 4 give 0x04010203. All four
    // differ so that a swapped pair shows.
    EXPECT_EQ(info->GetHeadLight(0)->GetColor(), 0x04010203u);  // read red, green, blue, alpha

    ASSERT_EQ(info->m_TailLampCount, 3);
    EXPECT_STREQ(info->GetTailLampModel(2), "Trail2.smf");
    EXPECT_EQ(info->m_TrailLength, 12);  // 5, 9, 12: the last one wins
    EXPECT_EQ(info->GetTailLamp(0)->GetColor(), 0x80FF0000u);
    EXPECT_STREQ(info->GetTailLamp(2)->GetPictureB(), "TB2.tga");
    EXPECT_EQ(info->GetTailLamp(2)->GetRange(), 122.0f);
}

TEST_F(FormationFileTest, EmptyTextsAreNullOrEmptyByField) {
    Formation f;  // every text empty, no lists
    cFormationInfo* info = LoadOne(f);

    // Stored even when empty.
    EXPECT_STREQ(info->m_pName, "");
    for (const cCarKindInfo& kind : info->m_Kind) {
        EXPECT_STREQ(kind.m_pBodyModel, "");
        EXPECT_STREQ(kind.m_pCollisionModel, "");
    }
    // Kept null when empty.
    for (const char* name : {info->m_pBogieModel, info->m_pRunStream, info->m_pSoundName2, info->m_pNotchStem,
                             info->m_pSoundName4, info->m_pStream1, info->m_pStream1Blocks, info->m_pName7,
                             info->m_pName8, info->m_pName9}) {
        EXPECT_EQ(name, nullptr);
    }
    // No notches: only entry 0, top speed 0. No extras: no per-car list.
    EXPECT_EQ(info->m_NotchCount, 0);
    EXPECT_EQ(info->GetTopSpeed(), 0.0f);
    EXPECT_EQ(info->m_pCarExtra, nullptr);
    for (s32 car = 0; car < info->m_CarCount; ++car) {
        // Without a per-car list the getter answers -1 for each car instead of reading through the
        // null pointer.
        EXPECT_EQ(info->GetCarExtraIndex(car), -1);
    }
    EXPECT_EQ(info->m_TrailLength, 8);
}

TEST_F(FormationFileTest, EmptyLightPicturesAndLampModelsAreStoredEmpty) {
    Formation f;
    f.extraModels = {"", "Two.smf"};
    // With extra models in the file, each car needs an index of its own, so the list must be as
    // long as carCount.
    f.carExtra.assign(f.carCount, 0);
    f.headLights = {{"", "", 1.0f, 2.0f, {0, 0, 0, 0}}};
    f.tailLamps = {{"", 3, {"", "B.tga", 1.0f, 2.0f, {0, 0, 0, 0}}}};
    cFormationInfo* info = LoadOne(f);

    EXPECT_EQ(info->m_ppExtraModel[0], nullptr);  // an empty extra model stays null
    EXPECT_STREQ(info->m_ppExtraModel[1], "Two.smf");
    EXPECT_STREQ(info->GetHeadLight(0)->GetPictureA(), "");
    EXPECT_STREQ(info->GetHeadLight(0)->GetPictureB(), "");
    EXPECT_STREQ(info->GetTailLampModel(0), "");
    EXPECT_STREQ(info->GetTailLamp(0)->GetPictureA(), "");
    // One lamp with length 3 is enough to replace the default 8.
    EXPECT_EQ(info->m_TrailLength, 3);
}

// The longest lengths accepted: 64 bytes for names and 48 for light pictures. One byte more is
// refused in kBadFiles.
TEST_F(FormationFileTest, TextsAtTheirLimitsAreKeptWhole) {
    Formation f;
    f.name = std::string(64, 'N');
    f.notchStem = std::string(64, 'S');
    f.headLights = {{std::string(48, 'A'), std::string(48, 'B'), 1.0f, 1.0f, {0, 0, 0, 0}}};
    cFormationInfo* info = LoadOne(f);
    EXPECT_EQ(std::string(info->m_pName), f.name);
    EXPECT_EQ(std::string(info->m_pNotchStem), f.notchStem);
    EXPECT_EQ(std::string(info->GetHeadLight(0)->GetPictureA()), std::string(48, 'A'));
    EXPECT_EQ(std::string(info->GetHeadLight(0)->GetPictureB()), std::string(48, 'B'));
}

TEST_F(FormationFileTest, RecordsTheFileDoesNotFillKeepTheirDefaults) {
    Formation f = FullFormation();
    PutFormations({f, f, f});
    m_pManager = CreateManager();
    // Three formations fill records 0 to 2, so the check starts at 3 and runs to the end of the
    // table. Selecting each type for slot 0 is how the test gets at its record.
    for (s32 type = 3; type < kFormationCount; ++type) {
        m_pManager->SetFormation(0, type);
        cFormationInfo* info = m_pManager->GetFormationInfo(0);
        EXPECT_EQ(info->m_pName, nullptr) << type;
        EXPECT_EQ(info->m_pNotch, nullptr);
        EXPECT_EQ(info->m_CarCount, 6);
        EXPECT_EQ(info->m_BogieCount, 2);
        EXPECT_EQ(info->m_TrailLength, 8);
        EXPECT_EQ(info->m_NotchSlope, 40.0f);
        EXPECT_EQ(info->m_DerailFloorSpeed, 40.0f);  // the default stays in km/h
        EXPECT_EQ(info->m_Value22, 1.32f);
        EXPECT_EQ(info->m_Kind[0].m_pBodyModel, nullptr);
    }
    // Record 2 is the last one filled; it shows that the boundary lies exactly between 2 and 3.
    m_pManager->SetFormation(0, 2);
    EXPECT_STREQ(m_pManager->GetFormationInfo(0)->m_pName, "E223");
}

TEST_F(FormationFileTest, SpeedsConvertInDoubleFromTheStoredFactor) {
    struct Case {
        f32 kmh;
        f64 internal;
    };
    // The factor is about 0.0185: 60 gives 1.11 and 120 gives 2.22. The digits beyond that come
    // from a factor stored in single precision, and the comparison is exact, so multiplying in f32
    // could miss it by a last bit.
    const Case cases[] = {{60.0f, 1.1100000143051147}, {40.0f, 0.7400000095367432}, {0.0f, 0.0}, {120.0f, 2.2200000286102295}};
    for (const Case& c : cases) {
        EXPECT_EQ(KmhToInternal(c.kmh), f32(c.internal)) << c.kmh;
    }
}

// The message leaves out the file name, which the test appends. Lambdas that capture nothing
// convert to the function pointer make.
struct BadFile {
    const char* what;
    Formation (*make)();
    const char* message;
};

Formation WithName(std::size_t length) {
    Formation f;
    f.name = std::string(length, 'x');
    return f;
}

// Each entry starts from an empty formation and breaks one limit, so the message can be traced to
// that limit alone. Length cases sit one past the longest text accepted: 65 against 64, 49 against
// 48.
const BadFile kBadFiles[] = {
    {"name of 65 bytes", [] { return WithName(65); }, "文字列が長すぎます"},
    {"sound name of 65 bytes",
     [] {
         Formation f;
         f.stream1 = std::string(65, 's');
         return f;
     },
     "文字列が長すぎます"},
    {"light picture of 49 bytes",
     [] {
         Formation f;
         f.headLights = {{std::string(49, 'p'), "", 1.0f, 1.0f, {0, 0, 0, 0}}};
         return f;
     },
     "文字列が長すぎます"},
    {"tail-lamp picture of 49 bytes",
     [] {
         Formation f;
         f.tailLamps = {{"m", 1, {"", std::string(49, 'p'), 1.0f, 1.0f, {0, 0, 0, 0}}}};
         return f;
     },
     "文字列が長すぎます"},
    {"6 notches",
     [] {
         Formation f;
         f.notches.assign(6, {10.0f, 1.0f});
         return f;
     },
     "オーバーフローになります"},
    {"8 extra models",
     [] {
         Formation f;
         f.extraModels.assign(8, "e.smf");
         // The per-car list is filled so that the model count is the only thing wrong.
         f.carExtra.assign(f.carCount, 0);
         return f;
     },
     "構築失敗"},
    {"5 head lights",
     [] {
         Formation f;
         f.headLights.assign(5, formation::Light());
         return f;
     },
     "ヘッドライト数が多すぎます"},
    {"4 tail lamps",
     [] {
         Formation f;
         f.tailLamps.assign(4, formation::TailLamp());
         return f;
     },
     "テールランプ数が多すぎます"},
    {"car count 200 with extra models",
     [] {
         Formation f;
         f.carCount = 200;
         f.extraModels = {"e.smf"};
         // 200 entries keep the list in step with the car count, so the refusal is for the count
         // itself.
         f.carExtra.assign(200, 0);
         return f;
     },
     "車輌数が異常です"},
};

// Every stop while the file is read names it.
const std::string kFormationFileName = " : Vant/train_data.bin";

TEST_F(FormationFileTest, MalformedFormationsAreFatal) {
    for (const BadFile& bad : kBadFiles) {
        // A good formation goes first, so the reader has to find the fault in the second record.
        PutFormations({FullFormation(), bad.make()});
        EXPECT_EQ(CreateFails(), bad.message + kFormationFileName) << bad.what;
    }
}

TEST_F(FormationFileTest, FormationCountsOutsideTheTableAreFatal) {
    struct Case {
        u8 count;
        const char* message;
    };
    // 0x80 and 0xFF would be negative in a signed byte; expecting too many rather than none means
    // the count is treated as unsigned.
    const Case cases[] = {{0, "編成数が取得できませんでした"},
                          {12, "編成数が多すぎます"},
                          {0x80, "編成数が多すぎます"},
                          {0xFF, "編成数が多すぎます"}};
    for (const Case& c : cases) {
        // The count byte alone, followed by one whole formation: only the count is wrong.
        std::vector<u8> bytes = formation::Encode({FullFormation()});
        bytes[0] = c.count;
        PutFormationFile(bytes);
        EXPECT_EQ(CreateFails(), c.message + kFormationFileName) << int(c.count);
    }
    // Eleven formations fill the table exactly.
    PutFormations(std::vector<Formation>(kFormationCount, FullFormation()));
    // An empty text means the manager was built without a fatal stop; 11 is accepted and 12,
    // tested above, is the first refused.
    EXPECT_EQ(CreateFails(), "");
}

TEST_F(FormationFileTest, AFileCutAnywhereStopsWithTheReadError) {
    const std::vector<u8> whole = formation::Encode({FullFormation()});
    // Every length from 0 up to one byte short is tried; the full length is left out because that
    // file is valid.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        PutFormationFile(std::vector<u8>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        // ASSERT ends the test at the first bad length instead of repeating the failure for each
        // later one.
        ASSERT_EQ(CreateFails(), "ファイルが読み込めませんでした : Vant/train_data.bin") << "cut at " << size << " of " << whole.size();
    }
}

TEST_F(FormationFileTest, AMissingFileIsFatal) {
    // No file was put in place, and the stop reads the same as for a cut file.
    EXPECT_EQ(CreateFails(), "ファイルが読み込めませんでした : Vant/train_data.bin");
}

}  // namespace
