/*
 * Formats through vsnprintf, cutting the output to kWsprintfLimit bytes with the terminator.
 */
#include "Platform/Format.h"

#include <cstdarg>
#include <cstdio>

int wsprintfA(char* buffer, const char* format, ...) {
    if (buffer == nullptr) return 0;
    if (format == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kWsprintfLimit, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // When the text was cut, vsnprintf returns the uncut length, so the stored length is returned
    // instead.
    return written < kWsprintfLimit ? written : kWsprintfLimit - 1;
}
