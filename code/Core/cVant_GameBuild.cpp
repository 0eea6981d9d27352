// The course build. The course file gives each rail only a model, a predecessor, lane links,
// angles and flags; where a rail lies follows from the bones of its model. The calculation rail
// is posed as each rail in turn and read: a rail starts at the end joint (or the lane's end
// point, or a "LAST" bone) of its predecessor, turned by the predecessor's start rotation plus
// its bend. Then every rail's lanes are filled with the posed "R" and "L" bones.
#include <cstdio>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "vant/cBoneObj.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cSkyDoom.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Message for a broken link between rails: each use is a check in AttachRail that stops the build
// before a bad index or an endless chain is followed.
const char kNotConnected[] = "レールがつながりません";
const char kOldVersion[] = "バージョンが古いです";
using Assert::kBadParameter;
// BuildRailPoints tries L000 to L127 at most. A model that fills the whole range counts as having
// no line bones.
constexpr s32 kLineBoneSearch = 128;

// The text lives inside the object, so the pointer it converts to is valid only while the object
// exists. A temporary lasts until the end of the call it is passed to; a name that is kept longer
// needs a named variable. Names are cut at 15 characters.
struct cGameBoneName {
    char m_szText[16];
    cGameBoneName(const char* format, s32 n) { std::snprintf(m_szText, sizeof m_szText, format, n); }
    operator const char*() const { return m_szText; }
};

bool IsRailIndex(const cMapData* map, s32 rail) { return rail >= 0 && rail < map->m_nRailCount; }

// The rail a rail is placed after: its predecessor, or for a one-lane rail the rail before its lane.
s32 PredecessorOf(const cRailData* rail) {
    // A one-lane rail may leave from the middle of a wider layout, so its first link decides, not
    // the rail's own predecessor field. Without links the field is used after all.
    if (rail->m_nLaneCount == 1 && rail->m_pLinks) {
        return rail->m_pLinks[0].m_nPrevRail;
    }
    return rail->m_nPrevRail;
}

}  // namespace

// Poses the one shared calculation rail as the given rail. The rail's start matrix and rotation
// are inputs, so they must be set before the call, or the bones are read in the wrong place. The
// caller reads what it needs and then calls SetFree; the next setup replaces the pose.
void cVant_Game::SetupCalcRail(s32 rail) {
    cMapData* map = RequireMap();
    const s32 joints = map->GetRailJointCount(rail);
    cRailData* data = map->GetRail(rail);
    cMapModelData* record = map->GetModel(data->m_nModel);
    m_pCalcRail->Setup(-1, nullptr, record, m_pScene3D, record->GetModel(), data->m_mtxStart, data->m_vRotation,
                       data->m_vBend, data->m_fLengthScale, 0, data->m_nCompanionModel >= 0 ? 1 : 0, 1, joints, 2, -1,
                       nullptr);
}

// Works in list order: find each rail's start, pose it, then read its end and first joint for the
// rails that refer to it. The lane points wait for a second pass, when no start changes any more.
void cVant_Game::BuildRails() {
    cMapData* map = RequireMap();
    // The rails follow the course file's links and models: a stop while they are placed names it.
    const cCourseFileName course(m_pMgr->GetMapNo());
    const Assert::cReadingFile reading(kCourseFolder, course.m_szText);
    const s32 count = map->m_nRailCount;
    for (s32 i = 0; i < count; ++i) {
        // AttachRail returns at once for a placed rail, so flags left from an earlier build would
        // keep the old starts.
        map->GetRail(i)->m_bPlaced = 0;
    }
    m_AttachMarks.assign(size_t(count > 0 ? count : 0), 0);
    for (s32 i = 0; i < count; ++i) {
        cRailData* rail = map->GetRail(i);
        // Course data of version 0 has no usable links: every rail is then treated as free, since
        // AttachRail stops on such data.
        const s32 prev = map->m_nVersion > 0 ? PredecessorOf(rail) : -1;
        if (prev >= 0) {
            // The rail is passed as its own origin, which lets AttachRail tell predecessors that
            // come later in the list from those already handled.
            AttachRail(i, prev, i);
        } else {
            PlaceFreeRail(map, rail);
        }
        SetupCalcRail(i);
        // The last joint carries the joint count as its number, so a rail with 8 joints ends at
        // J08. Both matrices must be read before SetFree.
        m_pCalcRail->GetBoneMatrix(cGameBoneName("J%02d", map->GetRailJointCount(i)), &rail->m_mtxEnd);
        m_pCalcRail->GetBoneMatrix("J00", &rail->m_mtxFirstJoint);
        m_pCalcRail->SetFree();
    }
    BuildRailPoints();
}

