#pragma once
// A position on the course's lanes: a rail and lane × 100 + point index on it; (-1, -1) is none.
// The car records keep several of them (where each bogie stands), the course records others.
#include "Engine/Types.h"

struct cRailPos {
    s32 m_nRail;
    s32 m_nLanePoint;

    cRailPos() : m_nRail(-1), m_nLanePoint(-1) {}
    cRailPos(s32 rail, s32 lanePoint) : m_nRail(rail), m_nLanePoint(lanePoint) {}
    void Clear() { m_nRail = -1; m_nLanePoint = -1; }
    void Set(s32 rail, s32 lanePoint) { m_nRail = rail; m_nLanePoint = lanePoint; }
    bool operator==(const cRailPos& o) const { return m_nRail == o.m_nRail && m_nLanePoint == o.m_nLanePoint; }
    bool operator!=(const cRailPos& o) const { return !(*this == o); }
};
