#pragma once
// Lets a test see the game's fatal assertion instead of the program stopping:
//   ScopedFatalThrow fatal;
//   EXPECT_THROW(obj.Create(), FatalError);
#include <stdexcept>
#include <string>

#include "Core/Assert.h"

// What the assertion reported. message holds the game's cp932 bytes; what() is the same text.
class FatalError : public std::runtime_error {
public:
    FatalError(const char* message, int line, const char* file);

    const std::string& Message() const { return m_message; }
    int Line() const { return m_line; }
    const std::string& File() const { return m_file; }

private:
    std::string m_message;
    int m_line;
    std::string m_file;
};

// Installs a handler that throws FatalError for as long as it lives, then puts back the old one.
class ScopedFatalThrow {
public:
    ScopedFatalThrow();
    ~ScopedFatalThrow();
    ScopedFatalThrow(const ScopedFatalThrow&) = delete;
    ScopedFatalThrow& operator=(const ScopedFatalThrow&) = delete;

private:
    Assert::Handler m_previous;
};
