// Starts the program (or the empty window) as a process, finds its window from here,
// and measures start-up (wall clock and CPU time), the setting for the idle figure and
// the reaction to a port being added.
#include "bench_process.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "bench_stats.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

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

// A whole small file of the Unix side (Wine shows it as drive Z:), such as /proc/N/stat.
std::string ReadUnixFile(const std::wstring& path) {
  os::win32::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char block[4096];
  DWORD got = 0;
  while (::ReadFile(file.Get(), block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  return bytes;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The Linux process of a program started from here: the one whose command line names
// the exe and its folder (the benchmark's own run folder, so no other job's copy of
// the program matches). Pids grow, so the search starts near the last one found.
long UnixPidOf(const std::wstring& exe) {
  static long lastFound = 0;
  const size_t cut = exe.find_last_of(L"\\/");
  const std::string name = LowerAscii(os::win32::Narrow(exe.data() + cut + 1, exe.size() - cut - 1));
  const size_t folderCut = exe.find_last_of(L"\\/", cut - 1) + 1;
  const std::string folder = LowerAscii(os::win32::Narrow(exe.data() + folderCut, cut - folderCut));
  for (int pass = 0; pass < 2; ++pass) {
    WIN32_FIND_DATAW entry;
    os::win32::FindHandle find(::FindFirstFileW(L"Z:\\proc\\*", &entry));
    if (!find) return 0;
    do {
      const long pid = std::wcstol(entry.cFileName, nullptr, 10);
      if (pid <= 0 || (pass == 0 && pid < lastFound)) continue;
      const std::string commandLine =
          LowerAscii(ReadUnixFile(L"Z:\\proc\\" + std::wstring(entry.cFileName) + L"\\cmdline"));
      if (commandLine.find(name) != std::string::npos && commandLine.find(folder) != std::string::npos) {
        lastFound = pid;
        return pid;
      }
    } while (::FindNextFileW(find.Get(), &entry));
  }
  return 0;
}

// User plus kernel time of a Linux process so far, in ms (fields 14 and 15 of
// /proc/N/stat, in ticks of 10 ms); -1 when it cannot be read.
double CpuMs(long pid) {
  const std::string stat = ReadUnixFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat");
  const size_t name = stat.rfind(')');  // the name field may hold blanks
  if (name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name + 2));
  std::string field;
  long long user = 0, kernel = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoll(field);
    if (i == 15) kernel = std::stoll(field);
  }
  return static_cast<double>(user + kernel) * 10.0;
}

struct Startup {
  double wallMs = -1;  // start to shown-and-idle; -1 when the window did not come in 30 s
  double cpuMs = -1;   // the process's CPU time by then; -1 when it could not be read
};

Startup TimeStartup(const std::wstring& exe) {
  Startup result;
  const double t0 = NowMs();
  Process process(exe);
  if (!process.Started()) return result;
  HWND window = nullptr;
  while (!(window = process.TopWindow())) {
    if (NowMs() - t0 > 30000) return result;
    ::Sleep(1);
  }
  if (!RoundTrip(window)) return result;
  result.wallMs = NowMs() - t0;
  // Read once it is idle: the start-up is all the CPU time it has.
  if (const long pid = UnixPidOf(exe)) result.cpuMs = CpuMs(pid);
  return result;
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

void RunStartupFigures(const std::wstring& programExe, const std::wstring& byHandExe,
                       const std::wstring& emptyExe, int samples) {
  CreateDefaultServedFiles();
  SetPorts(1);
  // One start of each first: the first start of a program under Wine loads its DLLs
  // from disk and would count the machine's file cache, not the program.
  const std::wstring exes[] = {programExe, byHandExe, emptyExe};
  for (const std::wstring& exe : exes) TimeStartup(exe);
  std::vector<double> wall[3], cpu[3];
  // Rounds of the three, each round in another order (the six orders in turn), so that
  // none always starts on a machine another has just warmed or loaded.
  int order[3] = {0, 1, 2};
  for (int s = 0; s < samples; ++s) {
    for (int which : order) {
      const Startup started = TimeStartup(exes[which]);
      if (started.wallMs > 0) wall[which].push_back(started.wallMs);
      if (started.cpuMs >= 0) cpu[which].push_back(started.cpuMs);
    }
    std::next_permutation(std::begin(order), std::end(order));
  }
  if (wall[0].size() != static_cast<size_t>(samples)) Note("!! some starts of the program timed out");
  if (wall[1].size() != static_cast<size_t>(samples)) Note("!! some starts of the window by hand timed out");
  Row("start-up to shown, first scans done", Median(wall[0]), Median(wall[1]), "ms", "<= 1.10x by hand",
      static_cast<int>(wall[0].size()));
  Row("start-up CPU time (user + kernel)", Median(cpu[0]), Median(cpu[1]), "ms", "<= 1.10x by hand",
      static_cast<int>(cpu[0].size()));
  Row("  the same, against the empty window", Median(wall[0]), Median(wall[2]), "ms", "reference",
      static_cast<int>(wall[2].size()));
  Row("  its CPU time", Median(cpu[0]), Median(cpu[2]), "ms", "reference", static_cast<int>(cpu[2].size()));
  char text[200];
  std::snprintf(
      text, sizeof text,
      "the window by hand %.1f ms (CPU %.0f), the empty window %.1f ms (CPU %.0f); start-up CPU from "
      "/proc of the Linux process, 10 ms ticks; the wineserver's work is not in it",
      Median(wall[1]), Median(cpu[1]), Median(wall[2]), Median(cpu[2]));
  Note(text);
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
