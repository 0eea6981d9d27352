// The train type records: defaults, the setters the formation file reader fills them through,
// and the release of everything they own.
#include <cstring>
#include <new>

#include "Core/Assert.h"
#include "vant/Vant_Struct.h"

namespace {

// 1.11 as the data tools stored it: single precision, widened.
constexpr f64 kKmhFactor = f64(1.11f);

// A terminated copy of `length` bytes of text (which need not be terminated); "" for 0.
char* CopyText(s32 length, const char* text) {
    // The extra byte is for the terminator: a length of 3 allocates 4 bytes, and a length of 0
    // still yields an owned one-byte "". A field set from empty text is therefore non-null and
    // counts as filled in the set-once checks.
    char* copy = new (std::nothrow) char[length + 1];
    VANT_ASSERT(copy != nullptr, "構築失敗");
    std::memset(copy, 0, size_t(length) + 1);
    // With a length of 0 the source pointer is not read, so it may be null.
    if (length > 0) {
        std::memcpy(copy, text, size_t(length));
    }
    return copy;
}

// Takes the address of the field so that the owner's pointer is nulled along with the free. The
// set-once checks then accept a new text, and releasing twice does no harm because delete[] on
// null does nothing.
void FreeText(char** text) {
    delete[] *text;
    *text = nullptr;
}

}  // namespace

// Computed in double and rounded to single once, at the end: 60 km/h gives 1.11 and 90 km/h gives
// 1.5 × 1.11 = 1.665.
f32 KmhToInternal(f32 kmh) { return f32(f64(kmh) / 60.0 * kKmhFactor); }

// ---- cTrainSpecLight ----

void cTrainSpecLight::Set(s32 lengthA, const char* textA, s32 lengthB, const char* textB) {
    // A light is filled once. Because empty texts are stored as "" and not null, even a light set
    // with two empty names must go through Release before it can be set again.
    VANT_ASSERT(!m_pPictureA && !m_pPictureB && !m_pShape, "既にファイルがあります");
    m_pPictureA = CopyText(lengthA, textA);
    m_pPictureB = CopyText(lengthB, textB);
    // The shape exists only from here on. The size, range and colour accessors stop on a null
    // shape, so Set has to run before them.
    m_pShape = new (std::nothrow) cLightShape;
    VANT_ASSERT(m_pShape != nullptr, "構築失敗");
}

void cTrainSpecLight::Release() {
    delete m_pShape;
    m_pShape = nullptr;
    FreeText(&m_pPictureA);
    FreeText(&m_pPictureB);
}

void cTrainSpecLight::SetSize(f32 size) {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    m_pShape->m_fSize = size;
}

void cTrainSpecLight::SetRange(f32 range) {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    m_pShape->m_fRange = range;
}

void cTrainSpecLight::SetColor(u32 argb) {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    m_pShape->m_Color = cArgbColor(argb);
}

f32 cTrainSpecLight::GetSize() const {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    return m_pShape->m_fSize;
}

f32 cTrainSpecLight::GetRange() const {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    return m_pShape->m_fRange;
}

u32 cTrainSpecLight::GetColor() const {
    VANT_ASSERT(m_pShape != nullptr, "ポインタがNULLです");
    return m_pShape->m_Color.GetARGB();
}

// ---- cCarKindInfo ----

void cCarKindInfo::Clear() {
    // Drops the pointers without freeing them, so a filled kind must go through Release first or
    // its texts leak.
    m_pBodyModel = nullptr;
    m_pCollisionModel = nullptr;
    m_fAxleSpacing = 3.0f;
}

void cCarKindInfo::Release() {
    FreeText(&m_pBodyModel);
    FreeText(&m_pCollisionModel);
}

// ---- cFormationInfo ----

f32 cFormationInfo::* const cFormationInfo::kPhysicsValues[kPhysicsValueCount] = {
    &cFormationInfo::m_NotchSlope,     &cFormationInfo::m_AccelFull,      &cFormationInfo::m_AccelEmpty,
    &cFormationInfo::m_GaugeFull,      &cFormationInfo::m_SlopeNeg,       &cFormationInfo::m_SlopePos,
    &cFormationInfo::m_NotchBase,      &cFormationInfo::m_Value8,         &cFormationInfo::m_BrakeWeak,
    &cFormationInfo::m_Value10,        &cFormationInfo::m_BrakeStrong,    &cFormationInfo::m_Value12,
    &cFormationInfo::m_Value13,        &cFormationInfo::m_Value14,        &cFormationInfo::m_BrakeEmergency,
    &cFormationInfo::m_Value16,        &cFormationInfo::m_PressureFull,   &cFormationInfo::m_Value18,
    &cFormationInfo::m_DriftSpeedMul,  &cFormationInfo::m_DerailAngle,    &cFormationInfo::m_StraddleSpeedMul,
    &cFormationInfo::m_Value22,        &cFormationInfo::m_Value23,        &cFormationInfo::m_DriftDecay,
    &cFormationInfo::m_HopSwing,       &cFormationInfo::m_ChangeTime,     &cFormationInfo::m_HeadDerailDrag,
    &cFormationInfo::m_CarDerailDrag,  &cFormationInfo::m_SlideFactor,    &cFormationInfo::m_DerailFloorSpeed,
};