// Places a rail that has no predecessor, either from a base rail or from its own position. The
// start matrix holds only a translation; the turn stays in m_vRotation, which SetupCalcRail passes
// separately.
void cVant_Game::PlaceFreeRail(cMapData* map, cRailData* rail) {
    if (rail->m_nBaseRail >= 0) {
        // Relative to the base rail's first joint (a base rail later in the list still has the
        // first joint it had before this build).
        const cRailData* base = map->GetRail(rail->m_nBaseRail);
        VANT_ASSERT(rail->m_pOffset != nullptr, "データが異常です");
        const Vector3D at = base->m_mtxFirstJoint.GetTranslation() + rail->m_pOffset->m_vOffset;
        rail->m_mtxStart = Matrix::GetTranslation(at.x, at.y, at.z);
        // Rotations are added per component, while the offset above is added unrotated: turning
        // the base rail does not swing this rail around it.
        rail->m_vRotation = rail->m_pOffset->m_vRotation + base->m_vRotation;
    } else {
        // Only the position is taken here; m_vRotation keeps the value it already has.
        rail->m_mtxStart = Matrix::GetTranslation(rail->m_vPosition.x, rail->m_vPosition.y, rail->m_vPosition.z);
    }
    // Neutral values until BuildRails has posed the rail and reads the real joints.
    rail->m_mtxEnd.Identity();
    rail->m_mtxFirstJoint.Identity();
}

// Sets the start of cur from the end of prev. Origin is the rail the build loop is working on;
// predecessors with a higher index are placed first by recursion. An origin of -1 turns that
// search off and attaches just the given pair.
void cVant_Game::AttachRail(s32 cur, s32 prev, s32 origin) {
    cMapData* map = RequireMap();
    if (map->GetRail(cur)->m_bPlaced) {
        return;
    }
    if (origin >= 0 && prev > origin) {
        // The predecessor comes later in the list and is not placed yet: place its chain first.
        VANT_ASSERT(IsRailIndex(map, prev), kNotConnected);
        s32 pp = map->GetRail(prev)->m_nPrevRail;
        if (pp > origin) {
            // Links are consulted only for a one-lane rail, the same rule as in PredecessorOf.
            if (map->GetRail(prev)->m_nLaneCount == 1) {
                pp = PredecessorOf(map->GetRail(prev));
            }
            VANT_ASSERT(prev >= 0 && pp >= 0 && IsRailIndex(map, pp), kNotConnected);
            // A chain that comes back to a rail it is still following never ends.
            if (m_AttachMarks.size() != size_t(map->m_nRailCount)) {
                m_AttachMarks.assign(size_t(map->m_nRailCount), 0);
            }
            // With origin 0 and rails 3 and 4 naming each other, rail 3 is marked, then rail 4,
            // and the next step finds 3 still marked and stops. Clearing the mark after the
            // recursion lets a later chain pass through the same rail.
            VANT_ASSERT(m_AttachMarks[size_t(prev)] == 0, kNotConnected);
            m_AttachMarks[size_t(prev)] = 1;
            AttachRail(prev, pp, origin);
            m_AttachMarks[size_t(prev)] = 0;
            cur = prev;
            prev = map->GetRail(cur)->m_nPrevRail;
            const cRailData* now = map->GetRail(cur);
            VANT_ASSERT(now->m_nLaneCount > 0 && now->m_pLinks != nullptr, kNotConnected);
            // The chain behind this rail now stands. If its first link leads to origin, it is
            // attached here without a further search, and the code below then attaches origin
            // itself.
            if (now->m_pLinks[0].m_nNextRail == origin) {
                AttachRail(cur, prev, -1);
                cur = origin;
                prev = map->GetRail(origin)->m_nPrevRail;
            }
        } else {
            // Inside the recursion this ends the descent: the rail whose predecessor is not after
            // origin is attached, and the caller goes on with the rail it had passed in.
            cur = prev;
            prev = pp;
        }
    }
    VANT_ASSERT(map->m_nVersion > 0, kOldVersion);
    VANT_ASSERT(IsRailIndex(map, prev), kBadParameter);
    AttachAtEnd(map, cur, prev);
    // AttachAtEnd leaves the calculation rail posed as the predecessor, so it is released here.
    m_pCalcRail->SetFree();
    map->GetRail(cur)->m_bPlaced = 1;
}

