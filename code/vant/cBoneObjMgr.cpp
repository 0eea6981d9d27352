// The rail-section pool of a view and its draw-slot list. Streaming costs two fast distances
// per rail and frame; sections, actors and piece arrays are reused, so a rail coming back into
// range creates actors only where its models differ from what the section showed last.
#include "vant/cBoneObjMgr.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Core/Assert.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Tween.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

using Assert::kBadParameter;
const char kNoNull[] = "NULLが見つかりませんでした";
constexpr s32 kJointNameLimit = 100;

// Builds a bone name in place for a call. The text lives inside the temporary, so the pointer is
// good until the end of the full expression that makes it and must not be kept. Names longer than
// 15 characters are cut.
struct cBoneTag {
    char m_szText[16];
    cBoneTag(const char* format, s32 n) { std::snprintf(m_szText, sizeof m_szText, format, n); }
    operator const char*() const { return m_szText; }
};

f32 FastBoneDistance(const Vector3D& a, const Vector3D& b) { return FastSqrt((a - b).LengthSq()); }

// A negative lane count is taken as 0, so the piece counts and indices worked out from it cannot
// turn negative.
s32 LaneCount(const cRailData* rail) { return std::max<s32>(0, rail->m_nLaneCount); }

}  // namespace

// ---- draw-slot list ----

void cBoneDrawList::Create(s16 count) {
    VANT_ASSERT(m_pSlots == nullptr, "既にデータが存在します");
    m_nCount = count > 0 ? count : 0;
    // Even a list of no slots gets one element, so a non-null pointer means that the list has been
    // created, whatever its count.
    m_pSlots = new (std::nothrow) s16[size_t(m_nCount > 0 ? m_nCount : 1)];
    VANT_ASSERT(m_pSlots != nullptr, "描画リストが作成できませんでした");
    std::fill(m_pSlots, m_pSlots + m_nCount, s16(-1));
    m_bChanged = true;
}

void cBoneDrawList::Release() {
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_nCount = 0;
}

bool cBoneDrawList::Contains(s32 rail) const {
    for (s32 i = 0; i < m_nCount; ++i) {
        if (m_pSlots[i] == rail) return true;
    }
    return false;
}

// Does not look for the rail first; calling it directly for a rail already listed would give that
// rail two slots. Add makes that check.
bool cBoneDrawList::Insert(s32 rail) {
    for (s32 i = 0; i < m_nCount; ++i) {
        if (m_pSlots[i] < 0) {
            m_pSlots[i] = s16(rail);
            m_bChanged = true;
            return true;
        }
    }
    return false;
}

// A rail found by Contains leaves m_bChanged as it was. StreamRails relies on this to tell a rail
// that has just come into range from one already shown.
bool cBoneDrawList::Add(s32 rail) { return Contains(rail) || Insert(rail); }

// Stopping at the first match is enough as long as rails come in through Add, which keeps each one
// unique. A rail that is not listed leaves m_bChanged untouched.
void cBoneDrawList::Remove(s32 rail) {
    for (s32 i = 0; i < m_nCount; ++i) {
        if (m_pSlots[i] == rail) {
            m_pSlots[i] = -1;
            m_bChanged = true;
            return;
        }
    }
}

// ---- pool ----

cBoneObjMgr::cPlacedObjects::cPlacedObjects() {
    // Index -1 marks an entry for which nothing has been placed yet; IsPlacedAlive tests it before
    // asking the object pool.
    std::fill(m_nIndex, m_nIndex + kObjectSlots, -1);
    std::fill(m_nSerial, m_nSerial + kObjectSlots, 0u);
}

cBoneObjMgr::cBoneObjMgr()
    : m_pScene(nullptr), m_pObjs(nullptr), m_pDrawList(nullptr), m_pModels(nullptr), m_pDecors(nullptr),
      m_pRails(nullptr), m_nView(0), m_pGameObjMgr(nullptr), m_nModelCount(0) {}

void cBoneObjMgr::Init(cScene3D* scene, s16 count, u8 view, cGameObjMgr* pool, cMapModelData* models,
                       s32 modelCount, cMapDecorData* decors, cRailData* rails) {
    m_pScene = scene;
    m_nView = view;
    m_pGameObjMgr = pool;
    m_pModels = models;
    m_nModelCount = modelCount;
    m_pDecors = decors;
    m_pRails = rails;
    Create(count);
}

