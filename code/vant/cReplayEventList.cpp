/*
 * Wraps a vector of replay events so that running out of memory comes back as false instead of an
 * exception, and counts stay within s32.
 */
#include "vant/cReplayEventList.h"

#include <new>
#include <stdexcept>

bool cReplayEventList::Reserve(s32 capacity) {
    // Cast to size_t, -1 would become an enormous request.
    if (capacity < 0) {
        return false;
    }
    try {
        m_Events.reserve(std::size_t(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool cReplayEventList::Add(const cReplayEvent& event) {
    if (GetCount() == kMaxCount) {
        return false;
    }
    try {
        m_Events.push_back(event);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

s32 cReplayEventList::GetCapacity() const {
    return m_Events.capacity() < std::size_t(kMaxCount) ? s32(m_Events.capacity()) : kMaxCount;
}

void cReplayEventList::Release() {
    // Swapping hands the storage to the local, which frees it on return; clear() alone would keep
    // the capacity.
    std::vector<cReplayEvent> none;
    m_Events.swap(none);
}

cReplayEvent* cReplayEventList::GetAt(s32 i) {
    return i >= 0 && i < GetCount() ? &m_Events[std::size_t(i)] : nullptr;
}

const cReplayEvent* cReplayEventList::GetAt(s32 i) const {
    return i >= 0 && i < GetCount() ? &m_Events[std::size_t(i)] : nullptr;
}
