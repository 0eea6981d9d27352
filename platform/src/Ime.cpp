/*
 * Answers the Windows input method calls from one in-process ImeState, which other code reaches
 * through GetImeState. Queries copy the state out in the byte layouts that Windows callers expect,
 * while the set and notify calls change it. Calls that take a context compare it with the single
 * token handed out by ImmGetContext and fail on anything else. Nothing here locks, so the state
 * must not be used from two threads at once.
 */
#include "Platform/Ime.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace Platform {

// Built on the first call and shared by all callers, so a change made through the reference shows
// in the next query.
ImeState& GetImeState() {
    static ImeState state;
    return state;
}

}  // namespace Platform

namespace {

// Every window shares one context; its address is only a token.
char g_contextToken;

HIMC TheContext() {
    return &g_contextToken;
}

bool IsContext(HIMC context) {
    return context == TheContext();
}

Platform::ImeState& State() {
    return Platform::GetImeState();
}

// Copies the values as raw bytes in host order, so T must be trivially copyable.
template <typename T>
std::vector<std::byte> BytesOf(const std::vector<T>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<std::byte> BytesOf(const std::string& text) {
    std::vector<std::byte> bytes(text.size());
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// One attribute per byte of text, not per character: a four-byte composition without attributes of
// its own gives four ATTR_INPUT bytes.
std::vector<BYTE> CompositionAttributes(const Platform::ImeState& state) {
    if (!state.attributes.empty()) return state.attributes;
    return std::vector<BYTE>(state.composition.size(), ATTR_INPUT);
}

// Clauses are byte offsets with the end included, so an undivided six-byte composition gives {0,
// 6}. An empty one gives no offsets at all.
std::vector<DWORD> CompositionClauses(const Platform::ImeState& state) {
    if (!state.clauses.empty()) return state.clauses;
    if (state.composition.empty()) return {};
    return {0, static_cast<DWORD>(state.composition.size())};
}

bool CompositionBytes(DWORD index, std::vector<std::byte>& bytes) {
    const auto& state = State();
    switch (index) {
    case GCS_COMPSTR: bytes = BytesOf(state.composition); return true;
    case GCS_COMPATTR: bytes = BytesOf(CompositionAttributes(state)); return true;
    case GCS_COMPCLAUSE: bytes = BytesOf(CompositionClauses(state)); return true;
    case GCS_RESULTSTR: bytes = BytesOf(state.result); return true;
    default: return false;
    }
}

// Lays the candidates out as imm32 does: header, offsets, then the terminated strings.
std::vector<std::byte> CandidateListBytes(const Platform::ImeState& state) {
    const auto count = static_cast<DWORD>(state.candidates.size());
    // The strings start right after the offset table. With "ab" and "c", the 24 bytes of fixed
    // fields and two offsets make 32, the strings lie at 32 and 35, and the whole list takes 37
    // bytes.
    const std::size_t header = offsetof(CANDIDATELIST, dwOffset) + count * sizeof(DWORD);
    std::size_t size = header;
    for (const auto& candidate : state.candidates) size += candidate.size() + 1;

    std::vector<std::byte> bytes(size);
    // A page size of 0 puts all candidates on one page. The page start is the selection rounded
    // down to a whole page: selection 7 with pages of 5 starts at 5.
    const DWORD pageSize = state.candidatePageSize ? state.candidatePageSize : count;
    const DWORD selection = state.candidateSelection < count ? state.candidateSelection : 0;
    const DWORD fields[6] = {static_cast<DWORD>(size), IME_CAND_READ, count, selection,
                             pageSize ? selection - selection % pageSize : 0, pageSize};
    std::memcpy(bytes.data(), fields, sizeof fields);

    std::size_t at = header;
    for (DWORD i = 0; i < count; ++i) {
        const auto offset = static_cast<DWORD>(at);
        std::memcpy(bytes.data() + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof offset);
        const auto& candidate = state.candidates[i];
        std::memcpy(bytes.data() + at, candidate.c_str(), candidate.size() + 1);
        at += candidate.size() + 1;
    }
    return bytes;
}

// Completing copies the text to the result before clearing it; cancelling leaves the earlier
// result as it was. Clauses and attributes are cleared too, because they hold offsets and bytes
// that belong to the old text.
void ApplyCompositionAction(DWORD index) {
    auto& state = State();
    if (index == CPS_CANCEL) {
        state.composition.clear();
        state.clauses.clear();
        state.attributes.clear();
    } else if (index == CPS_COMPLETE) {
        state.result = state.composition;
        state.composition.clear();
        state.clauses.clear();
        state.attributes.clear();
    }
}

}  // namespace

HKL GetKeyboardLayout(DWORD) {
    return reinterpret_cast<HKL>(kJapaneseKeyboardLayout);
}

HIMC ImmGetContext(HWND window) {
    return window != nullptr ? TheContext() : nullptr;
}

// Nothing is counted or freed, so a release only checks its arguments.
BOOL ImmReleaseContext(HWND window, HIMC context) {
    return window != nullptr && IsContext(context) ? TRUE : FALSE;
}

BOOL ImmIsIME(HKL) {
    return State().available ? TRUE : FALSE;
}

BOOL ImmConfigureIMEA(HKL, HWND, DWORD, LPVOID) {
    return FALSE;
}

BOOL ImmGetOpenStatus(HIMC context) {
    return IsContext(context) && State().open ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    if (!IsContext(context)) return FALSE;
    State().open = open != FALSE;
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence) {
    if (!IsContext(context)) return FALSE;
    if (conversion != nullptr) *conversion = State().conversion;
    if (sentence != nullptr) *sentence = State().sentence;
    return TRUE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
    if (!IsContext(context)) return FALSE;
    State().conversion = conversion;
    State().sentence = sentence;
    return TRUE;
}

// The return value is a byte count, also for attributes and clauses, and no terminator is written
// after the text.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD size) {
    std::vector<std::byte> bytes;
    if (!IsContext(context) || !CompositionBytes(index, bytes)) return IMM_ERROR_GENERAL;
    const auto needed = static_cast<LONG>(bytes.size());
    // A size of 0 asks for the length, even with a null buffer.
    if (size == 0) return needed;
    if (buffer == nullptr || size < bytes.size()) return IMM_ERROR_GENERAL;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return needed;
}

DWORD ImmGetCandidateListA(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD size) {
    const auto& state = State();
    // Only list 0 exists.
    if (!IsContext(context) || index != 0 || state.candidates.empty()) return 0;
    const std::vector<std::byte> bytes = CandidateListBytes(state);
    if (list == nullptr || size == 0) return static_cast<DWORD>(bytes.size());
    if (size < bytes.size()) return 0;
    std::memcpy(list, bytes.data(), bytes.size());
    return static_cast<DWORD>(bytes.size());
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
    if (!IsContext(context)) return FALSE;
    auto& state = State();
    // Recorded before it is acted on, so actions that change nothing here are kept as well. An
    // out-of-range candidate is ignored, yet the call still returns TRUE.
    state.notifications.push_back({action, index, value});
    if (action == NI_COMPOSITIONSTR) {
        ApplyCompositionAction(index);
    } else if (action == NI_CLOSECANDIDATE) {
        state.candidates.clear();
        state.candidateSelection = 0;
    } else if (action == NI_SELECTCANDIDATESTR && value < state.candidates.size()) {
        state.candidateSelection = value;
    }
    return TRUE;
}
