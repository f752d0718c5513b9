// The benchmark's entry: runs the chosen groups of figures and prints one table.
// Usage: ostrel_bench [--quick] [scan] [ini] [startup] [phases] [reaction] [devices] (no group:
//        all of them), or ostrel_bench prepare-idle. The program and the empty window are
//        looked for beside this exe.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <set>
#include <string>

#include "bench_devices.h"
#include "bench_inprocess.h"
#include "bench_phases.h"
#include "bench_process.h"
#include "bench_registry.h"
#include "bench_stats.h"

namespace {

std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

}  // namespace

// MinGW's headers declare no wmain: declared here so it is not taken for a stray global.
int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
  std::set<std::wstring> groups;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--quick") {
      quick = true;
    } else {
      groups.insert(argv[i]);
    }
  }
  auto wanted = [&](const wchar_t* g) { return groups.empty() || groups.count(g) > 0; };
  const std::wstring program = Beside(L"OstrelUSBLoader.exe");
  const std::wstring empty = Beside(L"empty_window.exe");
  try {
    // Only on request: scripts/bench.sh measures the idle figure itself.
    if (groups.count(L"prepare-idle")) {
      bench::PrepareIdle();
      return 0;
    }
    bench::Header();
    if (wanted(L"scan")) bench::RunScanFigures(quick ? 9 : 31);
    if (wanted(L"ini")) bench::RunIniFigures(quick ? 5 : 21);
    if (wanted(L"startup"))
      bench::RunStartupFigures(program, Beside(L"window_by_hand.exe"), empty, quick ? 5 : 31);
    if (wanted(L"startup") || groups.count(L"phases"))
      bench::RunStartupPhaseFigures(program, empty, quick ? 5 : 21);
    if (wanted(L"reaction")) bench::RunReactionFigures(program, quick ? 5 : 21);
    if (wanted(L"devices")) {
      bench::RunDeviceFigures(quick ? 9 : 31);
      bench::RunLookFigures(quick ? 5 : 15);
    }
    bench::ClearPorts();
  } catch (const std::exception& error) {
    std::printf("benchmark failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
