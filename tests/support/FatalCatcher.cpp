/*
 * Swaps the installed Assert handler for one that throws, so nested guards must end in reverse
 * order.
 */
#include "support/FatalCatcher.h"

namespace {

[[noreturn]] void ThrowFatal(const char* message, int line, const char* file) {
    throw FatalError(message, line, file);
}

}  // namespace

// A null message or file becomes an empty string.
FatalError::FatalError(const char* message, int line, const char* file)
    : std::runtime_error(message ? message : ""),
      m_message(message ? message : ""),
      m_line(line),
      m_file(file ? file : "") {}

ScopedFatalThrow::ScopedFatalThrow() : m_previous(Assert::SetHandler(ThrowFatal)) {}

ScopedFatalThrow::~ScopedFatalThrow() {
    Assert::SetHandler(m_previous);
}
