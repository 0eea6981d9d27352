#pragma once
// A CPU train's route: the course rails it drives in order, each with the speed limit the CPU
// driver keeps on that rail, and the cursor of the rail the train's head car is on. Read from
// the route file at race start (CpuRouteFile.h); limits are lowered during the race where the
// train derails.
#include "Engine/Types.h"

class cCPURoutePoint {
public:
    cCPURoutePoint() : m_nRail(-1), m_fLimit(-1.0f) {}

    void SetRail(s16 rail) { m_nRail = rail; }
    void SetLimit(f32 limit) { m_fLimit = limit; }
    s16 GetRail() const { return m_nRail; }
    f32 GetLimit() const { return m_fLimit; }
    // A negative limit means the train may run as fast as it can.
    bool HasLimit() const { return m_fLimit >= 0.0f; }

    s16 m_nRail;    // course rail index; -1 until read
    f32 m_fLimit;   // internal speed units; negative = no limit; -1.0 until read
};

class cCPURoute {
public:
    cCPURoute() : m_nCount(0), m_pPoints(nullptr), m_nCursor(0) {}
    ~cCPURoute() { Release(); }
    cCPURoute(const cCPURoute&) = delete;
    cCPURoute& operator=(const cCPURoute&) = delete;

    // Allocates `count` points, each {-1, -1.0}. A route that already has points, or a count
    // below 1, is fatal.
    void Create(s16 count);
    // Frees the points; the route is empty again with its cursor at 0.
    void Release();

    s16 GetCount() const { return m_nCount; }
    s32 GetCursor() const { return m_nCursor; }
    void SetCursor(s32 cursor) { m_nCursor = cursor; }

    // Point k; k at or beyond the count gives the last point, k < 0 is fatal.
    cCPURoutePoint* GetPoint(s32 k);
    cCPURoutePoint* GetCurrentPoint() { return GetPoint(m_nCursor); }
    cCPURoutePoint* GetPointAhead(s32 k) { return GetPoint(m_nCursor + k); }

    // Follows the head car onto `rail`: stays when the cursor's point has it, steps to the next
    // point when that one has it, else searches forward (Seek). The cursor never moves back.
    void Advance(s32 rail);
    // Moves the cursor to the first point from the cursor on that has `rail`; stays without one.
    void Seek(s32 rail);

private:
    s16 m_nCount;
    cCPURoutePoint* m_pPoints;
    s32 m_nCursor;
};
