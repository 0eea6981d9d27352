// The course records except the rails (RailData.cpp): the course data with its tables and the
// small records of models, decorations, sky layers, stations, camera paths, triggers and check
// points.
#include "vant/MapData.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Core/Assert.h"

namespace {

using Assert::kBadParameter;
using Assert::kBadData;
using Assert::kBuildFailed;
const char kExists[] = "既にデータが存在します";

// An owned copy of `length` bytes of text, terminated: set once.
void SetOwnedText(char** field, u8 length, const char* text) {
    // Checked before anything is allocated. To replace a text, free the field first with
    // FreeArray, which also nulls it.
    VANT_ASSERT(*field == nullptr, kExists);
    char* copy = new (std::nothrow) char[size_t(length) + 1];
    VANT_ASSERT(copy != nullptr, kBuildFailed);
    std::memset(copy, 0, size_t(length) + 1);
    // For a length of 0 the text is not read and may be null; the field still receives an owned
    // "".
    if (length > 0) {
        std::memcpy(copy, text, length);
    }
    *field = copy;
}

// Takes the pointer by reference so the owner's copy is nulled too. delete[] runs the element
// destructors, which is how records that own arrays give them up when their table goes.
template <typename T>
void FreeArray(T*& array) {
    delete[] array;
    array = nullptr;
}

// A fresh array of n default records (none for 0); allocation failure is fatal.
template <typename T>
T* NewRecords(s32 n) {
    // Null for a count of 0 is relied on below: the indexed accessors test the array pointer, so
    // an empty table refuses any index.
    if (n <= 0) {
        return nullptr;
    }
    // Records run their default constructors, but plain values such as f32 are left uninitialised,
    // so the caller must fill them at once.
    T* records = new (std::nothrow) T[size_t(n)];
    VANT_ASSERT(records != nullptr, kBuildFailed);
    return records;
}

}  // namespace

// Three digits are a minimum width: map 7 gives "Rail007.bin" and map 1234 gives "Rail1234.bin".
cCourseFileName::cCourseFileName(s32 map) { std::snprintf(m_szText, sizeof m_szText, "Rail%03d.bin", map); }

// ---- small records ----

void cMapModelData::Clear() {
    std::memset(m_szName, 0, sizeof m_szName);
    // Forgets the engine model without releasing it. This record has no destructor either; the
    // release is done by cMapData::ReleaseModels.
    m_pModel = nullptr;
    m_nJointCount = 0;
    m_nHiddenMesh = -1;
}

Engine::IModelData* cMapModelData::GetModel() const {
    if (m_pModel == nullptr) {
        char message[96];
        std::snprintf(message, sizeof message, "%s : %s", "モデルが存在しません", m_szName);
        VANT_FATAL(message);
    }
    return m_pModel;
}

void cMapDecorData::Create(u8 n) {
    // Dropping the old list first lets Create be called again on the same record.
    Release();
    m_nCount = n;
    // The count is kept even when it is over the limit: n = 20 leaves m_nCount at 20 with no
    // entries, and Set and Get then stop on any index.
    if (n > 0 && n <= kCourseDecorMax) {
        m_pEntries = NewRecords<ANIME_POS>(n);
    }
}

void cMapDecorData::Set(s32 i, s16 anime, s16 pattern) {
    VANT_ASSERT(m_nCount <= kCourseDecorMax && i >= 0 && i < m_nCount && m_pEntries, kBadParameter);
    m_pEntries[i] = ANIME_POS(anime, pattern);
}

const ANIME_POS& cMapDecorData::Get(s32 i) const {
    VANT_ASSERT(m_pEntries != nullptr && i >= 0 && i < m_nCount, kBadParameter);
    return m_pEntries[i];
}

void cMapDecorData::Release() {
    FreeArray(m_pEntries);
    // The count falls with the array, so code that loops over it does not run into the freed list.
    m_nCount = 0;
}

void cSkyLayerData::Release() {
    FreeArray(m_pValues);
    m_nValueCount = 0;
}

