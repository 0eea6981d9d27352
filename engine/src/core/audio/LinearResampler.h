#pragma once
// Linear-interpolating rate conversion from a sound's own rate to the mixer's, one voice at a time.
// The source position is kept in 32.32 fixed point so that timing is exact and repeatable:
// a sound of N frames at the output rate lasts exactly N output frames.
//
// A voice that nobody hears can move on with Skip instead of Render: it takes the same source
// frames at the same output frames without reading their values. The values of the (at most two)
// latest frames it holds are then missing until FillMissing hands them over, which the owner does
// before the next Render; a voice resumed so sounds exactly as if it had been rendered all along.
#include <algorithm>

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
        m_nMissing = 0;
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

    // Moves on as Render would over `frames` output frames, adding nothing. `skip(n)` moves the
    // source on by up to n frames without reading them and returns how many it moved (fewer at
    // the end of the sound).
    template <typename SkipFn>
    void Skip(s32 frames, SkipFn&& skip) {
        if (m_State == State::Unprimed) {
            const s64 got = skip(s64(2));
            if (got == 0) {
                m_State = State::Done;
                return;
            }
            m_bHasNext = got == 2;
            m_nMissing = s32(got);
            m_State = State::Running;
        }
        if (m_State != State::Running || frames <= 0) {
            return;
        }
        // Render adds the step once per output frame and takes a source frame per whole unit.
        const u64 total = m_nFrac + u64(frames) * m_nStep;
        const s64 advances = s64(total >> 32);
        m_nFrac = total & (kOne - 1);
        if (advances == 0) {
            return;
        }
        if (!m_bHasNext) {
            m_State = State::Done;
            return;
        }
        // As in Advance, the next frame becomes the current one. A value at hand stays in use (one
        // frame taken, or the end found at once); FillMissing replaces it otherwise.
        Assign(m_Cur, m_Next);
        // Every advance but one that finds the end takes a frame from the source.
        const s64 got = skip(advances);
        if (got == advances) {
            m_nMissing = s32(std::min<s64>(2, m_nMissing + got));
            return;
        }
        // The advance after the last frame keeps the last frame alone; one more ends the voice.
        m_bHasNext = false;
        m_nMissing = s32(std::min<s64>(1, m_nMissing + got));
        if (advances >= got + 2) {
            m_State = State::Done;
        }
    }

    // How many of the latest source frames the voice holds without their values (0, 1 or 2).
    s32 MissingFrames() const { return m_State == State::Running ? m_nMissing : 0; }
    // Hands over the values of the missing frames: latest[0] the frame before the latest source
    // frame (read only when two are missing), latest[1] the latest.
    void FillMissing(const float latest[2][2]) {
        if (MissingFrames() == 0) {
            return;
        }
        if (!m_bHasNext) {
            Assign(m_Cur, latest[1]);
            Assign(m_Next, latest[1]);
        } else {
            if (m_nMissing == 2) {
                Assign(m_Cur, latest[0]);
            }
            Assign(m_Next, latest[1]);
        }
        m_nMissing = 0;
    }

private:
    enum class State { Unprimed, Running, Done };

    static void Assign(float to[2], const float from[2]) {
        to[0] = from[0];
        to[1] = from[1];
    }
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
    s32 m_nMissing = 0;
    float m_Cur[2] = {0, 0};
    float m_Next[2] = {0, 0};
};

}  // namespace Engine::Audio