// Poses the predecessor and reads the bone where cur begins. The predecessor's own start must
// already be right. The result is also written back as the predecessor's end, so both rails share
// one joint.
void cVant_Game::AttachAtEnd(cMapData* map, s32 cur, s32 prev) {
    cRailData* rail = map->GetRail(cur);
    cRailData* before = map->GetRail(prev);
    SetupCalcRail(prev);
    const s32 joints = map->GetRailJointCount(prev);
    if (rail->m_nLaneCount == 1 && !(rail->m_nFlags & (kRailAttachLastPos | kRailAttachLast00 | kRailAttachLast01))) {
        // A one-lane rail continues the lane it comes from, at that lane's end point.
        const s32 lanePoint = (rail->GetLink(0).m_nPrevPoint / 100) * 100 + joints;
        m_pCalcRail->GetBoneMatrix(cGameBoneName("R%03d", lanePoint), &rail->m_mtxStart);
        before->m_mtxEnd = rail->m_mtxStart;
    } else {
        const char* bone = nullptr;
        // Held in a variable because bone may point into it until the read below.
        cGameBoneName last("J%02d", joints);
        // If several flags are set, the first in this order wins; with none, the last joint is
        // used.
        if (rail->m_nFlags & kRailAttachLastPos) {
            bone = "LAST_POS";
        } else if (rail->m_nFlags & kRailAttachLast00) {
            bone = "LAST00";
        } else if (rail->m_nFlags & kRailAttachLast01) {
            bone = "LAST01";
        } else {
            bone = last;
        }
        m_pCalcRail->GetBoneMatrix(bone, &rail->m_mtxStart);
        // Lanes may come from different rails, so each of them gets this start as its end, not
        // just the posed one.
        for (s32 k = 0; k < rail->m_nLaneCount; ++k) {
            const s32 from = rail->GetLink(k).m_nPrevRail;
            VANT_ASSERT(from >= 0, kOldVersion);
            map->GetRail(from)->m_mtxEnd = rail->m_mtxStart;
        }
    }
    // A predecessor turned by 10 with a bend of 30 hands on 40. The sum is not wrapped, so it
    // grows along a chain.
    rail->m_vRotation = before->m_vRotation + before->m_vBend;
}

void cVant_Game::BuildRailPoints() {
    cMapData* map = RequireMap();
    for (s32 i = 0; i < map->m_nRailCount; ++i) {
        cRailData* rail = map->GetRail(i);
        // Old points go first, because the new counts may differ.
        rail->ReleasePoints();
        SetupCalcRail(i);
        Engine::ISceneActor* actor = m_pCalcRail->GetActor();
        s32 lines = 0;
        // Counts upward from L000 and stops at the first gap. Only lane 0 is searched; its count
        // then applies to every lane of the rail.
        while (lines < kLineBoneSearch && actor->FindBone(cGameBoneName("L%03d", lines)) >= 0) {
            ++lines;
        }
        if (lines == kLineBoneSearch) {
            lines = 0;
        }
        // One more than the joints, as both ends count: 8 joints give points 0 to 8.
        const s32 points = map->GetRailJointCount(i) + 1;
        rail->CreatePoints(points, lines);
        Matrix bone;
        for (s32 lane = 0; lane < rail->m_nLaneCount; ++lane) {
            for (s32 p = 0; p < points; ++p) {
                // Lane 2, point 5 is bone R205, the same numbering that AttachAtEnd uses.
                m_pCalcRail->GetBoneMatrix(cGameBoneName("R%03d", lane * 100 + p), &bone);
                rail->SetPoint(p, lane, bone.GetTranslation());
            }
            for (s32 k = 0; k < lines; ++k) {
                m_pCalcRail->GetBoneMatrix(cGameBoneName("L%03d", lane * 100 + k), &bone);
                rail->SetLinePoint(k, lane, bone.GetTranslation());
            }
        }
        rail->SetPointsLength(m_pCalcRail->GetLength());
        m_pCalcRail->SetFree();
    }
}