void cStationData::Clear() {
    // Nulls the name without freeing it, so a station that has a name needs Release first.
    m_pName = nullptr;
    m_nType = 0;
    m_nRail = -1;
    m_vPosition = Engine::Math::Vector3D();
    m_vRotation = Engine::Math::Vector3D();
}

// Frees the name alone; type, rail and placement keep their values.
void cStationData::Release() { FreeArray(m_pName); }

void cStationData::Set(u8 length, const char* name, s8 type, s16 rail, const Engine::Math::Vector3D& position,
                       const Engine::Math::Vector3D& rotation) {
    // Comes first because it stops if the station already has a name, before any other field is
    // changed.
    SetOwnedText(&m_pName, length, name);
    m_nType = type;
    m_nRail = rail;
    m_vPosition = position;
    m_vRotation = rotation;
}

void cCameraPathData::Set(const Engine::Math::Vector3D& position, u8 count) {
    // Frees the points of an earlier Set, so a path may be set repeatedly. References obtained
    // from GetPoint before that are no longer valid.
    Release();
    m_vPosition = position;
    m_nPointCount = count;
    // The points start with duration 0 and easing 0 until SetPoint fills them. A count of 0 leaves
    // no array, and SetPoint and GetPoint then stop.
    m_pPoints = NewRecords<cCameraPathPoint>(count);
}

void cCameraPathData::SetPoint(s32 j, const Engine::Math::Vector3D& position, f32 duration, s32 easing) {
    VANT_ASSERT(m_pPoints != nullptr && j >= 0 && j < m_nPointCount, kBadParameter);
    m_pPoints[j].m_vPosition = position;
    m_pPoints[j].m_fDuration = duration;
    m_pPoints[j].m_nEasing = easing;
}

const cCameraPathPoint& cCameraPathData::GetPoint(s32 j) const {
    VANT_ASSERT(m_pPoints != nullptr && j >= 0 && j < m_nPointCount, kBadParameter);
    return m_pPoints[j];
}

void cCameraPathData::Release() {
    FreeArray(m_pPoints);
    m_nPointCount = 0;
}

void cEventTriggerData::Clear() {
    m_nRail = -1;
    m_vPosition = Engine::Math::Vector3D();
    m_vRotation = Engine::Math::Vector3D();
    m_nTrain = 0;
    m_nMode = 0;
    for (f32& param : m_fParams) {
        param = 0.0f;
    }
}

void cEventTriggerData::Set(s16 rail, const Engine::Math::Vector3D& position, const Engine::Math::Vector3D& rotation,
                            s8 train, s32 mode, const f32* params) {
    m_nRail = rail;
    m_vPosition = position;
    m_vRotation = rotation;
    m_nTrain = train;
    m_nMode = mode;
    // The size is that of the member array, so the caller must supply kTriggerParamCount values: 8
    // floats, 32 bytes.
    std::memcpy(m_fParams, params, sizeof m_fParams);
}

void cChkPointData::Clear() {
    // -1 marks no script and no rail, and 0xFF is the type of a check point not yet set.
    m_nComic = -1;
    m_nType = 0xFF;
    m_nRail = -1;
    m_vPosition = Engine::Math::Vector3D();
    m_vSize = Engine::Math::Vector3D();
    m_vRotation = Engine::Math::Vector3D();
}

void cChkPointData::Set(s16 comic, u8 type, s16 rail, const Engine::Math::Vector3D& position,
                        const Engine::Math::Vector3D& size, const Engine::Math::Vector3D& rotation) {
    m_nComic = comic;
    m_nType = type;
    m_nRail = rail;
    m_vPosition = position;
    m_vSize = size;
    m_vRotation = rotation;
}

// ---- the course data ----

