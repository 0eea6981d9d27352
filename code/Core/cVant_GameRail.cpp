// The race session's rail geometry. A rail position (rail, lane × 100 + point) names the
// segment from point p to point p + 1 of a lane; the points come from the rails' point stores,
// which the course build fills. Positions step across rail ends through the lane links; walks
// move by a distance along the segments. Division and remainder are C's (toward zero), lengths
// the fast square root; nothing here allocates.
#include <cmath>
#include <cstdio>

#include "Core/Assert.h"
#include "Core/cVant_Game.h"
#include "Tween.h"
#include "vant/cBoneObj.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"

namespace {

using Engine::Math::Vector3D;

const char kBadPosition[] = "指定レール位置が異常です";
using Assert::kBadParameter;
// Limits a walk to this many passes. A pass handles one segment, including those of zero length
// that use up no distance, so without the limit a closed run of such segments would never end.
constexpr s32 kWalkPassLimit = 10000;
// These are the single-precision values of pi / 2 and 2 pi written out as doubles. More exact
// constants would change the angles in their last digits.
constexpr f64 kGameRailHalfPi = 1.5707963705062866;
constexpr f64 kGameRailTwoPi = 6.2831854820251465;

f32 FastLength(const Vector3D& v) { return FastSqrt(v.LengthSq()); }

// The link of a lane of a rail that the course holds; anything else is a position outside it.
const cRailLink& LaneLink(cMapData* map, s32 rail, s32 lane) {
    const cRailData* data = map->GetRail(rail);
    // Only the lane is checked; the rail number goes to GetRail as it is, so callers must already
    // hold a rail of the course.
    VANT_ASSERT(data->m_pLinks != nullptr && lane >= 0 && lane < data->m_nLaneCount, kBadPosition);
    return data->m_pLinks[lane];
}

}  // namespace

cMapData* cVant_Game::RequireMap() const {
    // The result is never null, so callers use it without a test of their own.
    VANT_ASSERT(m_pMgr != nullptr && m_pMgr->GetMapData() != nullptr, "データがありません");
    return m_pMgr->GetMapData();
}

// ---- positions ----

void cVant_Game::StepRailPos(cRailPos* pos, s32 railSteps, s32 pointSteps) {
    // Returns before any check, so with no steps even a cleared position passes through unchanged.
    if (railSteps == 0 && pointSteps == 0) {
        return;
    }
    VANT_ASSERT(pos->m_nLanePoint < kLanePointLimit, "車線数が異常です");
    cMapData* map = RequireMap();
    s32 lane = pos->m_nLanePoint / 100;
    // The point number is taken before the rail steps and kept across them: one rail forward from
    // lane point 205 gives 205 on the next rail, provided that rail has a point 5.
    s32 p = pos->m_nLanePoint % 100;
    // Whole rails: an ended lane leaves the course, and there the steps end.
    for (s32 k = 0; k < railSteps || k < -railSteps; ++k) {
        // Of the two loop conditions one serves each sign: for -2 the second one holds for k = 0
        // and 1, which makes two steps back.
        lane = pos->m_nLanePoint / 100;
        const cRailLink& link = LaneLink(map, pos->m_nRail, lane);
        if (railSteps > 0) {
            pos->Set(link.m_nNextRail, link.m_nNextPoint);
        } else {
            pos->Set(link.m_nPrevRail, link.m_nPrevPoint);
        }
        if (pos->m_nRail < 0) {
            pos->Clear();
            return;
        }
    }
    p += pointSteps;
    for (;;) {
        // The count is of segments, so p runs from 0 to n - 1. Point n exists in the store as the
        // end of the last segment but is never a position.
        const s32 n = map->GetRailJointCount(pos->m_nRail);
        if (p >= 0 && p < n) {
            pos->m_nLanePoint = lane * 100 + p;
            return;
        }
        // Off an end of the rail: onto exactly the lane point the link names; the rest of the
        // step is dropped.
        const cRailLink& link = LaneLink(map, pos->m_nRail, lane);
        // With n = 10, both 9 + 1 and 9 + 4 leave by the next link and arrive at the same lane
        // point. A p below 0 leaves by the previous link.
        const s32 rail = p >= n ? link.m_nNextRail : link.m_nPrevRail;
        const s32 lanePoint = p >= n ? link.m_nNextPoint : link.m_nPrevPoint;
        if (rail < 0) {
            pos->Clear();
            return;
        }
        // The checked link point lies within the new rail, so the next turn returns; the point
        // steps cross at most one link in a call.
        pos->m_nRail = rail;
        lane = lanePoint / 100;
        p = lanePoint % 100;
        // A link must name a segment of its rail, or the crossing would never end.
        const cRailData* next = map->GetRail(rail);
        VANT_ASSERT(lane >= 0 && lane < next->m_nLaneCount && p >= 0 && p < map->GetRailJointCount(rail), kBadPosition);
    }
}

