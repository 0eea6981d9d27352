#pragma once
// Splits each timed iteration of a benchmark into its parts: Start at the iteration's start,
// Lap(part) after each part adds the time since the last mark to that part, and Report gives a
// counter of milliseconds per iteration for each part.
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <cstddef>

// Seconds on the monotonic clock (<chrono> does not build with the game's cp932 literals).
inline double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <std::size_t N>
class cLapTimer {
public:
    explicit cLapTimer(const std::array<const char*, N>& names) : m_Names(names) {}

    void Start() { m_Last = MonotonicSeconds(); }
    void Lap(std::size_t part) {
        const double now = MonotonicSeconds();
        m_Seconds[part] += now - m_Last;
        m_Last = now;
    }
    void Report(benchmark::State& state) const {
        const double iterations = double(state.iterations());
        for (std::size_t p = 0; p < N; ++p) {
            state.counters[m_Names[p]] = iterations > 0 ? m_Seconds[p] * 1000.0 / iterations : 0.0;
        }
    }

private:
    std::array<const char*, N> m_Names;
    std::array<double, N> m_Seconds{};
    double m_Last = 0.0;
};
