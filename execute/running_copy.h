// Ostrel already running: which of the running processes of the served executable's
// name is that executable, and what Execute asks while one runs.
#pragma once

#include <string>
#include <vector>

namespace execute {

// Execute's question while a copy runs (the strip's line is the scan's:
// ports::kRunningLine).
inline constexpr char kRunningQuestion[] = "Ostrel is already running. Start another copy of it anyway?";

// The first of `imagePaths` (the full paths of running processes' executables) that is
// `exePath`: the same path, letter case ignored; -1 for none, and for no `exePath`. A
// process of the same file name in another folder is another program.
int RunningCopyIndex(const std::string& exePath, const std::vector<std::string>& imagePaths);

}  // namespace execute