// The forward walk uses this with one point step to get the end of a segment. On the last segment
// of a lane that ends, the step leaves the course and the lane's last point is returned, which is
// the end wanted.
Vector3D cVant_Game::GetRailPoint(cRailPos pos, s32 railSteps, s32 pointSteps) {
    cMapData* map = RequireMap();
    cRailPos s = pos;
    StepRailPos(&s, railSteps, pointSteps);
    VANT_ASSERT(s.m_nRail < map->m_nRailCount, kBadPosition);
    // The stepped position is cleared by now, so the rail and lane come from the starting
    // position, which must itself be on the course.
    if (s.m_nRail < 0) {
        return map->GetRail(pos.m_nRail)->GetLastPoint(pos.m_nLanePoint / 100);
    }
    return map->GetRail(s.m_nRail)->GetPoint(s.m_nLanePoint / 100, s.m_nLanePoint % 100);
}

// The bank in degrees at share t of a segment, where t is 0 at point p and 1 at the next. The lane
// part of lanePoint is dropped, so all lanes of a rail have the same bank.
f32 cVant_Game::GetRailBank(s32 rail, s32 lanePoint, f32 t) {
    cMapData* map = RequireMap();
    const f32 n = f32(map->GetRailJointCount(rail));
    const cRailData* data = map->GetRail(rail);
    const s32 p = lanePoint % 100;
    // The bend is spread evenly over the rail: with rotation 10, bend 20, n = 4, p = 1 and t = 0.5
    // this is 10 + 5 + 2.5 = 17.5.
    return data->m_vRotation.z + f32(p) * data->m_vBend.z / n + data->m_vBend.z / n * t;
}

// ---- walks ----

bool cVant_Game::MoveRailPos(const Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                             Vector3D* outPoint, f32* outBank) {
    // A cleared position is not accepted here; the caller has to test for it first.
    VANT_ASSERT(rail >= 0 && lanePoint >= 0, kBadParameter);
    // The hook can refuse the walk. The call then returns false and leaves all three outputs as
    // they were.
    if (m_pfnRailWalkHook && !m_pfnRailWalkHook(m_pRailWalkContext)) {
        return false;
    }
    // The sign picks the direction, and both walks receive a distance of 0 or more. Zero goes
    // forward.
    if (distance < 0.0f) {
        return MoveRailPosBackward(from, rail, lanePoint, -distance, outPos, outPoint, outBank);
    }
    return MoveRailPosForward(from, rail, lanePoint, distance, outPos, outPoint, outBank);
}

// Uses up the distance one segment at a time, starting from a point that may lie inside the first
// segment. The point is copied before anything is written, so outPoint may be the same vector as
// from.
bool cVant_Game::MoveRailPosForward(const Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                                    Vector3D* outPoint, f32* outBank) {
    cMapData* map = RequireMap();
    Vector3D cur = from;
    cRailPos pos(rail, lanePoint);
    f32 rest = distance;
    for (s32 pass = 0; pass < kWalkPassLimit; ++pass) {
        // StepRailPos cleared the position after the last segment. Whatever distance is left is
        // dropped, and the walk still counts as a success.
        if (pos.m_nRail < 0) {
            // Off the end of the course: the end of the lane the walk started on.
            outPos->Set(rail, lanePoint);
            *outPoint = map->GetRail(rail)->GetLastPoint(lanePoint / 100);
            *outBank = GetRailBank(rail, lanePoint, 1.0f);
            return true;
        }
        const cRailData* data = map->GetRail(pos.m_nRail);
        const s32 lane = pos.m_nLanePoint / 100;
        if (data->m_nLaneCount >= 0) {
            VANT_ASSERT(lane >= 0 && lane < data->m_nLaneCount, "");
        }
        const Vector3D next = GetRailPoint(pos, 0, 1);
        // Without this case the zero-length branch below would step off the course, and the answer
        // would fall back to the lane the walk started on instead of the one it reached.
        if (data->m_pLinks && data->m_pLinks[lane].m_nNextRail < 0 && next == cur) {
            // Standing on the last point of a lane that ends here.
            *outPoint = next;
            *outPos = pos;
            *outBank = GetRailBank(pos.m_nRail, pos.m_nLanePoint, 1.0f);
            return true;
        }
        const Vector3D d = next - cur;
        // No length is left in this segment, so there is no direction to move in and rest / length
        // could divide by zero. Moving on uses up a pass but no distance.
        if (d == Vector3D()) {
            StepRailPos(&pos, 0, 1);
            continue;
        }
        const f32 length = FastLength(d);
        // With segments of length 4 and a distance of 10, the rest goes 10, 6, 2 and the walk ends
        // at t = 0.5 of the third. An exact fit ends here with t = 1 and does not enter the next
        // segment.
        if (length >= rest) {
            const f32 t = rest / length;
            *outPoint = cur + d * t;
            *outPos = pos;
            *outBank = GetRailBank(pos.m_nRail, pos.m_nLanePoint, t);
            return true;
        }
        rest -= length;
        cur = next;
        StepRailPos(&pos, 0, 1);
    }
    VANT_FATAL("位置が取得できませんでした");
}

