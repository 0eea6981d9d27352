/*
 * Decodes the binary formation table into an array of cFormationInfo. Read takes the count and
 * ReadFormation then calls one section reader after another, strictly in file order with no
 * offsets or seeking. A field is found only by having read everything before it, so adding,
 * dropping or swapping a read shifts all that follows. Every read ends in ReadBytes, which stops
 * on a short file, and texts pass through a local buffer to the setters together with their
 * length.
 */
#include "vant/FormationFile.h"

#include <bit>
#include <cstring>

#include "Core/Assert.h"

namespace {

const char kTextTooLong[] = "文字列が長すぎます";

}  // namespace

void cFormationFileReader::ReadBytes(void* dst, u32 n) {
    // A file cut short ends the read here rather than leaving fields half read.
    VANT_ASSERT_FILE(m_pFile->Read(dst, n) == n, "", m_pName);
}

u8 cFormationFileReader::ReadU8() {
    u8 value = 0;
    ReadBytes(&value, 1);
    return value;
}

f32 cFormationFileReader::ReadF32() {
    u8 bytes[4];
    ReadBytes(bytes, sizeof bytes);
    // The file holds the low byte first; shifting the bytes together gives the same value whatever
    // the machine's byte order.
    const u32 bits = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
    return std::bit_cast<f32>(bits);
}

s32 cFormationFileReader::ReadText(char* buffer, s32 limit) {
    const s32 length = ReadU8();
    // The length byte can be as high as 255, so it has to be checked before anything is written to
    // the buffer. A text of exactly `limit` bytes fits but leaves no terminating zero, which is
    // why the length is returned as well.
    VANT_ASSERT(length <= limit, kTextTooLong);
    // Callers reuse one buffer for several texts; without the clearing, the end of a longer text
    // would remain behind a shorter one.
    std::memset(buffer, 0, size_t(limit));
    ReadBytes(buffer, u32(length));
    return length;
}

void cFormationFileReader::Read(cFormationInfo* table) {
    const s8 count = s8(ReadU8());
    VANT_ASSERT(count != 0, "編成数が取得できませんでした");
    // Read as a signed byte: 128 and above come out negative, which is no count either.
    VANT_ASSERT(count > 0 && count <= kFormationCount, "編成数が多すぎます");
    // A table with fewer formations than kFormationCount leaves the remaining entries as they
    // were.
    for (s32 i = 0; i < count; ++i) {
        ReadFormation(&table[i]);
    }
}

void cFormationFileReader::ReadFormation(cFormationInfo* info) {
    char text[kFormationTextMax];
    const s32 length = ReadText(text, kFormationTextMax);
    info->SetName(length, text);
    ReadNotches(info);
    ReadPhysics(info);
    // Has to come before the extra models, whose reader needs the car count set here.
    ReadCars(info);
    ReadExtraModels(info);
    for (s32 j = 0; j < kOptionPartCount; ++j) {
        info->SetOptionPart(j, ReadU8());
    }
    ReadSounds(info);
    ReadHeadLights(info);
    ReadTailLamps(info);
}

void cFormationFileReader::ReadNotches(cFormationInfo* info) {
    const u8 n = ReadU8();
    // The count also bounds the two local arrays below, so it is checked before they are filled.
    VANT_ASSERT(n <= kNotchMax, "オーバーフローになります");
    info->CreateNotchTable(n);
    f32 speed[kNotchMax];
    f32 value[kNotchMax];
    // All speeds come first and all values after them, not in pairs, so both runs are buffered
    // before a notch can be set.
    for (s32 k = 0; k < n; ++k) {
        speed[k] = ReadF32();
    }
    for (s32 k = 0; k < n; ++k) {
        value[k] = ReadF32();
    }
    for (s32 k = 0; k < n; ++k) {
        // Notches are numbered from 1: with three entries, indices 0 to 2 become notches 1 to 3.
        info->SetNotch(k + 1, speed[k], value[k]);
    }
}

void cFormationFileReader::ReadPhysics(cFormationInfo* info) {
    // The order of kPhysicsValues is the order in the file; moving an entry there changes which
    // number each field receives.
    for (f32 cFormationInfo::*value : cFormationInfo::kPhysicsValues) {
        info->*value = ReadF32();
    }
    // The derailed floor speed is the one physics value given in km/h.
    info->m_DerailFloorSpeed = KmhToInternal(info->m_DerailFloorSpeed);
    info->m_RecoverTime = ReadF32();
    info->m_RecoverSwing = ReadF32();
}

void cFormationFileReader::ReadCars(cFormationInfo* info) {
    char text[kFormationTextMax];
    info->m_BogieCount = s8(ReadU8());
    s32 length = ReadText(text, kFormationTextMax);
    info->SetBogieModel(length, text);
    info->m_CarCount = s8(ReadU8());
    // There is one text for each car kind, however many cars the formation has: first all body
    // models, then all collision models.
    for (s32 kind = 0; kind < kCarKindCount; ++kind) {
        length = ReadText(text, kFormationTextMax);
        info->SetKindBodyModel(kind, length, text);
    }
    for (s32 kind = 0; kind < kCarKindCount; ++kind) {
        length = ReadText(text, kFormationTextMax);
        info->SetKindCollisionModel(kind, length, text);
    }
}

