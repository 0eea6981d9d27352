/*
 * Converts caption and text once, writes them to standard error, then offers them to the hook. The
 * log comes first, so the message is out even if the hook blocks or crashes.
 */
#include "Platform/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "Platform/TextCodec.h"

namespace {

// Atomic, so the hook can be swapped while another thread shows a box. MessageBoxA loads it once
// and calls that copy, so a hook may still run just after its removal.
std::atomic<Platform::MessageBoxHook> g_hook{nullptr};

// Windows texts end their lines with CR LF; the terminal wants LF alone.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

void WriteToStandardError(const std::string& caption, const std::string& text) {
    std::string line = "[" + caption + "] " + WithoutCarriageReturns(text);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const std::string captionUtf8 = Platform::Cp932ToUtf8(caption ? caption : "");
    const std::string textUtf8 = Platform::Cp932ToUtf8(text ? text : "");
    WriteToStandardError(captionUtf8, textUtf8);
    if (const auto hook = g_hook.load()) {
        const int pressed = hook(owner, captionUtf8.c_str(), textUtf8.c_str(), type);
        if (pressed > 0) return pressed;
    }
    return IDOK;
}

namespace Platform {

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    return g_hook.exchange(hook);
}

}  // namespace Platform