// Builds the draw list and the sections to the same size. Each shown rail takes one slot and one
// section, so the list refuses a rail before EnableRail could run out of free sections.
void cBoneObjMgr::Create(s16 count) {
    if (m_pDrawList) {
        delete m_pDrawList;
        m_pDrawList = nullptr;
    }
    m_pDrawList = new (std::nothrow) cBoneDrawList;
    VANT_ASSERT(m_pDrawList != nullptr, "描画リストが作成できませんでした");
    m_pDrawList->Create(count);
    delete[] m_pObjs;
    // The size comes from the list, which has already turned a negative count into 0. The one
    // section made for a count of 0 is never reached, because the loops run to CountSlots.
    m_pObjs = new (std::nothrow) cBoneObj[size_t(m_pDrawList->m_nCount > 0 ? m_pDrawList->m_nCount : 1)];
    VANT_ASSERT(m_pObjs != nullptr, "ボーンオブジェクトが作成できませんでした");
}

// With the draw list gone CountSlots gives 0, so the loops over the sections do nothing until the
// next Create. Clearing m_Placed forgets the placed objects but does not remove them from their
// pool.
void cBoneObjMgr::Release() {
    delete[] m_pObjs;
    m_pObjs = nullptr;
    delete m_pDrawList;
    m_pDrawList = nullptr;
    m_Placed.clear();
}

cMapModelData* cBoneObjMgr::RequireModel(s32 model) {
    VANT_ASSERT(m_pModels != nullptr && model >= 0 && model < m_nModelCount, kBadParameter);
    return &m_pModels[model];
}

cBoneObj* cBoneObjMgr::GetObj(s32 i) {
    VANT_ASSERT(m_pObjs != nullptr && i >= 0 && i < CountSlots(), "エラー");
    return &m_pObjs[i];
}

cBoneObj* cBoneObjMgr::FindByRail(s32 rail) {
    for (s32 i = 0; i < CountSlots(); ++i) {
        // The free test is needed because SetFree leaves the old rail number in the section;
        // without it a freed section could be taken for the rail it showed last.
        if (!m_pObjs[i].IsFree() && m_pObjs[i].GetRailIndex() == rail) return &m_pObjs[i];
    }
    return nullptr;
}

// The search starts at the cursor itself, so a caller must step the cursor past the section
// returned to get the next one. When nothing is found the cursor keeps its value.
cBoneObj* cBoneObjMgr::GetNextUsed(s32* cursor) {
    for (s32 i = *cursor < 0 ? 0 : *cursor; i < CountSlots(); ++i) {
        if (!m_pObjs[i].IsFree()) {
            *cursor = i;
            return &m_pObjs[i];
        }
    }
    return nullptr;
}

// ---- per frame ----

void cBoneObjMgr::Update() {
    for (s32 i = 0; i < CountSlots(); ++i) {
        if (!m_pObjs[i].IsFree()) m_pObjs[i].UpdateBones();
    }
}

void cBoneObjMgr::Render() {
    for (s32 i = 0; i < CountSlots(); ++i) {
        if (!m_pObjs[i].IsFree()) m_pObjs[i].Render(m_pScene);
    }
    for (s32 i = 0; i < CountSlots(); ++i) {
        if (!m_pObjs[i].IsFree()) m_pObjs[i].RenderSubActors(m_pScene);
    }
}

bool cBoneObjMgr::StreamRails(s32 railCount, Vector3D camera) {
    for (s32 i = 0; i < railCount; ++i) {
        VANT_ASSERT(m_pRails != nullptr, "ルートデータがありません");
        const cRailData& rail = m_pRails[i];
        const f32 start = FastBoneDistance(rail.m_mtxStart.GetTranslation(), camera);
        const f32 end = FastBoneDistance(rail.m_mtxEnd.GetTranslation(), camera);
        // Cleared for each rail, so that after Add or Remove the flag speaks of this rail alone
        // and sections are set up or freed only on a change.
        m_pDrawList->m_bChanged = false;
        // Both ends must be out of range before the rail goes: ends at 600 and 700 keep it shown,
        // and so does an end at exactly 612.
        if (start > kStreamRange && end > kStreamRange) {
            m_pDrawList->Remove(i);
            if (m_pDrawList->m_bChanged) FreeRail(i);
        } else {
            if (!m_pDrawList->Add(i)) return false;
            if (m_pDrawList->m_bChanged) EnableRail(i);
        }
    }
    return true;
}

void cBoneObjMgr::FreeRail(s32 rail) {
    // The section's actor, pieces and placed objects stay; the objects belong to the pool now.
    if (cBoneObj* obj = FindByRail(rail)) obj->SetFree();
}

