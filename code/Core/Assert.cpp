#include "Core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Platform/MessageBox.h"

namespace Assert {
namespace {

std::atomic<Handler> g_handler{nullptr};
std::atomic<bool> g_stopping{false};

constexpr int kExitStatus = 3;

[[noreturn]] void Stop() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kExitStatus);
}

}  // namespace

void Fail(const char* message, int line, const char* file) {
    if (const Handler handler = g_handler.load()) handler(message, line, file);

    // A failure inside the box (or on a second thread at the same moment) stops at once.
    if (g_stopping.exchange(true)) Stop();
    MessageBoxA(nullptr, message, "ERROR", MB_ICONSTOP);
    std::fprintf(stderr, "ASSERT : %4d, %s\n", line, file ? file : "");
    Stop();
}

void FailFile(const char* folder, const char* file, int line, const char* source) {
    char message[2 * 260 + 64];
    const bool hasFolder = folder && folder[0] != '\0';
    std::snprintf(message, sizeof message, "ファイルが読み込めませんでした : %s%s%s", hasFolder ? folder : "",
                  hasFolder ? "/" : "", file ? file : "");
    Fail(message, line, source);
}

Handler SetHandler(Handler handler) {
    return g_handler.exchange(handler);
}

}  // namespace Assert
