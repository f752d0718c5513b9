// The figures that need the program as its own process: start-up against an empty
// window, idle CPU time, and the reaction to a converter being plugged in.
#pragma once

#include <string>

namespace bench {

void RunStartupFigures(const std::wstring& programExe, const std::wstring& emptyExe, int samples);
void RunIdleFigures(const std::wstring& programExe, const std::wstring& emptyExe, int seconds);
void RunReactionFigures(const std::wstring& programExe, int samples);

}  // namespace bench