void cBoneObjMgr::EnableRail(s32 rail) {
    if (FindByRail(rail)) return;
    s32 slot = -1;
    for (s32 i = 0; i < CountSlots() && slot < 0; ++i) {
        if (m_pObjs[i].IsFree()) slot = i;
    }
    VANT_ASSERT(slot >= 0 && m_pRails != nullptr, "ボーンオブジェクトを有効にできませんでした");
    cBoneObj* obj = &m_pObjs[slot];
    cRailData* r = &m_pRails[rail];
    // One set of pieces per lane for the wires and one more for the gantries, each set holding one
    // piece per span. Two lanes with both models give 3 sets, which over 4 spans is 12 pieces.
    const u8 sets = u8((r->m_nLineModel >= 0 ? LaneCount(r) : 0) + (r->m_nPoleModel >= 0 ? 1 : 0));
    const s32 model = r->m_nModel;
    cMapModelData* record = RequireModel(model);
    const s32 decorCount = m_pDecors ? m_pDecors[model].m_nCount : 0;
    // The decoration bones' matrices, read by the set-up for the objects placed on them.
    Matrix decorMatrices[kCourseDecorMax];
    // A count outside 1 to kCourseDecorMax passes null, which keeps the set-up from writing past
    // the local array and makes PlaceRailObjects skip the decorations.
    Matrix* decor = (decorCount >= 1 && decorCount <= kCourseDecorMax) ? decorMatrices : nullptr;
    // Must come before the pieces are hung: HangPieces takes the span count and the joint names
    // from the section and its actor as they stand after this call.
    obj->Setup(rail, r, record, m_pScene, record->GetModel(), r->m_mtxStart, r->m_vRotation, r->m_vBend,
               r->m_fLengthScale, sets, r->m_nCompanionModel >= 0 ? 1 : 0, 1, record->m_nJointCount, 2, decorCount,
               decor);
    if (sets > 0) HangPieces(obj, r, model);
    if (r->m_nCompanionModel >= 0) {
        cMapModelData* companion = RequireModel(r->m_nCompanionModel);
        obj->SetupCompanion(m_pScene, companion->GetModel(), companion->m_nJointCount);
    }
    if (m_nView != 0) return;
    PlaceRailObjects(slot, rail, model, decorCount, decor);
}

// Numbers the pieces lane by lane, with the gantries after the last wire. This order must agree
// with PoleIndex, which PlaceRailObject also uses to find a gantry.
void cBoneObjMgr::HangPieces(cBoneObj* obj, const cRailData* rail, s32 model) {
    const s32 spans = obj->GetSpanCount();
    const s32 lanes = LaneCount(rail);
    if (rail->m_nLineModel >= 0) {
        Engine::IModelData* line = RequireModel(rail->m_nLineModel)->GetModel();
        for (s32 l = 0; l < lanes; ++l) {
            for (s32 p = 0; p < spans; ++p) {
                const s32 piece = l * spans + p;
                obj->SetSubActorModel(piece, m_pScene, line);
                // Each lane has its own hundred of line bones: lane 1, span 2 runs from "L102" to
                // "L103". Neighbouring wires share a bone, so they meet. Without the level flag a
                // wire follows the height of both its ends.
                obj->SetSubActorBones(piece, cBoneTag("L%03d", l * 100 + p), cBoneTag("L%03d", l * 100 + p + 1), 0);
            }
        }
    }
    if (rail->m_nPoleModel >= 0) {
        Engine::IModelData* pole = RequireModel(rail->m_nPoleModel)->GetModel();
        const s32 base = PoleIndex(obj, rail);
        if (spans > 1) {
            // Counts the joints by name from "J00" up to the first gap. The limit of 100 keeps the
            // names to two digits.
            s32 joints = 0;
            while (joints < kJointNameLimit && obj->GetActor()->FindBone(cBoneTag("J%02d", joints)) >= 0) {
                ++joints;
            }
            // The joints bound one segment fewer than their number, shared out evenly over the
            // spans. With 13 joints and 4 spans the step is 3, giving J00-J03, J03-J06, J06-J09
            // and J09-J12. The division drops any remainder, so with 15 joints the last gantry
            // still ends at J12.
            const s32 step = (joints - 1) / spans;
            for (s32 p = 0; p < spans; ++p) {
                obj->SetSubActorModel(base + p, m_pScene, pole);
                obj->SetSubActorBones(base + p, cBoneTag("J%02d", p * step), cBoneTag("J%02d", p * step + step),
                                      cBoneSubActor::kFlagLevel);
            }
        } else {
            // With no more than one span a single gantry stands at the first joint and looks at
            // the joint numbered by the model's joint count, for example "J12" for 12.
            obj->SetSubActorModel(base, m_pScene, pole);
            obj->SetSubActorBones(base, "J00", cBoneTag("J%02d", RequireModel(model)->m_nJointCount),
                                  cBoneSubActor::kFlagLevel);
        }
    }
}