void cMapData::Init() {
    // Release leaves this field, the colours, the lights and the spare starts as they are. Init
    // after Release is what makes a used course look unread again.
    m_nVersion = -1;
    m_BackColor = cArgbColor(0, 0, 0, 255);
    m_vFogColor = Engine::Math::Vector3D(0.0f, 0.0f, 0.0f);
    m_FogRange = cPointF(64.0f, 512.0f);
    m_vLight1 = Engine::Math::Vector3D(0.8f, 0.8f, 0.8f);
    m_vLight2 = Engine::Math::Vector3D(0.8f, 0.8f, 0.8f);
    m_vLightDir = Engine::Math::Vector3D(0.0f, -5.0f, 0.0f);
    m_vAmbient = Engine::Math::Vector3D(0.2f, 0.2f, 0.1f);
    m_pBgmName = nullptr;
    m_pSubName = nullptr;
    m_pCarSuffix = nullptr;
    m_nModelCount = 0;
    m_pModels = nullptr;
    m_pDecors = nullptr;
    m_nRailCount16 = 0;
    m_pRails = nullptr;
    m_nStartCount = 0;
    m_pStarts = nullptr;
    m_nSkyLayerCount = 0;
    m_pSkyLayers = nullptr;
    // The rail count is held twice. CreateRails and Release change both fields together, and the
    // index checks here use this wider one.
    m_nRailCount = 0;
    for (s32 i = 0; i < kSpareStartCount; ++i) {
        m_SpareStarts[i].Clear();
        m_fSpareSpeeds[i] = 0.0f;
    }
    m_nStationCount = 0;
    m_pStations = nullptr;
    m_nCameraPathCount = 0;
    m_pCameraPaths = nullptr;
    m_nTriggerCount = 0;
    m_pTriggers = nullptr;
    m_nCheckPointCount = 0;
    m_pCheckPoints = nullptr;
}

void cMapData::ReleaseModels() {
    // Must run while both tables still exist, because deleting the model table would not release
    // the engine models. The pointer test covers a count without a table.
    for (s32 i = 0; i < m_nModelCount && m_pModels; ++i) {
        if (m_pModels[i].m_pModel) {
            // Engine models are given back through their own Release and not deleted. The null
            // afterwards prevents a second release.
            m_pModels[i].m_pModel->Release();
            m_pModels[i].m_pModel = nullptr;
        }
        if (m_pDecors) {
            m_pDecors[i].Release();
        }
    }
}

void cMapData::Release() {
    // Has to come before the model table is freed below, since it reaches the engine models
    // through that table.
    ReleaseModels();
    FreeArray(m_pStarts);
    m_nStartCount = 0;
    FreeArray(m_pModels);
    FreeArray(m_pDecors);
    m_nModelCount = 0;
    FreeArray(m_pSkyLayers);  // each layer frees its values
    m_nSkyLayerCount = 0;
    FreeArray(m_pRails);      // each rail frees its offset, points, objects and links
    FreeArray(m_pCarSuffix);
    FreeArray(m_pSubName);
    FreeArray(m_pBgmName);
    m_nRailCount = 0;
    m_nRailCount16 = 0;
    FreeArray(m_pStations);   // each station frees its name
    m_nStationCount = 0;
    FreeArray(m_pCameraPaths);
    m_nCameraPathCount = 0;
    FreeArray(m_pTriggers);
    m_nTriggerCount = 0;
    FreeArray(m_pCheckPoints);
    m_nCheckPointCount = 0;
}

void cMapData::SetText(char** field, u8 length, const char* text) { SetOwnedText(field, length, text); }

void cMapData::CreateModels(u8 n) {
    VANT_ASSERT(m_pModels == nullptr, kExists);
    m_nModelCount = n;
    // Allocated directly and not through NewRecords, so n = 0 still gives a non-null table. A
    // second CreateModels is therefore fatal even after an empty one.
    m_pModels = new (std::nothrow) cMapModelData[n];
    VANT_ASSERT(m_pModels != nullptr, kBuildFailed);
    // Decoration list i belongs to model i; m_nModelCount bounds both tables.
    m_pDecors = new (std::nothrow) cMapDecorData[n];
    VANT_ASSERT(m_pDecors != nullptr, kBuildFailed);
}