void cFormationInfo::Init() {
    // Clear leaves the car kinds alone, which is why they are reset separately below. Neither step
    // frees anything: Init is for a fresh record or one already released.
    Clear();
    for (cCarKindInfo& kind : m_Kind) {
        kind.Clear();
    }
}

void cFormationInfo::Clear() {
    m_pName = nullptr;
    // With no table and a count of 0, GetNotch and GetTopSpeed stop until CreateNotchTable has
    // run.
    m_NotchCount = 0;
    m_pNotch = nullptr;
    m_NotchSlope = 40.0f;
    m_AccelFull = 0.02f;
    m_AccelEmpty = 0.02f;
    m_GaugeFull = 50.0f;
    m_SlopeNeg = 0.1f;
    m_SlopePos = 0.1f;
    m_NotchBase = 1000.0f;
    m_Value8 = 3600.0f;
    m_BrakeWeak = 0.1f;
    m_Value10 = 0.1f;
    m_BrakeStrong = 0.8f;
    m_Value12 = 0.8f;
    m_Value13 = 0.8f;
    m_Value14 = 0.8f;
    m_BrakeEmergency = 0.1f;
    m_Value16 = 60.0f;
    m_PressureFull = 50.0f;
    m_Value18 = 1.0f;
    m_DriftSpeedMul = 1.0f;
    m_DerailAngle = 20.0f;
    m_StraddleSpeedMul = 1.1f;
    m_Value22 = 1.32f;
    m_Value23 = 60.0f;
    m_DriftDecay = 2.0f;
    m_HopSwing = 2.0f;
    m_ChangeTime = 60.0f;
    m_HeadDerailDrag = 0.01f;
    m_CarDerailDrag = 0.01f;
    m_SlideFactor = 60.0f;
    m_DerailFloorSpeed = 40.0f;  // left in km/h: only the file's value is converted
    m_RecoverTime = 60.0f;
    m_RecoverSwing = 1.0f;
    m_BogieCount = 2;
    m_pBogieModel = nullptr;
    // CreateExtraModels sizes the per-car list by this count, so the real value has to be in place
    // before that call.
    m_CarCount = 6;
    m_ExtraCount = 0;
    m_ppExtraModel = nullptr;
    m_pCarExtra = nullptr;
    // An option slot that was not set reads back as index 0, not as -1.
    std::memset(m_OptionPart, 0, sizeof m_OptionPart);
    m_pRunStream = nullptr;
    m_pSoundName2 = nullptr;
    m_pNotchStem = nullptr;
    m_pSoundName4 = nullptr;
    m_pStream1 = nullptr;
    m_pStream1Blocks = nullptr;
    m_pName7 = nullptr;
    m_Byte1 = 0;
    m_pName8 = nullptr;
    m_Byte2 = 0;
    m_pName9 = nullptr;
    m_HeadLightCount = 0;
    m_pHeadLight = nullptr;
    m_TailLampCount = 0;
    m_pTailLamp = nullptr;
    m_ppTailLampModel = nullptr;
    m_TrailLength = 8;
}

// Frees the owned data and nulls its pointers, but leaves the counts and plain values as they
// were. Call Init to get the defaults back before filling the record again.
void cFormationInfo::Release() {
    ReleaseData();
    for (cCarKindInfo& kind : m_Kind) {
        kind.Release();
    }
}

void cFormationInfo::ReleaseData() {
    // The count survives a release, so this test is what keeps a second call from walking a null
    // table. Entries left null by empty model names pass through FreeText without effect.
    if (m_ppExtraModel) {
        for (s32 k = 0; k < m_ExtraCount; ++k) {
            FreeText(&m_ppExtraModel[k]);
        }
        delete[] m_ppExtraModel;
        m_ppExtraModel = nullptr;
    }
    delete[] m_pCarExtra;
    m_pCarExtra = nullptr;
    delete[] m_pNotch;
    m_pNotch = nullptr;
    // The light definitions free their own pictures and shapes.
    delete[] m_pHeadLight;
    m_pHeadLight = nullptr;
    // Same guard as for the extra models: m_TailLampCount may still be above 0 when the table is
    // already gone.
    if (m_ppTailLampModel) {
        for (s32 i = 0; i < m_TailLampCount; ++i) {
            FreeText(&m_ppTailLampModel[i]);
        }
        delete[] m_ppTailLampModel;
        m_ppTailLampModel = nullptr;
    }
    delete[] m_pTailLamp;
    m_pTailLamp = nullptr;
    // The single texts the record owns. A new text field needs an entry here as well as a null in
    // Clear, or it leaks.
    char** const names[] = {&m_pBogieModel, &m_pName,  &m_pRunStream, &m_pSoundName2, &m_pNotchStem, &m_pSoundName4,
                            &m_pStream1,    &m_pStream1Blocks, &m_pName7, &m_pName8, &m_pName9};
    for (char** name : names) {
        FreeText(name);
    }
}