void cFormationFileReader::ReadExtraModels(cFormationInfo* info) {
    char text[kFormationTextMax];
    const u8 m = ReadU8();
    info->CreateExtraModels(m);
    for (s32 k = 0; k < m; ++k) {
        const s32 length = ReadText(text, kFormationTextMax);
        info->SetExtraModel(k, length, text);
    }
    // Without extra models the file has no bytes for the cars either; reading them anyway would
    // swallow the option parts that come next.
    if (m == 0) {
        return;
    }
    // One byte for each car of the formation, not for each extra model.
    for (s32 car = 0; car < info->m_CarCount; ++car) {
        info->SetCarExtra(car, ReadU8());
    }
}

void cFormationFileReader::ReadSounds(cFormationInfo* info) {
    using Setter = void (cFormationInfo::*)(s32, const char*);
    // The setters stand in file order, and the loop below hands one text to each.
    static const Setter kSoundNames[] = {&cFormationInfo::SetRunStream, &cFormationInfo::SetSoundName2,
                                         &cFormationInfo::SetNotchStem, &cFormationInfo::SetSoundName4,
                                         &cFormationInfo::SetStream1};
    char text[kFormationTextMax];
    for (Setter set : kSoundNames) {
        const s32 length = ReadText(text, kFormationTextMax);
        (info->*set)(length, text);
    }
    // These four bytes are not kept, but they must be read to bring the file to the next text.
    u8 dropped[4];
    ReadBytes(dropped, sizeof dropped);
    s32 length = ReadText(text, kFormationTextMax);
    info->SetStream1Blocks(length, text);
    length = ReadText(text, kFormationTextMax);
    info->SetName7(length, text);
    info->m_Byte1 = ReadU8();
    length = ReadText(text, kFormationTextMax);
    info->SetName8(length, text);
    info->m_Byte2 = ReadU8();
    length = ReadText(text, kFormationTextMax);
    info->SetName9(length, text);
}

// Reads the end of a light record, which head lights and tail lamps have in common. The callers
// read the two picture names first, since those go through different setters.
void cFormationFileReader::ReadLightShape(cTrainSpecLight* light) {
    light->SetSize(ReadF32());
    light->SetRange(ReadF32());
    u8 rgba[4];
    ReadBytes(rgba, sizeof rgba);
    light->SetColor(cArgbColor(rgba[0], rgba[1], rgba[2], rgba[3]).GetARGB());
}

void cFormationFileReader::ReadHeadLights(cFormationInfo* info) {
    const u8 k = ReadU8();
    // The car state places at most this many head lights.
    VANT_ASSERT(k <= kHeadLightMax, "ヘッドライト数が多すぎます");
    info->CreateHeadLights(k);
    char pictureA[kLightPictureTextMax];
    char pictureB[kLightPictureTextMax];
    for (s32 i = 0; i < k; ++i) {
        const s32 lengthA = ReadText(pictureA, kLightPictureTextMax);
        const s32 lengthB = ReadText(pictureB, kLightPictureTextMax);
        info->SetHeadLight(i, lengthA, pictureA, lengthB, pictureB);
        // The shape is written straight into the entry inside `info`, so the lights must have been
        // created first.
        ReadLightShape(info->GetHeadLight(i));
    }
}

// The lamp data lies in three runs, not lamp by lamp: for two lamps it is two model names, two
// trail bytes, then two light records. Each run therefore needs its own loop over the same count.
void cFormationFileReader::ReadTailLamps(cFormationInfo* info) {
    const u8 k = ReadU8();
    VANT_ASSERT(k <= kTailLampMax, "テールランプ数が多すぎます");
    info->CreateTailLamps(k);
    char text[kFormationTextMax];
    for (s32 i = 0; i < k; ++i) {
        const s32 length = ReadText(text, kFormationTextMax);
        info->SetTailLampModel(i, length, text);
    }
    // One trail length for every lamp: each byte overwrites the one before.
    for (s32 i = 0; i < k; ++i) {
        // With no lamps nothing is read here and the trail length keeps its earlier value.
        info->m_TrailLength = s8(ReadU8());
    }
    char pictureA[kLightPictureTextMax];
    char pictureB[kLightPictureTextMax];
    for (s32 i = 0; i < k; ++i) {
        const s32 lengthA = ReadText(pictureA, kLightPictureTextMax);
        const s32 lengthB = ReadText(pictureB, kLightPictureTextMax);
        info->SetTailLamp(i, lengthA, pictureA, lengthB, pictureB);
        ReadLightShape(info->GetTailLamp(i));
    }
}
