#pragma once
// The car view: the six-car train on a sample course (VANT_COURSE_MAP, default 11), driven by
// the car driver and seen from beside its third car. The first frame waits until the course is
// built, so that the scene's frames are the same frames of the program in every run. It stands for 150 frames after the course
// is built; then it runs braking at 150 km/h through the course's sharpest curve, put back at the
// curve's end every 30 frames; at frame 300 two of its cars are knocked off the rails, it rolls
// on slowly and stops. The scene prints "CARS PLACED : <cars>" once the train stands, "CURVE :
// rail <n>" when it is first put on the curve, "SPARKS : <cars>" 20 frames into every lap and
// "DERAILED : <cars>" once the cars are off; it quits at frame 450.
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
