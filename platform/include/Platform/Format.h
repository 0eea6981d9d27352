#pragma once
// printf-style formatting into a Windows-sized buffer.

// Like Windows, never writes more than 1024 bytes (terminator included): longer output is cut.
// Returns the number of bytes stored without the terminator.
int wsprintfA(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

inline constexpr int kWsprintfLimit = 1024;
