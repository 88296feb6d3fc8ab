// Counts how often the process opens one file: open, openat and fopen are replaced for the whole
// test binary (link open_log.cpp into it and export its symbols, so that plug-ins loaded later
// bind to them too), and each call on the watched path is counted before the real one runs.
#pragma once

#include <string>

namespace axo::test {

// Starts counting the opens of exactly `path` (as the caller passes it), from 0.
void WatchOpens(const std::string& path);
// The opens counted since WatchOpens; counting stops.
int TakeOpens();

}  // namespace axo::test
