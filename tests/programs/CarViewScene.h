#pragma once
// The car view: the six-car train on a sample course (VANT_COURSE_MAP, default 11), driven by
// the car driver and seen from beside its third car. It stands for 60 frames after the course
// is built; then it is put on the course's sharpest banked curve and runs through it at 150
// km/h; from frame 200 two of its cars are knocked off the rails and it rolls on slowly. The
// scene prints "CARS PLACED : <cars>" once the train stands, "CURVE : rail <n>" when it is put
// on the curve, "SPARKS : <cars>" at every 20th frame of the curve run and "DERAILED : <cars>"
// once the cars are off; it quits at frame 320.
#include "CarRun.h"
#include "CourseRun.h"
#include "Scene/SceneBase.h"
#include "vant/cVant_Train.h"

class CSceneCarView : public CSceneBase {
public:
    explicit CSceneCarView(CApplication* app);
    ~CSceneCarView() override;

    static CSceneBase* CreateScene(CApplication* app);

    s32 Update() override;
    void Draw() override;
    void Draw2() override;
    void Draw3() override;
    s32 GetSceneId() override { return 102; }

private:
    void Start();
    void BuildTrain();
    void StepTrain();
    void Frame();
    s32 CountCars(u32 flags);

    cCourseRun* m_pRun;
    cVant_Train* m_pTrain;
    Engine::ITexture* m_pTarget;
    cSoundLog m_Sounds;
    s32 m_nMap;
    s32 m_nFrame;
    bool m_bBuilt;
};
