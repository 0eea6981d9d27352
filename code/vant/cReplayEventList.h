#pragma once
// The events of a race replay: each a train's input masks from the moment it changed, stamped
// with the replay clock, in recorded order. The list grows as a race goes on, so a long race
// never runs out of room; only running out of memory stops it from taking an event.
#include <vector>

#include "Engine/Types.h"
#include "vant/InputRecord.h"

struct cReplayEvent {
    f32 m_fTime;           // replay clock; -1.0 in a fresh slot
    s8 m_nTrain;           // -1 in a fresh slot
    cInputRecord m_Masks;  // pushed, held, released; zero in a fresh slot

    static cReplayEvent Fresh() { return cReplayEvent{-1.0f, -1, {0, 0, 0}}; }
    void Clear() { *this = Fresh(); }
};

class cReplayEventList {
public:
    static constexpr s32 kMaxCount = 0x7FFFFFFF;  // the file counts events in a signed 32-bit field

    // Room for `capacity` events before the list first grows. False when it cannot be had.
    bool Reserve(s32 capacity);
    // Appends the event, growing the list when it is full. False (list unchanged) only when
    // the memory for it cannot be had or the count is at its limit.
    bool Add(const cReplayEvent& event);
    // No events; the memory stays for the next race.
    void Clear() { m_Events.clear(); }
    // Keeps the first `count` events (nothing changes for a count at or above the number held).
    void Truncate(s32 count) {
        if (count >= 0 && count < GetCount()) m_Events.resize(std::size_t(count));
    }
    // No events and no memory.
    void Release();
    void Swap(cReplayEventList& other) { m_Events.swap(other.m_Events); }

    s32 GetCount() const { return s32(m_Events.size()); }
    s32 GetCapacity() const;
    // Event i; null outside 0..count-1.
    cReplayEvent* GetAt(s32 i);
    const cReplayEvent* GetAt(s32 i) const;

private:
    std::vector<cReplayEvent> m_Events;
};
