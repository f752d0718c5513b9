// Starts the program (or the empty window) as a process, finds its window from here,
// and measures start-up, idle CPU time and the reaction to a port being added.
#include "bench_process.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "bench_stats.h"
#include "platform/win32/handle.h"

namespace bench {

namespace {

// A started program; ended through its close box, or killed when it does not go.
class Process {
 public:
  explicit Process(const std::wstring& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
      return;
    }
    process_.Reset(info.hProcess);
    os::win32::KernelHandle thread;
    thread.Reset(info.hThread);
    id_ = info.dwProcessId;
  }
  ~Process() {
    if (!process_.Get()) return;
    if (HWND window = TopWindow()) ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.Get(), 5000) != WAIT_OBJECT_0) ::TerminateProcess(process_.Get(), 9);
    ::WaitForSingleObject(process_.Get(), 5000);
  }
  bool Started() const { return process_.Get() != nullptr; }
  HANDLE Handle() const { return process_.Get(); }

  // The process's visible top-level window, or null.
  HWND TopWindow() const {
    struct Search {
      DWORD id;
      HWND found;
    } search{id_, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD owner = 0;
          ::GetWindowThreadProcessId(hwnd, &owner);
          if (owner != s->id || !::IsWindowVisible(hwnd) || ::GetWindow(hwnd, GW_OWNER)) return TRUE;
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

 private:
  os::win32::KernelHandle process_;
  DWORD id_ = 0;
};

// The round trip of one message: it comes back only once the window's thread has
// handled everything queued before it, so its return means "start-up is done".
bool RoundTrip(HWND window) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
}

// The port box: the drop-down list of the window whose first entry is a port or the
// no-ports placeholder (the other drop-down holds configuration names).
HWND PortBox(HWND window) {
  for (HWND child = nullptr; (child = ::FindWindowExW(window, child, L"ComboBox", nullptr)) != nullptr;) {
    wchar_t text[64] = L"";
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(child, CB_GETLBTEXTLEN, 0, 0, SMTO_NORMAL, 2000, &length) || length >= 64)
      continue;
    DWORD_PTR got = 0;
    ::SendMessageTimeoutW(child, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &got);
    if (std::wstring(text).rfind(L"COM", 0) == 0 || std::wstring(text).rfind(L"==", 0) == 0) return child;
  }
  return nullptr;
}

int Count(HWND box) {
  DWORD_PTR count = 0;
  if (!::SendMessageTimeoutW(box, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 2000, &count)) return -1;
  return static_cast<int>(count);
}

// Start to shown-and-idle, in ms; -1 when the window did not come within 30 s.
double TimeStartup(const std::wstring& exe) {
  const double t0 = NowMs();
  Process process(exe);
  if (!process.Started()) return -1;
  HWND window = nullptr;
  while (!(window = process.TopWindow())) {
    if (NowMs() - t0 > 30000) return -1;
    ::Sleep(1);
  }
  if (!RoundTrip(window)) return -1;
  return NowMs() - t0;
}

// Program files at the paths the window shows by default, so that the program
// starts quiet (no missing-file warning blinking) and the figures show its normal day.
void CreateDefaultServedFiles() {
  ::CreateDirectoryW(L"C:\\Program Files\\Velcor", nullptr);
  ::CreateDirectoryW(L"C:\\Program Files\\Velcor\\Ostrel", nullptr);
  for (const wchar_t* path :
       {L"C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe", L"C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini"}) {
    HANDLE file =
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD written = 0;
    ::WriteFile(file, "ser_port=COM1\r\n", 15, &written, nullptr);
    ::CloseHandle(file);
  }
}

}  // namespace

void RunStartupFigures(const std::wstring& programExe, const std::wstring& emptyExe, int samples) {
  CreateDefaultServedFiles();
  SetPorts(1);
  // One start of each first: the first start of a program under Wine loads its DLLs
  // from disk and would count the machine's file cache, not the program.
  TimeStartup(programExe);
  TimeStartup(emptyExe);
  std::vector<double> program, floor;
  for (int s = 0; s < samples; ++s) {
    const double p = TimeStartup(programExe);
    const double f = TimeStartup(emptyExe);
    if (p > 0) program.push_back(p);
    if (f > 0) floor.push_back(f);
  }
  if (program.size() != static_cast<size_t>(samples)) Note("!! some starts of the program timed out");
  Row("start-up to shown, first scans done", Median(program), Median(floor), "ms", "<= 1.3x floor",
      static_cast<int>(program.size()));
}

void PrepareIdle() {
  CreateDefaultServedFiles();
  SetPorts(1);
}

void RunReactionFigures(const std::wstring& programExe, int samples) {
  CreateDefaultServedFiles();
  SetPorts(1);
  Process program(programExe);
  const double t0 = NowMs();
  HWND window = nullptr;
  while (!(window = program.TopWindow()) && NowMs() - t0 < 30000) ::Sleep(10);
  if (!window || !RoundTrip(window)) {
    Note("!! the program's window did not appear");
    return;
  }
  HWND box = PortBox(window);
  if (!box) {
    Note("!! the port box was not found");
    return;
  }
  std::vector<double> plugged, pulled, floor;
  int missed = 0;
  for (int s = 0; s < samples; ++s) {
    // Varying pauses, so the changes fall at every phase of the 2.5 s timer.
    ::Sleep(150 + static_cast<DWORD>((s * 373) % 900));
    double start = NowMs();
    AddPort(L"\\Device\\BenchPlugged", L"COM9");
    while (Count(box) != 2 && NowMs() - start < 5000) ::Sleep(1);
    const double in = NowMs() - start;
    ::Sleep(150 + static_cast<DWORD>((s * 211) % 900));
    start = NowMs();
    RemovePort(L"\\Device\\BenchPlugged");
    while (Count(box) != 1 && NowMs() - start < 5000) ::Sleep(1);
    const double out = NowMs() - start;
    if (in >= 5000 || out >= 5000) ++missed;
    plugged.push_back(in);
    pulled.push_back(out);
    // What measuring itself costs: a key write and one look at the box.
    start = NowMs();
    AddPort(L"\\Device\\BenchFloor", L"COM9");
    RemovePort(L"\\Device\\BenchFloor");
    Count(box);
    floor.push_back(NowMs() - start);
    // The floor's own change is picked up too; let it pass before the next sample.
    while (Count(box) != 1 && NowMs() - start < 5000) ::Sleep(1);
  }
  const double floorMs = Median(floor);
  Row("reaction: converter plugged in", Median(plugged), floorMs, "ms", "< 100 ms", samples);
  Row("reaction: converter pulled out", Median(pulled), floorMs, "ms", "< 100 ms", samples);
  char text[120];
  std::vector<double> all = plugged;
  all.insert(all.end(), pulled.begin(), pulled.end());
  std::sort(all.begin(), all.end());
  std::snprintf(text, sizeof text, "reaction worst of %d changes: %.1f ms; changes never seen: %d",
                static_cast<int>(all.size()), all.empty() ? 0.0 : all.back(), missed);
  Note(text);
}

}  // namespace bench
