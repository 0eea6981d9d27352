#pragma once
// A bar drawn as two gradients that meet at a split point sweeping from one end to the other
// and back (30 frames each way); the strongest colour sits at the split. The pad
// configuration panel uses two as the row cursors of the two players.
#include "Engine/Engine.h"
#include "Tween.h"

class cGradationBar {
public:
    cGradationBar(void* owner, s32 x, s32 y, s32 width, s32 height, u8 flag);
    ~cGradationBar() {}
    cGradationBar(const cGradationBar&) = delete;
    cGradationBar& operator=(const cGradationBar&) = delete;

    // Each value given replaces the field (truncated); then one frame of the sweep.
    void Update(const f32* x = nullptr, const f32* y = nullptr, const f32* width = nullptr,
                const f32* height = nullptr);
    // White unless a colour is given (its alpha is ignored); an alpha factor scales the faint
    // alpha 64 and the strong alpha 255.
    void Draw(const cArgbColor* color = nullptr, const f32* alpha = nullptr);

    f32 GetSweep() const { return m_Sweep.GetValue(); }

private:
    void* m_pOwner;
    s32 m_nX;
    s32 m_nY;
    s32 m_nWidth;
    s32 m_nHeight;
    u8 m_nFlag;
    cTween m_Sweep;
};