bool cVant_Game::MoveRailPosBackward(const Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                                     Vector3D* outPoint, f32* outBank) {
    cMapData* map = RequireMap();
    Vector3D cur = from;
    cRailPos pos(rail, lanePoint);
    f32 rest = distance;
    for (s32 pass = 0; pass < kWalkPassLimit; ++pass) {
        // Lane point 0 of rail 0 is the fixed origin with bank 0, whatever distance is left. It is
        // tested before the step back, which might otherwise follow a link out of it.
        if (pos == cRailPos(0, 0)) {
            // The first point of the course.
            outPos->Set(0, 0);
            *outPoint = Vector3D(0.0f, 0.0f, 0.0f);
            *outBank = 0.0f;
            return true;
        }
        // The step is tried on a copy, so pos still names a place on the course if the lane has no
        // predecessor.
        cRailPos back = pos;
        StepRailPos(&back, 0, -1);
        if (back.m_nRail < 0) {
            // A lane that begins elsewhere than at the course's first point: the walk answers
            // the start of the lane it started on, as the forward walk answers its end.
            outPos->Set(rail, lanePoint);
            *outPoint = map->GetRail(rail)->GetPoint(lanePoint / 100, 0);
            *outBank = GetRailBank(rail, lanePoint, 0.0f);
            return true;
        }
        const Vector3D prev = map->GetRail(back.m_nRail)->GetPoint(back.m_nLanePoint / 100, back.m_nLanePoint % 100);
        const Vector3D d = cur - prev;
        // Two points in one place: take the step without using any distance, which also avoids a
        // division by zero.
        if (d == Vector3D()) {
            pos = back;
            continue;
        }
        const f32 length = FastLength(d);
        if (length >= rest) {
            // The share is counted from the earlier point, hence the 1 minus: with length 4 and 1
            // left to go, t is 0.75, one unit behind cur.
            const f32 t = 1.0f - rest / length;
            *outPoint = prev + d * t;
            *outPos = pos;
            *outBank = GetRailBank(pos.m_nRail, pos.m_nLanePoint, t);
            return true;
        }
        rest -= length;
        cur = prev;
        pos = back;
    }
    VANT_FATAL("位置が取得できませんでした");
}

// ---- orientation ----

void cVant_Game::GetRailOrientation(const Vector3D& a, const Vector3D& b, Vector3D* outMiddle, Vector3D* outAngles,
                                    const f32* banks, f32* outBank) {
    const Vector3D d = b - a;
    *outMiddle = a + d * 0.5f;
    // Equal points have no direction. The middle is already written, but the angles and the bank
    // are left alone, so the caller must have given them values beforehand.
    if (d == Vector3D()) {
        return;
    }
    *outAngles = Vector3D(0.0f, 0.0f, 0.0f);
    // The heading is measured from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives pi / 2. A
    // vertical segment has no heading and keeps 0.
    if (d.x != 0.0f || d.z != 0.0f) {
        outAngles->y = f32(kGameRailHalfPi - std::atan2(f64(d.z), f64(d.x)));
    }
    if (d.y != 0.0f || d.z != 0.0f) {
        // h is the horizontal length along the heading: for x = 3 and z = 4 it is 5. A level
        // segment then gives pitch 0, and a climb of 5 over those 5 gives -pi / 4, so climbing is
        // negative.
        const f64 h = f64(d.z) * std::cos(f64(outAngles->y)) + f64(d.x) * std::sin(f64(outAngles->y));
        outAngles->x = f32(kGameRailHalfPi - std::atan2(h, -f64(d.y)));
    }
    if (banks) {
        // The banks at the two ends are in degrees and their mean is used: 10 and 20 give 15,
        // about 0.262 radians in z. Without banks, outBank is not written.
        const f32 bank = (banks[0] + banks[1]) * 0.5f;
        outAngles->z = f32(f64(bank) / 360.0 * kGameRailTwoPi);
        if (outBank) {
            *outBank = bank;
        }
    }
}