void cMapData::CreateSkyLayers(u8 n) {
    VANT_ASSERT(m_pSkyLayers == nullptr, kExists);
    m_nSkyLayerCount = n;
    // For n = 0 the pointer stays null, so the check above would let a later call through.
    m_pSkyLayers = NewRecords<cSkyLayerData>(n);
}

void cMapData::SetSkyLayer(s32 i, u8 anime, u8 pattern, u8 count, const f32* values) {
    cSkyLayerData* layer = GetSkyLayer(i);
    // The limit is tested before the old values are freed, and GetSkyLayer has already checked the
    // index, so a refused call leaves the layer unchanged.
    VANT_ASSERT(count <= kSkyValueMax, "パラメーターの数が多すぎます");
    layer->Release();
    layer->m_nAnime = anime;
    layer->m_nPattern = pattern;
    layer->m_nValueCount = count;
    // With a count of 0 the layer has no array and `values` is not read.
    if (count > 0) {
        layer->m_pValues = NewRecords<f32>(count);
        // Fills the whole uninitialised array. The values are copied, so the caller may reuse its
        // buffer.
        std::memcpy(layer->m_pValues, values, sizeof(f32) * count);
    }
}

void cMapData::CreateStartPositions(u8 n) {
    VANT_ASSERT(m_pStarts == nullptr, kExists);
    m_nStartCount = n;
    m_pStarts = NewRecords<cStartPosData>(n);
}

void cMapData::SetStartPosition(s32 i, s16 rail, s16 lanePoint, u8 flag, f32 speed) {
    VANT_ASSERT(m_pStarts != nullptr && i >= 0 && i < m_nStartCount, kBadData);
    // lanePoint is stored in its packed form: 203 stands for lane 2, point 3.
    m_pStarts[i].m_Pos.Set(rail, lanePoint);
    m_pStarts[i].m_nFlag = flag;
    m_pStarts[i].m_fSpeed = speed;
}

void cMapData::CreateRails(s16 n) {
    VANT_ASSERT(m_pRails == nullptr, kExists);
    // The parameter is signed, so a negative count is stopped before it reaches the count fields.
    // Zero is allowed and leaves no array.
    VANT_ASSERT(n >= 0, kBadData);
    m_nRailCount16 = n;
    m_nRailCount = n;
    m_pRails = NewRecords<cRailData>(n);
}

cRailData* cMapData::RequireRail(s32 i) {
    // Rails that were not created and an index out of range stop with different messages, unlike
    // GetRail, which has one for both.
    VANT_ASSERT(m_pRails != nullptr, "レールデータがありません");
    VANT_ASSERT(i >= 0 && i < m_nRailCount, kBadParameter);
    return &m_pRails[i];
}

void cMapData::SetRail(s32 i, const cRailData& rail) {
    // Checks the index before the copy. The record copies the source's owned arrays, so the
    // caller's rail can be reused or destroyed afterwards.
    cRailData* entry = RequireRail(i);
    *entry = rail;
    // A record read from the file comes without links; the entry gets its own for its lanes.
    if (entry->m_pLinks == nullptr) {
        entry->CreateLinks(rail.m_nLaneCount);
    }
}

// In this class the link table of a rail comes from SetRail, so SetRail must run first for rail i.
void cMapData::SetRailLink(s32 i, s32 j, const cRailLink& link) { RequireRail(i)->SetLink(j, link); }

void cMapData::SetRailScale(s32 i, f32 scale) { RequireRail(i)->m_fLengthScale = scale; }

void cMapData::SetRailFlags(s32 i, u32 flags) { RequireRail(i)->m_nFlags = flags; }

void cMapData::SetRailOffset(s32 i, const cRailOffset& offset) { RequireRail(i)->SetOffset(offset); }