// The index of the first gantry, equal to the number of wires before it: 2 lanes over 4 spans give
// 8, and a rail without a line model gives 0.
s32 cBoneObjMgr::PoleIndex(cBoneObj* obj, const cRailData* rail) const {
    return (rail->m_nLineModel >= 0 ? LaneCount(rail) : 0) * obj->GetSpanCount();
}

// ---- placed objects ----

bool cBoneObjMgr::IsPlacedAlive(s32 rail, s32 entry) const {
    // The table grows only when something is placed, so a rail beyond its end has no objects yet.
    if (rail < 0 || size_t(rail) >= m_Placed.size()) return false;
    const cPlacedObjects& placed = m_Placed[size_t(rail)];
    // The serial noted at spawning is passed along with the index, so that the pool can tell the
    // remembered object from a later one under the same index.
    return placed.m_nIndex[entry] >= 0 && m_pGameObjMgr->IsSpawnAlive(placed.m_nIndex[entry], placed.m_nSerial[entry]);
}

void cBoneObjMgr::RememberPlaced(s32 rail, s32 entry, s32 index) {
    // Rails skipped by the growth get records filled with -1 by the constructor, and so count as
    // having nothing placed.
    if (size_t(rail) >= m_Placed.size()) m_Placed.resize(size_t(rail) + 1);
    m_Placed[size_t(rail)].m_nIndex[entry] = index;
    m_Placed[size_t(rail)].m_nSerial[entry] = m_pGameObjMgr->GetSpawnSerial(index);
}

void cBoneObjMgr::PlaceRailObjects(s32 slot, s32 rail, s32 model, s32 decorCount, Matrix* decorMatrices) {
    VANT_ASSERT(m_pGameObjMgr != nullptr && m_pRails != nullptr && rail >= 0, kBadParameter);
    cBoneObj* obj = GetObj(slot);
    const cRailData* r = &m_pRails[rail];
    if (decorMatrices && decorCount >= 1 && decorCount <= kCourseDecorMax && m_nView == 0) {
        RequireModel(model);
        const cMapDecorData& list = m_pDecors[model];
        for (s32 i = 0; i < decorCount; ++i) {
            const ANIME_POS& entry = list.Get(i);
            // A negative anime or pattern is an empty entry. An object still alive from an earlier
            // showing of this rail stays as it is, since freeing the rail did not remove it.
            if (entry.m_nAnime < 0 || entry.m_nPattern < 0 || IsPlacedAlive(rail, i)) continue;
            const s32 index = m_pGameObjMgr->Spawn(0, entry.m_nAnime, entry.m_nPattern, Vector3D());
            m_pGameObjMgr->SetMatrix(index, decorMatrices[i]);
            RememberPlaced(rail, i, index);
        }
    }
    // A count above the limit places no rail objects at all; it is not cut down to the limit.
    if (r->m_nObjectCount >= 1 && r->m_nObjectCount <= kRailObjectMax) {
        for (s32 j = 0; j < r->m_nObjectCount; ++j) {
            PlaceRailObject(obj, r, j);
        }
    }
}