void cFormationInfo::SetName(s32 length, const char* text) {
    VANT_ASSERT(m_pName == nullptr, "既にデータが存在します");
    m_pName = CopyText(length, text);
}

void cFormationInfo::CreateNotchTable(u8 n) {
    VANT_ASSERT(m_pNotch == nullptr, "既にデータが存在します");
    m_NotchCount = n;
    // One entry more than n, so that index n itself is valid: n = 5 gives entries 0 to 5. Even n =
    // 0 leaves one entry, which GetTopSpeed can read. The sum is done in int, so 255 does not
    // wrap.
    m_pNotch = new (std::nothrow) cTrainSpecNotch[n + 1]();
    VANT_ASSERT(m_pNotch != nullptr, "構築失敗");
}

cTrainSpecNotch* cFormationInfo::GetNotch(s32 k) {
    // The upper bound is inclusive because the table holds m_NotchCount + 1 entries.
    VANT_ASSERT(m_pNotch != nullptr && k >= 0 && k <= m_NotchCount, "データが異常です");
    return &m_pNotch[k];
}

void cFormationInfo::SetNotch(s32 k, f32 kmh, f32 value) {
    cTrainSpecNotch* notch = GetNotch(k);
    // Only the speed changes units; the second value is stored as it comes.
    notch->m_fSpeed = KmhToInternal(kmh);
    notch->m_fValue = value;
}

// Takes the last notch and does not search for the largest speed, so it relies on the table ending
// with the fastest entry. The result is in internal units, already converted by SetNotch.
f32 cFormationInfo::GetTopSpeed() { return GetNotch(m_NotchCount)->m_fSpeed; }

cCarKindInfo* cFormationInfo::GetKind(s32 kind) {
    VANT_ASSERT(kind >= 0 && kind < kCarKindCount, "パラメーターが不正です");
    return &m_Kind[kind];
}

void cFormationInfo::SetKindBodyModel(s32 kind, s32 length, const char* text) {
    // The index is checked here, before any field of the kind is touched.
    cCarKindInfo* info = GetKind(kind);
    VANT_ASSERT(info->m_pBodyModel == nullptr, "既にデータが存在します");
    info->m_pBodyModel = CopyText(length, text);
}

void cFormationInfo::SetKindCollisionModel(s32 kind, s32 length, const char* text) {
    cCarKindInfo* info = GetKind(kind);
    VANT_ASSERT(info->m_pCollisionModel == nullptr, "既にデータが存在します");
    info->m_pCollisionModel = CopyText(length, text);
}

void cFormationInfo::CreateExtraModels(u8 m) {
    VANT_ASSERT(m <= kExtraModelMax, "構築失敗");
    VANT_ASSERT(m_ppExtraModel == nullptr && m_pCarExtra == nullptr, "既に実体があります");
    m_ExtraCount = s8(m);
    // Without extra models both arrays stay null, and GetCarExtraIndex answers -1 for any valid
    // car.
    if (m == 0) {
        return;
    }
    // The per-car list is sized by the car count: a count past 127 (negative in the signed
    // field) cannot size it.
    VANT_ASSERT(m_CarCount >= 0, "車輌数が異常です");
    // The entries start as null, which lets SetExtraModel detect a slot filled twice and
    // ReleaseData free a partly filled table.
    m_ppExtraModel = new (std::nothrow) char*[m]();
    VANT_ASSERT(m_ppExtraModel != nullptr, "構築失敗");
    // Zero-filled, so a car without a SetCarExtra call refers to extra model 0. The car count must
    // not grow after this, because SetCarExtra checks against the current count and not against
    // the size allocated here.
    m_pCarExtra = new (std::nothrow) s8[size_t(m_CarCount)]();
    VANT_ASSERT(m_pCarExtra != nullptr, "構築失敗");
}

void cFormationInfo::SetExtraModel(s32 k, s32 length, const char* text) {
    // Empty text leaves the slot null and returns before the checks, so neither the index nor the
    // table is tested in that case.
    if (length <= 0) {
        return;
    }
    VANT_ASSERT(m_ppExtraModel != nullptr && k >= 0 && k < m_ExtraCount, "パラメーターが異常です");
    VANT_ASSERT(m_ppExtraModel[k] == nullptr, "既にファイルがあります");
    m_ppExtraModel[k] = CopyText(length, text);
}

