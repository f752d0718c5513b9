// Where start-up goes: its phases, for the program and for the empty window.
#pragma once

#include <string>

namespace bench {

void RunStartupPhaseFigures(const std::wstring& programExe, const std::wstring& emptyExe, int samples);

}  // namespace bench