void cBoneObjMgr::PlaceRailObject(cBoneObj* obj, const cRailData* rail, s32 j) {
    // The rail number comes from pointer arithmetic, so the record must be an element of m_pRails
    // and not a copy.
    const s32 railIndex = s32(rail - m_pRails);
    // Rail objects are remembered behind the decorations, so object 0 and decoration 0 of a rail
    // do not share an entry.
    const s32 entry = kCourseDecorMax + j;
    if (IsPlacedAlive(railIndex, entry)) return;
    const cRailObjectData& object = rail->GetObject(j);
    const s8 code = s8(object.m_nCode);
    // The last two digits choose where the object hangs and the hundreds give its group: 102 is
    // kind 2 in group 1, 6 is kind 6 in group 0. A signed byte ends at 127, so no higher group can
    // occur.
    const s32 kind = code % 100;
    const s32 group = code / 100 > 0 ? 1 : 0;
    Matrix matrix;
    s32 data = 0;
    switch (kind) {
        case 0:
            // FindBoneMatrix poses the section itself, which matters here because a section just
            // set up may not have been through Update yet.
            if (!obj->FindBoneMatrix(cBoneTag("J%02d", object.m_nBone), &matrix)) VANT_FATAL("ボーンが見つかりませんでした");
            data = group;
            break;
        case 1:
            if (!obj->FindBoneMatrix(cBoneTag("N%02d", object.m_nBone), &matrix)) VANT_FATAL(kNoNull);
            // Only an object with a pattern receives the group here; a model object is spawned
            // with 0.
            data = object.m_nPattern >= 0 ? group : 0;
            break;
        case 2:
            VANT_ASSERT(rail->m_nPoleModel > 0, "架線柱がありません");
            // The bone is looked up on the first gantry of the rail, whichever span the object
            // belongs to. The spawn data stays 0 for this kind.
            if (!obj->FindSubActorBoneMatrix(PoleIndex(obj, rail), cBoneTag("N%02d", object.m_nBone), &matrix)) {
                VANT_FATAL(kNoNull);
            }
            break;
        case 6:
            if (!obj->FindBoneMatrix(cBoneTag("R%03d", object.m_nBone), &matrix)) VANT_FATAL(kNoNull);
            break;
        default:
            VANT_FATAL("作り込み中");
    }
    s32 index = -1;
    if (object.m_nPattern >= 0) {
        index = m_pGameObjMgr->Spawn(data, object.m_nAnime, object.m_nPattern, Vector3D());
        m_pGameObjMgr->SetMatrix(index, matrix);
    } else {
        // A model object: the anime byte names a course model.
        Engine::IModelData* model = RequireModel(object.m_nAnime)->GetModel();
        index = m_pGameObjMgr->Spawn(data, 0, 0, Vector3D());
        m_pGameObjMgr->SetMatrix(index, matrix);
        m_pGameObjMgr->CreateActor(index, model);
    }
    // Recorded for both sorts of object, so that showing the rail again finds this one alive and
    // does not spawn a second.
    RememberPlaced(railIndex, entry, index);
}

// ---- hit tests ----

bool cBoneObjMgr::HitTestBox(s32 railA, s32 railB, s32 railC, Engine::Collision::CBox box, s32* outRail,
                             s32* outJoint) {
    for (s32 i = 0; i < CountSlots(); ++i) {
        cBoneObj& obj = m_pObjs[i];
        const s32 rail = obj.GetRailIndex();
        // The number of a free section is stale, but the free test drops it. Only rails shown at
        // the moment can be hit.
        if (obj.IsFree() || rail == railA || rail == railB || rail == railC) continue;
        if (obj.HitTestBox(box, outRail, outJoint)) return true;
    }
    return false;
}

bool cBoneObjMgr::HitTestPoints(Engine::ISceneActor* actor, Engine::cHitRecord* out) {
    for (s32 i = 0; i < CountSlots(); ++i) {
        if (!m_pObjs[i].IsFree() && m_pObjs[i].HitTestLines(actor, out)) return true;
    }
    return false;
}

bool cBoneObjMgr::HitTestNearRails(s32 railA, s32 railB, s32 railC, Engine::ISceneActor*, Engine::cHitRecord*) {
    // The sections of the three rails first, then the others; rails with flag 0x1 are passed by.
    for (s32 pass = 0; pass < 2; ++pass) {
        for (s32 i = 0; i < CountSlots(); ++i) {
            cBoneObj& obj = m_pObjs[i];
            const s32 rail = obj.GetRailIndex();
            const bool own = rail == railA || rail == railB || rail == railC;
            // The comparison lets the three given rails through in pass 0 and the others in pass
            // 1. The free test comes first, so a stale rail number is not used to index the rail
            // table.
            if (obj.IsFree() || own != (pass == 0) || (m_pRails[rail].m_nFlags & kRailSkipPick)) continue;
            VANT_FATAL("m_ValidRailCnt無いから");
        }
    }
    return false;
}

bool cBoneObjMgr::HitTestOwnRails(s32 railA, s32 railB, s32 railC, Engine::ISceneActor*, Engine::cHitRecord*) {
    for (s32 i = 0; i < CountSlots(); ++i) {
        cBoneObj& obj = m_pObjs[i];
        const s32 rail = obj.GetRailIndex();
        if (obj.IsFree() || (rail != railA && rail != railB && rail != railC)) continue;
        VANT_FATAL("m_ValidRailCnt無いから");
    }
    return false;
}