void cFormationInfo::SetCarExtra(s32 car, u8 index) {
    VANT_ASSERT(m_pCarExtra != nullptr && car >= 0 && car < m_CarCount, "パラメーターが異常です");
    // The byte is reinterpreted as signed: 0xFF reads back as -1, the same answer GetCarExtraIndex
    // gives when there is no list.
    m_pCarExtra[car] = s8(index);
}

s32 cFormationInfo::GetCarExtraIndex(s32 car) const {
    VANT_ASSERT(car >= 0 && car < m_CarCount, "パラメーターが異常です");
    return m_pCarExtra ? m_pCarExtra[car] : -1;
}

void cFormationInfo::SetOptionPart(s32 j, u8 index) {
    VANT_ASSERT(j >= 0 && j < kOptionPartCount, "パラメーターが異常です");
    // Signed storage as in SetCarExtra: a byte of 0xFF comes back as -1.
    m_OptionPart[j] = s8(index);
}

s32 cFormationInfo::GetOptionPartIndex(s32 j) const {
    VANT_ASSERT(j >= 0 && j < kOptionPartCount, "パラメーターが異常です");
    return m_OptionPart[j];
}

void cFormationInfo::SetOptionalText(char** field, s32 length, const char* text) {
    // The field passed in should be one that ReleaseData frees. Empty text leaves it null, so
    // users can tell an absent text from a present one; SetName, by contrast, stores "".
    VANT_ASSERT(*field == nullptr, "既に実体があります");
    if (length <= 0) {
        return;
    }
    *field = CopyText(length, text);
}

void cFormationInfo::CreateHeadLights(u8 k) {
    VANT_ASSERT(m_pHeadLight == nullptr, "既に実体があります");
    m_HeadLightCount = k;
    // No array for a count of 0; GetHeadLight then stops for any index.
    if (k == 0) {
        return;
    }
    m_pHeadLight = new (std::nothrow) cTrainSpecLight[k];
    VANT_ASSERT(m_pHeadLight != nullptr, "構築失敗");
}

void cFormationInfo::CreateTailLamps(u8 k) {
    // Two parallel arrays share one count: model name i belongs to lamp i. They are created and
    // freed together, so either one being present means the lamps already exist.
    VANT_ASSERT(m_pTailLamp == nullptr && m_ppTailLampModel == nullptr, "既に実体があります");
    m_TailLampCount = k;
    if (k == 0) {
        return;
    }
    m_ppTailLampModel = new (std::nothrow) char*[k]();
    VANT_ASSERT(m_ppTailLampModel != nullptr, "構築失敗");
    m_pTailLamp = new (std::nothrow) cTrainSpecLight[k];
    VANT_ASSERT(m_pTailLamp != nullptr, "構築失敗");
}

cTrainSpecLight* cFormationInfo::GetHeadLight(s32 i) {
    VANT_ASSERT(m_pHeadLight != nullptr && i >= 0 && i < m_HeadLightCount, "パラメーターが異常です");
    return &m_pHeadLight[i];
}

cTrainSpecLight* cFormationInfo::GetTailLamp(s32 i) {
    VANT_ASSERT(m_pTailLamp != nullptr && i >= 0 && i < m_TailLampCount, "パラメーターが異常です");
    return &m_pTailLamp[i];
}

void cFormationInfo::SetHeadLight(s32 i, s32 lengthA, const char* textA, s32 lengthB, const char* textB) {
    // The index check is in GetHeadLight and the filled-twice check in cTrainSpecLight::Set.
    GetHeadLight(i)->Set(lengthA, textA, lengthB, textB);
}

void cFormationInfo::SetTailLamp(s32 i, s32 lengthA, const char* textA, s32 lengthB, const char* textB) {
    GetTailLamp(i)->Set(lengthA, textA, lengthB, textB);
}

void cFormationInfo::SetTailLampModel(s32 i, s32 length, const char* text) {
    VANT_ASSERT(m_ppTailLampModel != nullptr && i >= 0 && i < m_TailLampCount, "パラメーターが異常です");
    VANT_ASSERT(m_ppTailLampModel[i] == nullptr, "既にファイルがあります");
    // Unlike SetExtraModel, empty text is stored, as "". A null from GetTailLampModel therefore
    // means that the name was not set.
    m_ppTailLampModel[i] = CopyText(length, text);
}

const char* cFormationInfo::GetTailLampModel(s32 i) const {
    VANT_ASSERT(m_ppTailLampModel != nullptr && i >= 0 && i < m_TailLampCount, "パラメーターが異常です");
    // The record keeps ownership; the pointer is valid until the record is released.
    return m_ppTailLampModel[i];
}
