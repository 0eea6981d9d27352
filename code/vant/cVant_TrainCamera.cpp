// The view cameras the trains carry: eye and target from the camera bones the car pose keeps
// (cab, roof, front, centre, tail), from the rails ahead of the head car, or around a crashing
// car for the event camera.
#include <cmath>

#include "Core/Assert.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Train.h"

namespace {

const char kNoCamera[] = "カメラ処理がありません";
constexpr u32 kRailFlagFollowHeading = 0x8000;

// Head-car camera bones kept by the pose pass.
enum : s32 { kHeadC00 = 1, kHeadC01 = 2, kHeadC02 = 3, kHeadCenterCam = 4 };
enum : s32 { kTailCLast = 0, kTailLast = 1 };

}  // namespace

void cVant_Train::UpdateCamera(cCameraState* camera, cVant_Train*, cCameraState*, f32 blend) {
    using Engine::Math::Vector3D;
    cCarState* head = GetCar(0)->GetState();
    const Vector3D c00 = head->m_HeadMatrix[kHeadC00].GetTranslation();
    // How far ahead the cab views look: further the faster the head car runs.
    auto lookAhead = [&] {
        f32 d = head->GetScaledFactor() * 5.0f + 30.0f;
        d = d < 30.0f ? 30.0f : (d > 100.0f ? 100.0f : d);
        return GetCar(0)->GetPointAhead(d);
    };
    auto smoothHeight = [&](f32 y, f32 w) {
        const f32 top = y + 8.0f;
        m_CamTargetY = top - (top - m_CamTargetY) * w;
        return m_CamTargetY;
    };

    Vector3D eye;
    Vector3D target;
    switch (camera->m_nMode) {
        case 0:
        case 6: {
            const Vector3D ahead = lookAhead();
            eye = c00;
            target = Vector3D(ahead.x, smoothHeight(ahead.y, blend), ahead.z);
            break;
        }
        case 1:
            eye = head->m_HeadMatrix[kHeadC01].GetTranslation();
            target = lookAhead() + Vector3D(0.0f, 5.0f, 0.0f);
            m_CamTargetY = target.y;
            break;
        case 2:
            eye = head->m_HeadMatrix[kHeadC02].GetTranslation();
            target = GetCarPoint(0, 6);
            m_CamTargetY = target.y;
            break;
        case 3:
            eye = head->m_HeadMatrix[kHeadCenterCam].GetTranslation();
            if (camera->m_nSubMode == 3) {
                target = head->m_CameraDir;
            } else {
                VANT_ASSERT(camera->m_nSubMode == 1, kNoCamera);
                target = c00;
            }
            break;
        case 4: {
            cCarState* tail = GetCar(m_nCarCount - 1)->GetState();
            eye = tail->m_TailMatrix[kTailCLast].GetTranslation();
            target = tail->m_TailMatrix[kTailLast].GetTranslation();
            m_CamTargetY = target.y;
            break;
        }
        case 5:
            // The goal camera places its own eye; until it does, the eye stays where it is.
            eye = camera->m_Eye;
            smoothHeight(lookAhead().y, blend);
            target = c00;
            break;
        case 7:
            eye = GetCarPoint(0, m_OutsideCamPoint) + Vector3D(0.0f, 80.0f, -100.0f);
            target = c00;
            m_CamTargetY = target.y;
            break;
        case 12: {
            const s32 c = camera->m_nEventParam;
            VANT_ASSERT(c >= 0 && c < m_nCarCount, "エラー");
            cCarState* s = GetCar(c)->GetState();
            const Vector3D p = s->m_Track[0].m_Position;
            const f32 a = s->m_Track[0].m_Angles.y;
            eye = p + Vector3D(0.0f, 10.0f - s->m_Swing.GetValue(), 0.0f);
            if (RailFlags(s->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail) & kRailFlagFollowHeading) {
                eye.y += 20.0f;
                eye.x -= std::sin(a) * 15.0f;
                eye.z -= std::cos(a) * 15.0f;
                target = p + Vector3D(std::sin(a) * 40.0f, 0.0f, std::cos(a) * 40.0f);
            } else {
                eye.z -= 50.0f;
                target = p;
            }
            break;
        }
        case 13:
            VANT_ASSERT(camera->m_nSubMode == 1 || camera->m_nSubMode == 6, kNoCamera);
            eye = c00;
            target = c00;
            smoothHeight(lookAhead().y, 0.9f);
            break;
        default:
            VANT_ASSERT(false, kNoCamera);
            return;
    }
    camera->SetVectors(eye, target);
}
