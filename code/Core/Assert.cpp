/*
 * Ends the program when a check fails and adds the name of the game file being read, if there is
 * one. Fail and FailFile build the message in stack buffers and pass it to Stop, which runs the
 * handler, shows the box, writes the source line and exits. Open cReadingFile scopes form a chain
 * per thread, linked through m_pOuter with t_pReading at the innermost, so they must close in the
 * reverse order of opening.
 */
#include "Core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "Platform/MessageBox.h"

namespace Assert {
namespace {

std::atomic<Handler> g_handler{nullptr};
std::atomic<bool> g_stopping{false};
thread_local const cReadingFile* t_pReading = nullptr;

constexpr int kExitStatus = 3;
constexpr int kPathSize = 2 * 260 + 2;
// The 3 is the length of " : ", so 1024 + 3 + 522 = 1549 bytes hold 1024 bytes of text, a full
// path and the terminator; snprintf cuts what is longer.
constexpr int kMessageSize = 1024 + 3 + kPathSize;

[[noreturn]] void Exit() {
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers and may leave streams unflushed, hence the two
    // flushes before it.
    std::_Exit(kExitStatus);
}

// "<folder>/<file>", or the file alone when there is no folder.
void FormatPath(char (&out)[kPathSize], const char* folder, const char* file) {
    const bool hasFolder = folder && folder[0] != '\0';
    std::snprintf(out, sizeof out, "%s%s%s", hasFolder ? folder : "", hasFolder ? "/" : "", file ? file : "");
}

[[noreturn]] void Stop(const char* message, int line, const char* file) {
    if (const Handler handler = g_handler.load()) handler(message, line, file);

    // A failure inside the box (or on a second thread at the same moment) stops at once.
    if (g_stopping.exchange(true)) Exit();
    MessageBoxA(nullptr, message, "ERROR", MB_ICONSTOP);
    std::fprintf(stderr, "ASSERT : %4d, %s\n", line, file ? file : "");
    Exit();
}

}  // namespace

void Fail(const char* message, int line, const char* file) {
    const cReadingFile* reading = t_pReading;
    if (!reading) Stop(message, line, file);
    char readFile[kPathSize / 2];
    reading->FormatFile(readFile, int(sizeof readFile));
    char path[kPathSize];
    FormatPath(path, reading->GetFolder(), readFile);
    char named[kMessageSize];
    std::snprintf(named, sizeof named, "%s : %s", message ? message : "", path);
    Stop(named, line, file);
}

void FailFile(const char* folder, const char* file, int line, const char* source) {
    char path[kPathSize];
    FormatPath(path, folder, file);
    char message[kMessageSize];
    std::snprintf(message, sizeof message, "%s : %s", kReadError, path);
    Stop(message, line, source);
}

Handler SetHandler(Handler handler) {
    return g_handler.exchange(handler);
}

// m_pOuter takes the old t_pReading in the initializer list, before the body replaces it.
cReadingFile::cReadingFile(const char* folder, const char* file)
    : m_pOuter(t_pReading), m_pFolder(folder), m_pFile(file) {
    t_pReading = this;
}

cReadingFile::cReadingFile(const char* folder, const char* fileFormat, int number)
    : m_pOuter(t_pReading), m_pFolder(folder), m_pFile(fileFormat), m_bNumbered(true), m_nNumber(number) {
    t_pReading = this;
}

cReadingFile::~cReadingFile() { t_pReading = m_pOuter; }

void cReadingFile::FormatFile(char* out, int size) const {
    const char* file = m_pFile ? m_pFile : "";
    if (m_bNumbered) {
        std::snprintf(out, size_t(size), file, m_nNumber);
    } else {
        // Passed as an argument, not as the format, so a percent sign in a plain name is copied as
        // it stands.
        std::snprintf(out, size_t(size), "%s", file);
    }
}

}  // namespace Assert
