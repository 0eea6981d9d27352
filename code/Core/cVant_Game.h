#pragma once
// The race session of one view. So far: its trains and light tween as the anime objects and the
// game manager use them, and the rail geometry the trains stand on: rail positions stepped by
// points across rail ends and lane links, turned into world points and banks, moved along a
// lane by a distance, the orientation of a car between two points, and the rail under a probe.
// The geometry reads the course records of the game manager; it allocates nothing and keeps no
// state between calls.
#include "Engine/Engine.h"
#include "Tween.h"
#include "vant/MapData.h"

class cGlobalAccess;
class cScene3D;
class cVant_Mgr;
class cVant_Train;

class cVant_Game {
public:
    cVant_Game() = default;
    cVant_Game(cVant_Train* trains, s32 count) : m_pTrains(trains), m_nTrainCount(count) {}
    // A session of the race or (title 1) of the title's demo race; takes the game manager from
    // the global access, none is fatal.
    cVant_Game(cGlobalAccess* access, cScene3D* scene, u8 title);

    // Train i of the view; outside the race's trains is fatal.
    cVant_Train* GetTrain(s32 i);
    // Eases the view's light factor from its current value to target over time frames.
    void StartLightTween(f32 target, f32 time, s32 easing) { m_LightTween.Start(easing, target, time); }
    const cTween& GetLightTween() const { return m_LightTween; }
    cVant_Mgr* GetManager() const { return m_pMgr; }
    cGlobalAccess* GetGlobalAccess() const { return m_pGlobalAccess; }
    cScene3D* GetScene3D() const { return m_pScene3D; }
    u8 IsTitle() const { return m_bTitle; }

    // ---- rail geometry ----
    // Steps a position by whole rails (through the lane links) and then by points; a position
    // that crosses a rail end lands on the lane point its link names (the rest of the step is
    // dropped); leaving the course makes it (-1, -1).
    void StepRailPos(cRailPos* pos, s32 railSteps, s32 pointSteps);
    // The rail point of the stepped position; past the end of the course, the last point of the
    // position's lane on its own rail.
    Engine::Math::Vector3D GetRailPoint(cRailPos pos, s32 railSteps, s32 pointSteps);
    // Degrees: the rail's start bank grown evenly along it; t is the way from point p to p + 1.
    f32 GetRailBank(s32 rail, s32 lanePoint, f32 t);
    // Moves from the world point `from` (standing at the rail position) `distance` along the
    // lane, forward or, for a negative distance, backward: the position of the segment where
    // it stops, the point and the bank there. Always true.
    bool MoveRailPos(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                     Engine::Math::Vector3D* outPoint, f32* outBank);
    bool MoveRailPosForward(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                            Engine::Math::Vector3D* outPoint, f32* outBank);
    bool MoveRailPosBackward(const Engine::Math::Vector3D& from, s32 rail, s32 lanePoint, f32 distance, cRailPos* outPos,
                             Engine::Math::Vector3D* outPoint, f32* outBank);
    // The middle of a and b and the angles (radians: x pitch, y heading, z the mean bank of
    // `banks`) of the line from a to b; nothing but the middle when a equals b.
    void GetRailOrientation(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b,
                            Engine::Math::Vector3D* outMiddle, Engine::Math::Vector3D* outAngles, const f32* banks,
                            f32* outBank);
    // How far sideways the rail passes under the probe (the difference of the hit point's
    // distances to the probe's bones 1 and 2, eased by the bank); 0.0 without a hit.
    f32 PickRail(f32 k, s32 rail, Engine::ISceneActor* probe, Engine::cHitRecord* hit, s32* outRail,
                 s32* outLanePoint);
    // A rail segment the probe touches no farther from a than b is: the rail itself (unless it
    // has flag 0x1) and, in mode 0 on rails with flag 0x4000, the sections on display.
    bool PickRailNear(s32 mode, s32 rail, Engine::ISceneActor* probe, const Engine::Math::Vector3D& a,
                      const Engine::Math::Vector3D& b, Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint);

private:
    cMapData* RequireMap() const;
    // The rails whose segments the picks test: the rail and the one-lane neighbours it names.
    s32 PickCandidates(cMapData* map, s32 rail, s32 (&out)[3]) const;
    // Sections on display other than the rail itself (the rail-section pool's); none yet.
    bool PickShownRails(s32 rail, Engine::ISceneActor* probe, const Engine::Math::Vector3D& a, f32 reach,
                        Engine::cHitRecord* hit, s32* outRail, s32* outLanePoint);

    u8 m_bTitle = 0;
    cGlobalAccess* m_pGlobalAccess = nullptr;
    cScene3D* m_pScene3D = nullptr;
    cVant_Mgr* m_pMgr = nullptr;
    cVant_Train* m_pTrains = nullptr;
    s32 m_nTrainCount = 0;
    cTween m_LightTween;
};
