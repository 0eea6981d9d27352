// The rail records: a rail's links, objects and relative placement as the course file gives
// them, and its point store that the course build fills from the posed rail model.
#include <new>

#include "Core/Assert.h"
#include "vant/MapData.h"

namespace {

using Assert::kBadParameter;
using Assert::kBadData;
using Assert::kBuildFailed;
const char kNoData[] = "データがありません";
const char kInvalidData[] = "データが不正です";

// The caller owns the copy and frees it with delete[]. An empty source gives null, so a record
// without links or objects holds no array.
template <typename T>
T* CopyArray(const T* source, s32 count) {
    if (source == nullptr || count <= 0) {
        return nullptr;
    }
    T* copy = new (std::nothrow) T[size_t(count)];
    VANT_ASSERT(copy != nullptr, kBuildFailed);
    for (s32 i = 0; i < count; ++i) {
        copy[i] = source[i];
    }
    return copy;
}

}  // namespace

// ---- point store ----

void cRailPoints::Create(u8 pointsPerLane, u8 laneCount, u8 linePointsPerLane) {
    VANT_ASSERT(m_pPoints == nullptr && m_pLinePoints == nullptr, "実体があります");
    m_nPointsPerLane = pointsPerLane;
    m_nLaneCount = laneCount;
    m_nLinePointsPerLane = linePointsPerLane;
    // The counts are stored even when no array is made, so a count above zero does not prove that
    // an array exists. With 0 points per lane the line points are skipped as well, whatever their
    // count.
    if (pointsPerLane == 0 || laneCount == 0) {
        return;
    }
    m_pPoints = new (std::nothrow) Engine::Math::Vector3D[size_t(pointsPerLane) * laneCount];
    VANT_ASSERT(m_pPoints != nullptr, kBuildFailed);
    if (linePointsPerLane != 0) {
        m_pLinePoints = new (std::nothrow) Engine::Math::Vector3D[size_t(linePointsPerLane) * laneCount];
        VANT_ASSERT(m_pLinePoints != nullptr, kBuildFailed);
    }
}

// Both pointers and all three counts go back to empty, which Create demands of the pointers before
// it can build the store again.
void cRailPoints::Release() {
    delete[] m_pPoints;
    m_pPoints = nullptr;
    delete[] m_pLinePoints;
    m_pLinePoints = nullptr;
    m_nPointsPerLane = 0;
    m_nLinePointsPerLane = 0;
    m_nLaneCount = 0;
}

// Points lie lane after lane in one flat array. With 10 points per lane, lane 2 and point 4 give
// index 10 * 2 + 4 = 24.
Engine::Math::Vector3D cRailPoints::GetPoint(s32 lane, s32 point) const {
    VANT_ASSERT(m_pPoints != nullptr, kInvalidData);
    VANT_ASSERT(point >= 0 && point < m_nPointsPerLane && lane >= 0 && lane < m_nLaneCount, kBadParameter);
    return m_pPoints[m_nPointsPerLane * lane + point];
}

Engine::Math::Vector3D cRailPoints::GetLastPoint(s32 lane) const {
    VANT_ASSERT(m_pPoints != nullptr, kInvalidData);
    VANT_ASSERT(lane >= 0 && lane < m_nLaneCount, kBadParameter);
    // With 10 points per lane, lane 1 ends at index 10 + 10 - 1 = 19, just before lane 2 starts at
    // 20.
    return m_pPoints[m_nPointsPerLane * lane + m_nPointsPerLane - 1];
}

// The setters take the point first and the lane second, the reverse of the getters. Both are s32,
// so swapped arguments compile and may even pass the range check.
void cRailPoints::SetPoint(s32 point, s32 lane, const Engine::Math::Vector3D& v) {
    VANT_ASSERT(m_pPoints != nullptr, kInvalidData);
    VANT_ASSERT(point >= 0 && point < m_nPointsPerLane && lane >= 0 && lane < m_nLaneCount, kBadParameter);
    m_pPoints[m_nPointsPerLane * lane + point] = v;
}

