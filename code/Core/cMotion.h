#pragma once
// Member records of an anime object: a position with velocity and fall, and a tinted colour
// of four tweened channels.
#include "Engine/Math.h"
#include "Engine/ValueTypes.h"
#include "Tween.h"

class cMotion {
public:
    void Reset() {
        m_Position = {};
        m_Velocity = {};
        m_fFall = 0.0f;
    }
    void AddVelocity(const Engine::Math::Vector3D& v) { m_Velocity += v; }
    void SetVelocityX(f32 v) { m_Velocity.x = v; }
    void SetVelocityY(f32 v) { m_Velocity.y = v; }
    void SetVelocityZ(f32 v) { m_Velocity.z = v; }
    void SetFall(f32 fall) { m_fFall = fall; }
    // The position moves by the velocity; a fall grows by a sixtieth of itself per frame and
    // lowers y.
    void Update(f32 step) {
        m_Position += m_Velocity * step;
        if (m_fFall != 0.0f) {
            m_fFall = m_fFall + m_fFall / 60.0f * step;
            m_Position.y -= m_fFall;
        }
    }
    Engine::Math::Vector3D GetPosition() const { return m_Position; }
    void SetPosition(f32 x, f32 y, f32 z) { m_Position = {x, y, z}; }
    void SetPositionVector(const Engine::Math::Vector3D& p) { m_Position = p; }

    Engine::Math::Vector3D m_Position;
    Engine::Math::Vector3D m_Velocity;
    f32 m_fFall = 0.0f;
};

class cColorTween {
public:
    // Opaque white.
    void Reset() {
        for (cTween& c : m_Channel) c.Set(0, 255.0f, 255.0f, 0.0f);
    }
    void Update(f32 step) {
        for (cTween& c : m_Channel) c.Update(step);
    }
    void SetRed(s32 type, f32 from, f32 to, f32 duration) { m_Channel[0].Set(type, from, to, duration); }
    void SetGreen(s32 type, f32 from, f32 to, f32 duration) { m_Channel[1].Set(type, from, to, duration); }
    void SetBlue(s32 type, f32 from, f32 to, f32 duration) { m_Channel[2].Set(type, from, to, duration); }
    void SetAlpha(s32 type, f32 from, f32 to, f32 duration) { m_Channel[3].Set(type, from, to, duration); }
    cArgbColor GetColor() const {
        return cArgbColor(u8(s32(m_Channel[0].GetValue())), u8(s32(m_Channel[1].GetValue())),
                          u8(s32(m_Channel[2].GetValue())), u8(s32(m_Channel[3].GetValue())));
    }
    Engine::Math::Vector4D GetColorF() const {
        return {m_Channel[0].GetValue() / 255.0f, m_Channel[1].GetValue() / 255.0f, m_Channel[2].GetValue() / 255.0f,
                m_Channel[3].GetValue() / 255.0f};
    }

    cTween m_Channel[4];  // red, green, blue, alpha on 0 .. 255
};
