#pragma once
// Linear-interpolating rate conversion from a sound's own rate to the mixer's, one voice at a time.
// The source position is kept in 32.32 fixed point so that timing is exact and repeatable:
// a sound of N frames at the output rate lasts exactly N output frames.
#include "Engine/Types.h"

namespace Engine::Audio {

class LinearResampler {
public:
    // Rounded up, so that a sound of N frames at any rate lasts ceil(N × out / in) output frames.
    void SetRates(s32 sourceRate, s32 outputRate) {
        m_nStep = ((u64(sourceRate) << 32) + u64(outputRate) - 1) / u64(outputRate);
    }
    // Starts again from the next frame the source gives.
    void Restart() {
        m_nFrac = 0;
        m_State = State::Unprimed;
    }
    bool IsDone() const { return m_State == State::Done; }

    // Adds up to `frames` stereo output frames to `acc`, scaled by the two gains. `pull(float[2])`
    // hands over the next source frame (left, right) and returns false at the end of the sound;
    // the voice is done once its last frame has been played.
    template <typename Pull>
    void Render(float* acc, s32 frames, float gainLeft, float gainRight, Pull&& pull) {
        if (m_State == State::Unprimed && !Prime(pull)) {
            return;
        }
        for (s32 i = 0; i < frames && m_State == State::Running; ++i) {
            const float t = float(m_nFrac) * (1.0f / 4294967296.0f);
            acc[2 * i] += (m_Cur[0] + (m_Next[0] - m_Cur[0]) * t) * gainLeft;
            acc[2 * i + 1] += (m_Cur[1] + (m_Next[1] - m_Cur[1]) * t) * gainRight;
            m_nFrac += m_nStep;
            while (m_nFrac >= kOne && m_State == State::Running) {
                m_nFrac -= kOne;
                Advance(pull);
            }
        }
    }

private:
    enum class State { Unprimed, Running, Done };
    static constexpr u64 kOne = u64(1) << 32;

    template <typename Pull>
    bool Prime(Pull& pull) {
        if (!pull(m_Cur)) {
            m_State = State::Done;
            return false;
        }
        m_bHasNext = pull(m_Next);
        if (!m_bHasNext) {
            m_Next[0] = m_Cur[0];
            m_Next[1] = m_Cur[1];
        }
        m_State = State::Running;
        return true;
    }

    template <typename Pull>
    void Advance(Pull& pull) {
        if (!m_bHasNext) {
            m_State = State::Done;
            return;
        }
        m_Cur[0] = m_Next[0];
        m_Cur[1] = m_Next[1];
        m_bHasNext = pull(m_Next);
        if (!m_bHasNext) {
            m_Next[0] = m_Cur[0];
            m_Next[1] = m_Cur[1];
        }
    }

    u64 m_nStep = u64(1) << 32;
    u64 m_nFrac = 0;
    State m_State = State::Unprimed;
    bool m_bHasNext = false;
    float m_Cur[2] = {0, 0};
    float m_Next[2] = {0, 0};
};

}  // namespace Engine::Audio
