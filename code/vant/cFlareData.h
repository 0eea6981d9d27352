#pragma once
// One screen-space lens flare of a head light or a tail lamp: two sprites over the light's
// projected point, sized by the distance and faded when the light turns away from the camera
// or nears the far end of its reach.
#include "Engine/Engine.h"

class cFlareData {
public:
    cFlareData() : m_pFirstTex(nullptr), m_pSecondTex(nullptr), m_Range(100.0f), m_Size(32.0f) {
        m_Color[0] = m_Color[1] = m_Color[2] = 255;
        m_Color[3] = 128;
    }

    void SetTextures(Engine::ITexture* first, Engine::ITexture* second) {
        m_pFirstTex = first;
        m_pSecondTex = second;
    }
    // Size, reference distance and the packed ARGB tint.
    void SetShape(f32 size, f32 range, u32 argb);
    // The flare of a light at `light` facing along `lightAngles` (radians), seen from `eye`
    // with the camera's angles; only the yaws take part.
    void Draw(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& cameraAngles,
              const Engine::Math::Vector3D& light, const Engine::Math::Vector3D& lightAngles,
              Engine::IRenderer* renderer, Engine::IWorldScene* scene) const;

    Engine::ITexture* m_pFirstTex;
    Engine::ITexture* m_pSecondTex;
    f32 m_Range;
    f32 m_Size;
    u8 m_Color[4];  // red, green, blue, alpha
};
