#pragma once
// A small animated 3D marker: four textured triangles ("arms") around a pulsing centre, each
// in an engine primitive buffer. No operation gives the arms actors, so drawing sets the
// texture and shows nothing; nothing in the game places a marker.
#include "Engine/Engine.h"

// The marker's geometry: four arms, each a triangle pointing at the centre.
class cMarker3DBody {
public:
    enum : s32 { kArmCount = 4 };
    enum : u8 { kArmOutward = 0x01, kArmFlat = 0x02 };

    struct Arm {
        Engine::IPrimitiveBuffer* m_pBuffer;
        Engine::ISceneActor* m_pActor;
        Engine::Math::Vector3D m_vPos[3];
        cArgbColor m_Color[3];
        Engine::Math::Vector2D m_vTex[3];
    };

    cMarker3DBody();
    ~cMarker3DBody();
    cMarker3DBody(const cMarker3DBody&) = delete;
    cMarker3DBody& operator=(const cMarker3DBody&) = delete;

    // Makes a primitive buffer for each arm that has none.
    void Init(Engine::IRenderer* renderer);
    // Animates by the frame counter and refills every arm's buffer.
    void Update(u32 frame);
    void Draw();
    void Release();

    void SetPosition(const Engine::Math::Vector3D& pos) { m_vPosition = pos; }
    void SetTexRect(f32 x, f32 y, f32 w, f32 h) { m_TexRect.Set(x, y, w, h); }
    const Arm& GetArm(s32 i) const { return m_Arm[i]; }

private:
    void PlaceArm(s32 i, s32 turn);

    Arm m_Arm[kArmCount];
    Rect2D<f32> m_TexRect;
    Engine::Math::Vector2D m_vPivot;
    Engine::Math::Vector3D m_vPosition;
    f32 m_fPulse;
    f32 m_fTurn;
    f32 m_fArmAngle[kArmCount];
    f32 m_fArmScale[kArmCount];
    u8 m_nArmMode[kArmCount];
};

class cMarker3D {
public:
    explicit cMarker3D(void* owner);
    ~cMarker3D();
    cMarker3D(const cMarker3D&) = delete;
    cMarker3D& operator=(const cMarker3D&) = delete;

    // Builds the body (once), keeps the texture (borrowed) and runs one update.
    void Create(Engine::ITexture* texture, u8 flag);
    void SetPosition(f32 x, f32 y, f32 z);
    void SetTexRect(f32 x, f32 y, f32 w, f32 h);
    void Update();
    void Draw();
    void Release();

    cMarker3DBody* GetBody() { return m_pBody; }

private:
    void* m_pOwner;
    cMarker3DBody* m_pBody;
    Engine::ITexture* m_pTexture;
    Engine::Math::Vector3D m_vPosition;
};
