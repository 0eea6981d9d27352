#pragma once
// The camera state of one view: where the view camera is and what it looks at. The view
// cameras write it each race frame; anime objects read its eye.
#include "Engine/Math.h"

class cCameraState {
public:
    Engine::Math::Vector3D m_Eye;
    Engine::Math::Vector3D m_LookAt;

    const Engine::Math::Vector3D& GetEye() const { return m_Eye; }
};
