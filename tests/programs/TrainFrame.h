#pragma once
// The trains' part of a race frame, run the way the race frame runs it (until the race scene
// does it itself): the drivers (pads and CPU), then view 0's formations: status and move, pose
// with the head-car lights and the speed and contact factors, the contacts of every ordered
// pair, the camera, the sound flags and sound steps; the other view re-poses its formations;
// the train sound comes last. The in-process tests and the benchmarks use it.
#include "Engine/Types.h"

class cVant_Game;
class cVant_Mgr;

class cTrainFrame {
public:
    // The race sessions of views 0 and (when there is one) 1.
    cTrainFrame(cVant_Mgr* mgr, cVant_Game* view0, cVant_Game* view1 = nullptr);

    void Run(f32 dt);
    // The parts of Run, in its order.
    void Drive(f32 dt);
    void StatusAndMove(f32 dt);
    void Pose(f32 dt);
    void Contacts();
    void Cameras();
    void Sound(f32 dt);
    void OtherView(f32 dt);

private:
    void PlaceCamera(cVant_Game* game, s32 view);

    cVant_Mgr* m_pMgr;
    cVant_Game* m_pGames[2];
};