// ---- picking ----

s32 cVant_Game::PickCandidates(cMapData* map, s32 rail, s32 (&out)[3]) const {
    const cRailData* data = map->GetRail(rail);
    s32 count = 0;
    out[count++] = rail;
    // The one-lane layout's neighbours; nothing sets them, so the rail is the only candidate.
    for (s32 other : {data->m_nLegacyNext, data->m_nLegacyPrev}) {
        // The range test drops negative numbers and those past the last rail. With the rail itself
        // first, the count is from 1 to 3, which is what out has room for.
        if (other >= 0 && other < map->m_nRailCount) {
            out[count++] = other;
        }
    }
    return count;
}

// Returns how much farther the hit is from bone 2 than from bone 1, measured flat and then reduced
// for the bank. The first segment hit, by candidate, lane and point, decides; it need not be the
// nearest.
f32 cVant_Game::PickRail(f32 k, s32 rail, Engine::ISceneActor* probe, Engine::cHitRecord* hit, s32* outRail,
                         s32* outLanePoint) {
    VANT_ASSERT(probe != nullptr && hit != nullptr, "ポインタがNULLです");
    cMapData* map = RequireMap();
    s32 candidates[3];
    const s32 count = PickCandidates(map, rail, candidates);
    for (s32 c = 0; c < count; ++c) {
        const cRailData* data = map->GetRail(candidates[c]);
        const s32 n = map->GetRailJointCount(candidates[c]);
        for (s32 l = 0; l < data->m_nLaneCount; ++l) {
            for (s32 j = 0; j < n; ++j) {
                const Engine::Collision::CLine3D segment(data->GetPoint(l, j), data->GetPoint(l, j + 1));
                if (!probe->HitTestSegment(segment, hit)) {
                    continue;
                }
                // Bones 1 and 2 are read below, so the probe needs at least three.
                VANT_ASSERT(probe->GetBoneCount() > 2, kBadParameter);
                Vector3D b1 = probe->GetBoneWorldMatrix(1).GetTranslation();
                Vector3D b2 = probe->GetBoneWorldMatrix(2).GetTranslation();
                b1.y = 0.0f;
                b2.y = 0.0f;
                // Heights are removed so that the distances are horizontal. This changes the
                // caller's hit record too: its point comes back with y = 0.
                hit->m_Point.y = 0.0f;
                const f32 d1 = FastLength(hit->m_Point - b1);
                const f32 d2 = FastLength(hit->m_Point - b2);
                *outRail = rail;
                *outLanePoint = l * 100 + j;
                f32 v = d2 - d1;
                if (data->m_nFlags & kRailWidePick) {
                    v *= 3.0f;
                }
                // A tenth of the bank at point j, in degrees.
                const f32 c10 = (data->m_vBend.z * f32(j) / f32(n) + data->m_vRotation.z) / 10.0f;
                // A level rail returns the plain difference and skips the damping of small values
                // below.
                if (c10 == 0.0f) {
                    return v;
                }
                if (v > 0.1f) {
                    // For a positive k either sign of bank pulls v towards zero: v = 0.5, c10 = 1
                    // or -1 and k = 0.4 give 0.3. The clamp keeps it from crossing to the other
                    // side.
                    v = c10 > 0.0f ? v - c10 * k * 0.5f : v + c10 * k * 0.5f;
                    if (v < 0.0f) v = 0.0f;
                } else if (v < -0.1f) {
                    v = c10 < 0.0f ? v - c10 * k * 0.5f : v + c10 * k * 0.5f;
                    if (v > 0.0f) v = 0.0f;
                } else {
                    // Close to the middle the value is scaled down instead: with k = 1, 0.05
                    // becomes 0.005.
                    v = v * k * 0.1f;
                }
                return v;
            }
        }
    }
    // Nothing was hit and the outputs are untouched. An evenly centred hit can return 0 as well,
    // so the value alone does not tell the two apart.
    return 0.0f;
}