// The four late arrays have no double-creation check; a second call replaces the first.
void cMapData::CreateStations(u8 n) {
    // Pointers handed out earlier by GetStation die here. The old array goes before the new one is
    // made, so the two are not held at once.
    FreeArray(m_pStations);
    m_nStationCount = n;
    m_pStations = NewRecords<cStationData>(n);
}

void cMapData::CreateCameraPaths(u8 n) {
    // The destructors of the old paths free their points.
    FreeArray(m_pCameraPaths);
    m_nCameraPathCount = n;
    m_pCameraPaths = NewRecords<cCameraPathData>(n);
}

void cMapData::CreateEventTriggers(u8 n) {
    FreeArray(m_pTriggers);
    m_nTriggerCount = n;
    m_pTriggers = NewRecords<cEventTriggerData>(n);
}

void cMapData::CreateCheckPoints(u8 n) {
    FreeArray(m_pCheckPoints);
    m_nCheckPointCount = n;
    m_pCheckPoints = NewRecords<cChkPointData>(n);
}

cMapModelData* cMapData::GetModel(s32 i) {
    VANT_ASSERT(m_pModels != nullptr && i >= 0 && i < m_nModelCount, kBadParameter);
    return &m_pModels[i];
}

cMapDecorData* cMapData::GetDecor(s32 i) {
    // Checked against the model count because decorations have no count of their own at this
    // level.
    VANT_ASSERT(m_pDecors != nullptr && i >= 0 && i < m_nModelCount, kBadParameter);
    return &m_pDecors[i];
}

cSkyLayerData* cMapData::GetSkyLayer(s32 i) {
    VANT_ASSERT(m_pSkyLayers != nullptr && i >= 0 && i < m_nSkyLayerCount, kBadParameter);
    return &m_pSkyLayers[i];
}

cStartPosData* cMapData::GetStartPos(s32 i) {
    VANT_ASSERT(m_pStarts != nullptr && i >= 0 && i < m_nStartCount, kBadData);
    return &m_pStarts[i];
}

cRailData* cMapData::GetRail(s32 i) {
    // The pointer leads into the course's own array and is valid until Release; changes made
    // through it change the course.
    VANT_ASSERT(m_pRails != nullptr && i >= 0 && i < m_nRailCount, "指定レール位置が異常です");
    return &m_pRails[i];
}

cStationData* cMapData::GetStation(s32 i) {
    VANT_ASSERT(m_pStations != nullptr && i >= 0 && i < m_nStationCount, kBadData);
    return &m_pStations[i];
}

cCameraPathData* cMapData::GetCameraPath(s32 i) {
    VANT_ASSERT(m_pCameraPaths != nullptr && i >= 0 && i < m_nCameraPathCount, kBadData);
    return &m_pCameraPaths[i];
}

cEventTriggerData* cMapData::GetTrigger(s32 i) {
    VANT_ASSERT(m_pTriggers != nullptr && i >= 0 && i < m_nTriggerCount, kBadData);
    return &m_pTriggers[i];
}

cChkPointData* cMapData::GetCheckPoint(s32 i) {
    VANT_ASSERT(m_pCheckPoints != nullptr && i >= 0 && i < m_nCheckPointCount, kBadData);
    return &m_pCheckPoints[i];
}

// Goes from the rail to its main model's index and from there to the count in the model table. The
// loaded engine model is not needed, so this works even for a model that failed to load.
s32 cMapData::GetRailJointCount(s32 i) {
    const cRailData* rail = GetRail(i);
    // The rail's model index is a signed byte, so a rail without a main model (-1) stops here, as
    // does an index at or past the table's end.
    VANT_ASSERT(m_pModels != nullptr && rail->m_nModel >= 0 && rail->m_nModel < m_nModelCount, kBadParameter);
    const s32 joints = m_pModels[rail->m_nModel].m_nJointCount;
    // Callers may divide by the result without a test of their own. A model whose joint count is
    // still the 0 from Clear stops here.
    VANT_ASSERT(joints > 0, kBadParameter);
    return joints;
}
