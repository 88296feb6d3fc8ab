// Where the library's SQLite failures go. The program prints nothing; a test may listen.
#pragma once

#include <functional>
#include <string>

namespace axo::library {

// printf-style; formats only while a listener is set.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The listener gets every formatted text; null removes it. Set it while no other thread traces.
void SetDebugTraceListener(std::function<void(const std::string&)> listener);

}  // namespace axo::library