Engine::Math::Vector3D cRailPoints::GetLinePoint(s32 lane, s32 point) const {
    VANT_ASSERT(m_pLinePoints != nullptr, kInvalidData);
    VANT_ASSERT(point >= 0 && point < m_nLinePointsPerLane && lane >= 0 && lane < m_nLaneCount, kBadParameter);
    // Line points have their own stride, so an index into m_pPoints does not fit here even for the
    // same lane.
    return m_pLinePoints[m_nLinePointsPerLane * lane + point];
}

void cRailPoints::SetLinePoint(s32 point, s32 lane, const Engine::Math::Vector3D& v) {
    VANT_ASSERT(m_pLinePoints != nullptr, kInvalidData);
    VANT_ASSERT(point >= 0 && point < m_nLinePointsPerLane && lane >= 0 && lane < m_nLaneCount, kBadParameter);
    m_pLinePoints[m_nLinePointsPerLane * lane + point] = v;
}

// ---- rail record ----

cRailData::cRailData(const cRailData& other)
    : m_pLinks(nullptr), m_pObjects(nullptr), m_pPoints(nullptr), m_pOffset(nullptr) {
    // CopyFrom sets m_pPoints and m_pOffset only when the source has them, so they must already be
    // null here.
    Clear();
    CopyFrom(other);
}