// Builds the view's rail pool anew from the map, and can be called again during the race, as
// UpdateScriptCamera does. The object manager is shared between views, so only view 0 resets it; a
// reset by another view would drop what view 0 had created.
void cVant_Game::BuildRoute() {
    cMapData* map = RequireMap();
    cGameObjMgr* objects = m_pMgr->GetGameObjMgr();
    if (m_nView == 0) {
        VANT_ASSERT(objects != nullptr, "ポインタがNULLです");
        objects->ResetObjects();
        CreateSkyLayers();
    }
    delete m_pRailPool;
    m_pRailPool = new (std::nothrow) cBoneObjMgr;
    VANT_ASSERT(m_pRailPool != nullptr, "ルートクラスが作成できませんでした");
    m_pRailPool->Init(m_pScene3D, kRailSections, m_nView, objects, map->m_pModels, map->m_nModelCount, map->m_pDecors,
                      map->m_pRails);
}

// Spawns one object per sky layer and stores its number in the sky object, from where it is read
// back for this view. Each layer value becomes the height of one bone tween.
void cVant_Game::CreateSkyLayers() {
    cMapData* map = RequireMap();
    m_pMgr->SetObjectsFollowCamera(1);
    cGameObjMgr* objects = m_pMgr->GetGameObjMgr();
    for (s32 i = 0; i < map->m_nSkyLayerCount; ++i) {
        const cSkyLayerData* layer = map->GetSkyLayer(i);
        cSkyDoom* sky = m_pMgr->GetSkyDoom();
        VANT_ASSERT(objects != nullptr && sky != nullptr, "ポインタがNULLです");
        sky->SetValue(i, objects->Spawn(0, layer->m_nAnime, layer->m_nPattern, Vector3D()));
        const s32 object = sky->GetValue(m_nView, i);
        objects->CreateBoneTweens(object, layer->m_nValueCount);
        for (s32 j = 0; j < layer->m_nValueCount; ++j) {
            objects->SetBoneTween(object, j, Vector3D(0.0f, layer->m_pValues[j], 0.0f), 0.0f);
        }
    }
}

void cVant_Game::CreateTrains() {
    // Only an array allocated here may be deleted. Pointer and count are cleared before the new
    // allocation, so a stop in between leaves no stale trains.
    if (m_bOwnTrains) {
        delete[] m_pTrains;
    }
    m_pTrains = nullptr;
    m_nTrainCount = 0;
    const s32 count = m_pMgr->GetTrainCount();
    // A count of zero or less gives an empty array, which is still a non-null pointer and passes
    // the check below.
    m_pTrains = new (std::nothrow) cVant_Train[size_t(count > 0 ? count : 0)];
    VANT_ASSERT(m_pTrains != nullptr, "車体が作成できませんでした");
    m_bOwnTrains = true;
    m_nTrainCount = count > 0 ? count : 0;
    CResourceManager* loader = cGlobalAccess::GetApp()->GetResourceManager();
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        cVant_Train& train = m_pTrains[i];
        train.Create(m_nView, m_pScene3D, m_pMgr, i, loader);
        train.SetSparkMode(this);
        train.CreateHeadLights(m_pMgr->GetTrainTableA(i, 0), m_pMgr->GetTrainTableB(i, 0));
        train.CreateTailLamps(m_pMgr->GetTrainTableC(i, 0), m_pMgr->GetTrainTableD(i, 0));
        train.CreateTailLampTrails(m_pScene3D);
    }
}

// Needs the trains from CreateTrains and the placed rails, since each start is a rail and lane
// point that is turned into a matrix first.
void cVant_Game::PlaceTrainsAtStart() {
    cMapData* map = RequireMap();
    // The start positions are the course file's.
    const cCourseFileName course(m_pMgr->GetMapNo());
    const Assert::cReadingFile reading(kCourseFolder, course.m_szText);
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        VANT_ASSERT(map->m_nVersion > 0, "データが古いです");
        const cStartPosData* start = map->GetStartPos(i);
        Matrix at;
        GetRailMatrix(&at, start->m_Pos.m_nRail, start->m_Pos.m_nLanePoint, 0, 0);
        m_pTrains[i].PlaceAt(at.GetTranslation(), &start->m_Pos);
        const cFormationInfo* formation = m_pMgr->GetFormationInfo(i);
        // Gauge and pressure begin at the full values of the train's formation.
        m_pMgr->GetTrainState(i)->SetStartValues(formation->m_GaugeFull, formation->m_PressureFull,
                                                 m_pMgr->GetDriveKind(i));
        m_pTrains[i].SetSpeedKmh(start->m_fSpeed);
    }
}