// Accepts a hit no farther from a than b is. The rail and lane point are written only when it
// returns true, but the hit record may have changed even on false.
bool cVant_Game::PickRailNear(s32 mode, s32 rail, Engine::ISceneActor* probe, const Vector3D& a, const Vector3D& b,
                              Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint) {
    VANT_ASSERT(probe != nullptr && hit != nullptr, "ポインタがNULLです");
    cMapData* map = RequireMap();
    const f32 reach = FastLength(a - b);
    // Mode 0 tries the other rails on display first if this rail's flag asks for it; the rail
    // itself and its candidates follow when that finds nothing.
    if (mode == 0 && (map->GetRail(rail)->m_nFlags & kRailPickShown) &&
        PickShownRails(rail, probe, a, reach, hit, outRail, outLanePoint)) {
        return true;
    }
    s32 candidates[3];
    const s32 count = PickCandidates(map, rail, candidates);
    for (s32 c = 0; c < count; ++c) {
        const cRailData* data = map->GetRail(candidates[c]);
        // The flag counts for the candidates only; the search of the shown rails does not look at
        // it.
        if (data->m_nFlags & kRailSkipPick) {
            continue;
        }
        const s32 n = map->GetRailJointCount(candidates[c]);
        for (s32 l = 0; l < data->m_nLaneCount; ++l) {
            for (s32 j = 0; j < n; ++j) {
                const Engine::Collision::CLine3D segment(data->GetPoint(l, j), data->GetPoint(l, j + 1));
                // A hit beyond the reach does not end the search; the record keeps the last hit.
                if (probe->HitTestSegment(segment, hit) && FastLength(a - hit->m_Point) <= reach) {
                    *outRail = candidates[c];
                    *outLanePoint = l * 100 + j;
                    return true;
                }
            }
        }
    }
    return false;
}

bool cVant_Game::PickShownRails(s32 rail, Engine::ISceneActor* probe, const Vector3D& a, f32 reach,
                                Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint) {
    // Without a pool or draw list there is nothing to search, and PickRailNear goes on with its
    // candidates.
    if (m_pRailPool == nullptr || m_pRailPool->GetDrawList() == nullptr) {
        return false;
    }
    cMapData* map = RequireMap();
    for (s32 k = 0; k < m_pRailPool->GetDrawList()->m_nCount; ++k) {
        cBoneObj* obj = m_pRailPool->GetObj(k);
        // The starting rail is passed over because PickRailNear tests it afterwards.
        if (obj->IsFree() || obj->GetRailIndex() == rail) {
            continue;
        }
        const s32 shown = obj->GetRailIndex();
        const cRailData* data = map->GetRail(shown);
        const s32 n = map->GetRailJointCount(shown);
        for (s32 l = 0; l < data->m_nLaneCount; ++l) {
            for (s32 j = 0; j < n; ++j) {
                const Engine::Collision::CLine3D segment(data->GetPoint(l, j), data->GetPoint(l, j + 1));
                // Sections are taken in pool order and the first hit within reach wins, even if a
                // later section would be nearer.
                if (probe->HitTestSegment(segment, hit) && FastLength(a - hit->m_Point) <= reach) {
                    *outRail = shown;
                    *outLanePoint = l * 100 + j;
                    return true;
                }
            }
        }
    }
    return false;
}

bool cVant_Game::TestRailSection(Engine::ISceneActor* actor, Engine::cHitRecord* hit) {
    // A session without a rail pool reports no contact.
    return m_pRailPool != nullptr && m_pRailPool->HitTestPoints(actor, hit);
}

// ---- bone matrices ----

void cVant_Game::GetRailMatrix(Engine::Math::Matrix* out, s32 rail, s32 lanePoint, s32 railSteps, s32 pointSteps) {
    cMapData* map = RequireMap();
    cRailPos pos(rail, lanePoint);
    StepRailPos(&pos, railSteps, pointSteps);
    // Unlike GetRailPoint, steps that leave the course have no fallback here, since a cleared
    // position has no bone.
    VANT_ASSERT(pos.m_nRail >= 0 && pos.m_nRail < map->m_nRailCount, kBadPosition);
    char bone[16];
    // The bone name is the lane point in at least three digits: lane 2, point 5 gives R205 and
    // lane 0, point 7 gives R007.
    std::snprintf(bone, sizeof bone, "R%03d", pos.m_nLanePoint);
    // The section on display where there is one; else the calculation rail, posed for the call.
    if (cBoneObj* shown = m_pRailPool ? m_pRailPool->FindByRail(pos.m_nRail) : nullptr) {
        shown->GetBoneMatrix(bone, out);
        return;
    }
    VANT_ASSERT(m_pCalcRail != nullptr, "計算用レールが作成できませんでした");
    // The one calculation rail is reused for every such call: it is posed for this rail, its
    // matrix is read, and only then is it released. Releasing it earlier would give up the pose
    // before it is read.
    SetupCalcRail(pos.m_nRail);
    m_pCalcRail->GetBoneMatrix(bone, out);
    m_pCalcRail->SetFree();
}
