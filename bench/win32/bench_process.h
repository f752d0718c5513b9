// The figures that need the program as its own process: start-up against an empty
// window, the setting for the idle figure, and the reaction to a converter being plugged in.
#pragma once

#include <string>

namespace bench {

void RunStartupFigures(const std::wstring& programExe, const std::wstring& byHandExe,
                       const std::wstring& emptyExe, int samples);
// The serial-port key with one port and the served program's files where the window
// looks by default, for the idle figure that scripts/bench.sh takes from Linux:
// Wine's GetProcessTimes reports no CPU time for another process.
void PrepareIdle();
void RunReactionFigures(const std::wstring& programExe, int samples);

}  // namespace bench
