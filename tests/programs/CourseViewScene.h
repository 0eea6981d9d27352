#pragma once
// The course view: a sample course built by a race session, seen from its camera paths as a
// race shows it. A runner goes along lane 0 from the first start at 2.4 a frame (130 km/h); the
// eye moves through camera path 1's points and goes on to the next path once the runner is
// nearer to that path's anchor than to the eye. The map comes from VANT_COURSE_MAP (default 11). The scene
// prints "COURSE BUILT : map <n> rails <count>" once the course is built and "CAMERA PATH : <n>"
// at every change of path; it quits when the runner reaches the end of the course.
#include "CourseRun.h"
#include "Scene/SceneBase.h"
#include "Tween.h"

class CSceneCourseView : public CSceneBase {
public:
    explicit CSceneCourseView(CApplication* app);
    ~CSceneCourseView() override;

    static CSceneBase* CreateScene(CApplication* app);

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return 101; }

private:
    void Start();
    void StartPath(s32 path);
    void StepEye();
    void StepRunner();

    cCourseRun* m_pRun;
    Engine::ITexture* m_pTarget;
    s32 m_nMap;
    s32 m_nPath;
    s32 m_nPoint;
    cTween3 m_Eye;
    cRailPos m_Runner;
    Engine::Math::Vector3D m_vRunner;
    bool m_bBuilt;
    bool m_bEnded;
};
