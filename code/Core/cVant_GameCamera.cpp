// The race session's path camera: where its eye starts. The course's camera paths are eyes
// the camera moves through while it looks at the train; path 0 is the goal camera's, the
// running paths start at 1.
#include "Core/cVant_Game.h"
#include "vant/cVant_Mgr.h"

void cVant_Game::InitCameraPath() {
    m_nCamPath = 1;
    m_nCamPoint = 0;
    cMapData* map = RequireMap();
    if (map->m_nCameraPathCount <= 1) {
        m_PathTween.Set(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const cCameraPathData* path = map->GetCameraPath(1);
    const Engine::Math::Vector3D from = path->m_vPosition;
    Engine::Math::Vector3D to = from;
    s32 easing = 0;
    f32 duration = 0.0f;
    if (path->m_nPointCount > 0) {
        const cCameraPathPoint& first = path->GetPoint(0);
        to = first.m_vPosition;
        duration = first.m_fDuration;
        easing = first.m_nEasing;
    }
    m_PathTween.Set(easing, from.x, from.y, from.z, to.x, to.y, to.z, duration);
}