cRailData& cRailData::operator=(const cRailData& other) {
    // Without this test a self-assignment would release the links, objects, points and offset
    // before copying them. Release must come before CopyFrom, which overwrites the owning pointers
    // without freeing what they held.
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

// Makes a deep copy: plain fields are assigned, while links, objects, points and offset get
// allocations of their own, so either record can be released without touching the other. The
// target must own nothing on entry.
void cRailData::CopyFrom(const cRailData& other) {
    m_vPosition = other.m_vPosition;
    m_vBend = other.m_vBend;
    m_mtxStart = other.m_mtxStart;
    m_mtxEnd = other.m_mtxEnd;
    m_mtxFirstJoint = other.m_mtxFirstJoint;
    m_nModel = other.m_nModel;
    m_nPrevRail = other.m_nPrevRail;
    m_nPoleModel = other.m_nPoleModel;
    m_nLineModel = other.m_nLineModel;
    m_nSpareModel1 = other.m_nSpareModel1;
    m_vSpare1 = other.m_vSpare1;
    m_nSpareModel2 = other.m_nSpareModel2;
    m_vSpare2 = other.m_vSpare2;
    m_nCompanionModel = other.m_nCompanionModel;
    m_nLaneCount = other.m_nLaneCount;
    m_pLinks = CopyArray(other.m_pLinks, other.m_nLaneCount);
    m_nObjectCount = other.m_nObjectCount;
    m_pObjects = CopyArray(other.m_pObjects, other.m_nObjectCount);
    m_fLengthScale = other.m_fLengthScale;
    m_nFlags = other.m_nFlags;
    m_bPlaced = other.m_bPlaced;
    m_nLinePointCount = other.m_nLinePointCount;
    if (other.m_pPoints) {
        const cRailPoints& from = *other.m_pPoints;
        m_pPoints = new (std::nothrow) cRailPoints;
        VANT_ASSERT(m_pPoints != nullptr, kBuildFailed);
        // Create gets the source's counts, so both stores share one layout and the flat indices
        // below match without splitting them into lane and point.
        m_pPoints->Create(from.m_nPointsPerLane, from.m_nLaneCount, from.m_nLinePointsPerLane);
        m_pPoints->m_fLength = from.m_fLength;
        const s32 lanes = from.m_nLaneCount;
        // The pointer tests cover counts without arrays. A store created with 0 points per lane, 3
        // lanes and 5 line points has a line total of 15 but no line array, and the second loop
        // then stops at once.
        for (s32 i = 0; i < from.m_nPointsPerLane * lanes && from.m_pPoints; ++i) m_pPoints->m_pPoints[i] = from.m_pPoints[i];
        for (s32 i = 0; i < from.m_nLinePointsPerLane * lanes && from.m_pLinePoints; ++i) {
            m_pPoints->m_pLinePoints[i] = from.m_pLinePoints[i];
        }
    }
    m_nLegacyPrev = other.m_nLegacyPrev;
    m_nLegacyNext = other.m_nLegacyNext;
    m_vRotation = other.m_vRotation;
    m_nSpare3 = other.m_nSpare3;
    m_nSpare4 = other.m_nSpare4;
    m_nBaseRail = other.m_nBaseRail;
    if (other.m_pOffset) {
        m_pOffset = new (std::nothrow) cRailOffset(*other.m_pOffset);
        VANT_ASSERT(m_pOffset != nullptr, kBuildFailed);
    }
}

// Writes defaults over every field, the owning pointers included, and frees nothing. On a record
// that holds data, call Release first or its allocations are lost. Rail and model numbers start at
// -1 because 0 is a valid index.
void cRailData::Clear() {
    m_vPosition = Engine::Math::Vector3D();
    m_vBend = Engine::Math::Vector3D();
    m_mtxStart.Identity();
    m_mtxEnd.Identity();
    m_mtxFirstJoint.Identity();
    m_nModel = -1;
    m_nPrevRail = -1;
    m_nPoleModel = -1;
    m_nLineModel = -1;
    m_nSpareModel1 = -1;
    m_vSpare1 = Engine::Math::Vector3D();
    m_nSpareModel2 = -1;
    m_vSpare2 = Engine::Math::Vector3D();
    m_nCompanionModel = -1;
    m_nLaneCount = 0;
    m_pLinks = nullptr;
    m_nObjectCount = 0;
    m_pObjects = nullptr;
    m_fLengthScale = 1.0f;
    m_nFlags = 0;
    m_bPlaced = 0;
    m_pPoints = nullptr;
    m_nLinePointCount = 0;
    m_nLegacyPrev = -1;
    m_nLegacyNext = -1;
    m_vRotation = Engine::Math::Vector3D();
    m_nSpare3 = -1;
    m_nSpare4 = -1;
    m_nBaseRail = -1;
    m_pOffset = nullptr;
}

// Frees what the record owns and resets the counts and base rail that go with it. Position,
// matrices, model numbers and flags keep their values, so this is not a return to the state Clear
// gives. Calling it twice is harmless, since each pointer is nulled after its delete.
void cRailData::Release() {
    delete m_pOffset;
    m_pOffset = nullptr;
    m_nBaseRail = -1;
    ReleasePoints();
    delete[] m_pObjects;
    m_pObjects = nullptr;
    m_nObjectCount = 0;
    delete[] m_pLinks;
    m_pLinks = nullptr;
    m_nLaneCount = 0;
}

void cRailData::CreateLinks(s8 n) {
    // This count also sizes the point store, so links must be created before CreatePoints, which
    // makes nothing while the lane count is 0.
    m_nLaneCount = n;
    if (n <= 0) {
        return;
    }
    VANT_ASSERT(n <= kRailLaneMax, kBadData);
    VANT_ASSERT(m_pLinks == nullptr, "既に実体があります");
    m_pLinks = new (std::nothrow) cRailLink[size_t(n)];
    VANT_ASSERT(m_pLinks != nullptr, kBuildFailed);
}

void cRailData::SetLink(s32 j, const cRailLink& link) {
    VANT_ASSERT(m_pLinks != nullptr, kNoData);
    VANT_ASSERT(j >= 0 && j < m_nLaneCount, kBadData);
    m_pLinks[j] = link;
}

const cRailLink& cRailData::GetLink(s32 j) const {
    VANT_ASSERT(m_pLinks != nullptr, kNoData);
    VANT_ASSERT(j >= 0 && j < m_nLaneCount, kBadData);
    return m_pLinks[j];
}

// An offset has meaning only relative to a base rail, so m_nBaseRail must be set first; with a
// negative one the call is dropped silently. A later call replaces the earlier offset.
void cRailData::SetOffset(const cRailOffset& offset) {
    if (m_nBaseRail < 0) {
        return;
    }
    delete m_pOffset;
    m_pOffset = new (std::nothrow) cRailOffset(offset);
    VANT_ASSERT(m_pOffset != nullptr, kBuildFailed);
}

void cRailData::CreateObjects(s8 n) {
    // Unlike CreateLinks, a count of zero or less returns before the stored count is touched.
    if (n <= 0) {
        return;
    }
    VANT_ASSERT(n <= kRailObjectMax, kBadData);
    VANT_ASSERT(m_pObjects == nullptr, "既にデータがあります");
    m_nObjectCount = n;
    m_pObjects = new (std::nothrow) cRailObjectData[size_t(n)];
    VANT_ASSERT(m_pObjects != nullptr, kBuildFailed);
}

// The object is copied into the slot, so the caller's own record need not outlive the call.
// CreateObjects must have made the array first.
void cRailData::SetObject(s32 j, const cRailObjectData* object) {
    VANT_ASSERT(m_pObjects != nullptr && j >= 0 && j < m_nObjectCount && object != nullptr, kBadParameter);
    m_pObjects[j] = *object;
}

const cRailObjectData& cRailData::GetObject(s32 j) const {
    VANT_ASSERT(m_pObjects != nullptr && j >= 0 && j < m_nObjectCount, kBadParameter);
    return m_pObjects[j];
}

// ---- point store through the rail ----

void cRailData::CreatePoints(s32 pointsPerLane, s32 linePointsPerLane) {
    VANT_ASSERT(m_pPoints == nullptr, "既に実体があります");
    // A rail without lanes or points gets no store, and the getters that go through RequirePoints
    // then assert.
    if (pointsPerLane <= 0 || m_nLaneCount <= 0) {
        return;
    }
    // The store keeps its counts as u8, so the range is checked before the casts: 300 would
    // otherwise wrap to 44.
    VANT_ASSERT(pointsPerLane <= 0xFF && linePointsPerLane >= 0 && linePointsPerLane <= 0xFF, kBadParameter);
    m_pPoints = new (std::nothrow) cRailPoints;
    VANT_ASSERT(m_pPoints != nullptr, kBuildFailed);
    m_pPoints->Create(u8(pointsPerLane), u8(m_nLaneCount), u8(linePointsPerLane));
    m_nLinePointCount = u8(linePointsPerLane);
}

const cRailPoints* cRailData::RequirePoints() const {
    VANT_ASSERT(m_pPoints != nullptr, kNoData);
    return m_pPoints;
}

Engine::Math::Vector3D cRailData::GetPoint(s32 lane, s32 point) const { return RequirePoints()->GetPoint(lane, point); }

Engine::Math::Vector3D cRailData::GetLastPoint(s32 lane) const { return RequirePoints()->GetLastPoint(lane); }

void cRailData::SetPoint(s32 point, s32 lane, const Engine::Math::Vector3D& v) {
    // Called for its check alone. It returns a pointer to const, so the write below goes through
    // m_pPoints.
    RequirePoints();
    m_pPoints->SetPoint(point, lane, v);
}

void cRailData::SetLinePoint(s32 point, s32 lane, const Engine::Math::Vector3D& v) {
    RequirePoints();
    m_pPoints->SetLinePoint(point, lane, v);
}

// Reads the line points that SetLinePoint stored, not the records in m_pLinks.
Engine::Math::Vector3D cRailData::GetLinkPoint(s32 lane, s32 point) const {
    return RequirePoints()->GetLinePoint(lane, point);
}

// Without a store the length is dropped silently, whereas GetLength asserts, so CreatePoints has
// to come first.
void cRailData::SetPointsLength(f32 length) {
    if (m_pPoints) {
        m_pPoints->m_fLength = length;
    }
}

f32 cRailData::GetLength() const { return RequirePoints()->m_fLength; }

// Drops only the point store. Links and lane count stay, so CreatePoints can build a new one for
// the same rail.
void cRailData::ReleasePoints() {
    if (m_pPoints) {
        delete m_pPoints;
        m_pPoints = nullptr;
    }
    m_nLinePointCount = 0;
}
