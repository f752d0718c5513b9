// The figures the benchmark measures inside its own process, on the real window.
#pragma once

namespace bench {

void RunScanFigures(int samples);
void RunIniFigures(int samples);

}  // namespace bench
