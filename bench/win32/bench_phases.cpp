// Where start-up goes, phase by phase, for the program and for the empty window: the
// way from process start to the entry point and the loading of the DLLs the program
// imports (each measured in a new process of the empty window), then the program's
// own start-up order run here on the real window and the real services, timed at the
// service calls that begin each of its steps: the window description, window and
// control creation, the configuration folder, the first scan, the device lookup, the
// version and the settings load, and showing the window up to its first paint.
// Without the A/W macros that would rename the services' MessageBox and ShellExecute.
#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_phases.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "toolkit/win32/win32_application.h"

namespace bench {

namespace {

// The real services, with the moment each call began and ended: the start-up order's
// steps are told apart by the first call each of them makes.
class TimedPlatform : public os::Platform {
 public:
  struct Call {
    const char* name;
    double start;
    double end;
  };
  explicit TimedPlatform(os::Platform& real) : real_(real) {}
  const std::vector<Call>& Calls() const { return calls_; }

  os::ShellResult ShellOpen(const std::string& target, os::ShellPrompts prompts) override {
    return Timed("ShellOpen", [&] { return real_.ShellOpen(target, prompts); });
  }
  os::ShellResult ShellExecute(const std::string& file, const std::string& parameters) override {
    return Timed("ShellExecute", [&] { return real_.ShellExecute(file, parameters); });
  }
  bool LocalAppDataFolder(std::string& path) override {
    return Timed("LocalAppDataFolder", [&] { return real_.LocalAppDataFolder(path); });
  }
  bool GetEnv(const std::string& name, std::string& value) override {
    return Timed("GetEnv", [&] { return real_.GetEnv(name, value); });
  }
  bool OwnFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release,
                      std::uint16_t& build) override {
    return Timed("OwnFileVersion", [&] { return real_.OwnFileVersion(major, minor, release, build); });
  }
  bool FileExists(const std::string& path) override {
    return Timed("FileExists", [&] { return real_.FileExists(path); });
  }
  bool FolderExists(const std::string& path) override {
    return Timed("FolderExists", [&] { return real_.FolderExists(path); });
  }
  void CreateFolder(const std::string& path) override {
    Timed("CreateFolder", [&] {
      real_.CreateFolder(path);
      return 0;
    });
  }
  bool RenameFolder(const std::string& oldPath, const std::string& newPath) override {
    return Timed("RenameFolder", [&] { return real_.RenameFolder(oldPath, newPath); });
  }
  std::string ReadFile(const std::string& path) override {
    return Timed("ReadFile", [&] { return real_.ReadFile(path); });
  }
  void WriteFile(const std::string& path, const std::string& bytes) override {
    Timed("WriteFile", [&] {
      real_.WriteFile(path, bytes);
      return 0;
    });
  }
  void ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                             const std::string& bytes) override {
    Timed("ReplaceFileAtomically", [&] {
      real_.ReplaceFileAtomically(path, tempPath, bytes);
      return 0;
    });
  }
  bool ReplaceFileInOneStep(const std::string& path, const std::string& bytes) override {
    return Timed("ReplaceFileInOneStep", [&] { return real_.ReplaceFileInOneStep(path, bytes); });
  }
  void OverwriteFileInPlace(const std::string& path, const std::string& bytes) override {
    Timed("OverwriteFileInPlace", [&] {
      real_.OverwriteFileInPlace(path, bytes);
      return 0;
    });
  }
  std::string ReadFileDated(const std::string& path, std::int64_t& modified) override {
    return Timed("ReadFileDated", [&] { return real_.ReadFileDated(path, modified); });
  }
  void WriteFileDated(const std::string& path, const std::string& bytes, std::int64_t modified) override {
    Timed("WriteFileDated", [&] {
      real_.WriteFileDated(path, bytes, modified);
      return 0;
    });
  }
  std::unique_ptr<os::RegistryKey> OpenLocalMachineKey(const std::string& subKey) override {
    return Timed("OpenLocalMachineKey", [&] { return real_.OpenLocalMachineKey(subKey); });
  }
  bool ListPortDevices(std::vector<os::PortDevice>& devices) override {
    return Timed("ListPortDevices", [&] { return real_.ListPortDevices(devices); });
  }
  bool ListUsbDevices(std::vector<os::UsbDevice>& devices,
                      os::FunctionRef<bool(const os::UsbDevice&)> named) override {
    return Timed("ListUsbDevices", [&] { return real_.ListUsbDevices(devices, named); });
  }
  std::unique_ptr<os::Process> FindProcess(const std::string& imagePath) override {
    return Timed("FindProcess", [&] { return real_.FindProcess(imagePath); });
  }
  bool OpenDeviceProperties(const std::string& instanceId) override {
    return real_.OpenDeviceProperties(instanceId);
  }
  bool CopyToClipboard(const std::string& text) override { return real_.CopyToClipboard(text); }
  std::string AnsiToUtf8(const std::string& bytes) override {
    return Timed("AnsiToUtf8", [&] { return real_.AnsiToUtf8(bytes); });
  }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    return Timed("MessageBox", [&] { return real_.MessageBox(text, caption, flags); });
  }
  os::LocalTime Now() override {
    return Timed("Now", [&] { return real_.Now(); });
  }
  void PauseForHeldFile(unsigned ms) override {
    Timed("PauseForHeldFile", [&] {
      real_.PauseForHeldFile(ms);
      return 0;
    });
  }
  void EndHeldFileWait() override {
    Timed("EndHeldFileWait", [&] {
      real_.EndHeldFileWait();
      return 0;
    });
  }

 private:
  template <typename F>
  auto Timed(const char* name, F call) -> decltype(call()) {
    const double start = NowMs();
    auto result = call();
    calls_.push_back({name, start, NowMs()});
    return result;
  }

  os::Platform& real_;
  std::vector<Call> calls_;
};

// The phases, in the order the user's start goes through them.
enum Phase {
  kEntry,         // CreateProcess to the entry point (and out again), a new process
  kDlls,          // loading the DLLs the program imports beyond the empty window's
  kEntryWork,     // wWinMain's own set-up: common controls, COM, the two back-ends
  kDescription,   // the window object: every control with its properties
  kCreation,      // the form's window and one window per control
  kConfigFolder,  // start-up step 1
  kScan,          // the first scan, less its device lookup
  kDeviceLookup,  // the SetupAPI listing of the first scan
  kSettings,      // the version and the settings load, to the end of creation
  kShowAndPaint,  // shown, activated (its scan), painted: the queue drained
  kPhaseCount
};

const char* const kPhaseNames[kPhaseCount] = {"process start to entry point",
                                              "DLL loading",
                                              "entry: common controls",
                                              "window description",
                                              "window and control creation",
                                              "configuration folder",
                                              "first scan",
                                              "device lookup",
                                              "version, settings load",
                                              "shown, activated, painted"};

using Sample = std::vector<double>;  // ms per phase

double FirstCall(const TimedPlatform& platform, const char* name, double from, double otherwise) {
  for (const TimedPlatform::Call& c : platform.Calls()) {
    if (c.start >= from && std::string(c.name) == name) return c.start;
  }
  return otherwise;
}

// The windows made while the form is created, each with when it was begun: the time
// to the next one is what that window cost, its peer's work after it included.
struct Created {
  double at;
  std::string className;
};
std::vector<Created>* g_created = nullptr;

LRESULT CALLBACK NoteCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_created) {
    wchar_t name[80] = L"";
    const int n = ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 80);
    std::string text = os::win32::Narrow(name, static_cast<size_t>(std::max(n, 0)));
    // Versioned classes of the common controls read "6.0...!Button".
    text = text.substr(text.find('!') + 1);
    g_created->push_back({NowMs(), text});
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

using PerClass = std::map<std::string, double>;  // ms per window class, one start

// One start of the program's window here, phase by phase. The DLLs are loaded already
// and the window classes registered after the first sample, as in every start but a
// machine's very first.
Sample TimeProgramHere(PerClass* perClass = nullptr) {
  Sample s(kPhaseCount, 0.0);
  const double t0 = NowMs();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LINK_CLASS;
  ::InitCommonControlsEx(&controls);
  {
    os::Win32Platform real;
    TimedPlatform platform(real);
    tk::win32::Win32Application app;
    app.SetTitle("Ostrel USB Loader");
    const double t1 = NowMs();
    auto window = std::make_unique<TfrmOstrelLoader>(app, platform);
    std::vector<Created> created;
    g_created = &created;
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, NoteCreation, nullptr, ::GetCurrentThreadId());
    const double t2 = NowMs();
    app.CreateForm(*window);
    const double t3 = NowMs();
    if (hook) ::UnhookWindowsHookEx(hook);
    g_created = nullptr;
    window->Show();
    app.ProcessMessages();
    ::UpdateWindow(app.WindowOf(*window));
    app.ProcessMessages();
    const double t4 = NowMs();

    const double folder = FirstCall(platform, "LocalAppDataFolder", t2, t3);
    const double scan = FirstCall(platform, "OpenLocalMachineKey", folder, t3);
    const double version = FirstCall(platform, "OwnFileVersion", scan, t3);
    double lookup = 0;
    for (const TimedPlatform::Call& c : platform.Calls()) {
      if (c.start >= scan && c.end <= version && std::string(c.name) == "ListPortDevices")
        lookup += c.end - c.start;
    }
    if (perClass) {
      for (size_t k = 0; k < created.size(); ++k) {
        const double next = k + 1 < created.size() ? created[k + 1].at : folder;
        if (created[k].at < folder) (*perClass)[created[k].className] += std::max(0.0, next - created[k].at);
      }
      if (!created.empty()) (*perClass)["(before the first window)"] += created.front().at - t2;
    }
    s[kEntryWork] = t1 - t0;
    s[kDescription] = t2 - t1;
    s[kCreation] = folder - t2;
    s[kConfigFolder] = scan - folder;
    s[kScan] = version - scan - lookup;
    s[kDeviceLookup] = lookup;
    s[kSettings] = t3 - version;
    s[kShowAndPaint] = t4 - t3;
    window->Hide();
    app.ProcessMessages();
  }
  return s;
}

LRESULT CALLBACK EmptyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// One start of the empty window's, here: what it does is window creation and the
// first paint, nothing else.
Sample TimeEmptyHere() {
  Sample s(kPhaseCount, 0.0);
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = EmptyWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BenchEmptyWindow";
    return ::RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) return s;
  const double t0 = NowMs();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, 525, 535};
  ::AdjustWindowRect(&frame, style, FALSE);
  HWND window = ::CreateWindowExW(0, L"BenchEmptyWindow", L"Empty window", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
  const double t1 = NowMs();
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  const double t2 = NowMs();
  ::DestroyWindow(window);
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  s[kCreation] = t1 - t0;
  s[kShowAndPaint] = t2 - t1;
  return s;
}

// The DLLs an exe imports, by name, from its import directory.
std::vector<std::wstring> ImportsOf(const std::wstring& exe) {
  std::ifstream in(os::win32::Narrow(exe.data(), exe.size()), std::ios::binary);  // ASCII paths here
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> names;
  auto at = [&](size_t offset, size_t size) {
    return offset + size <= file.size() ? file.data() + offset : nullptr;
  };
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS64 nt{};
  if (!at(0, sizeof dos)) return names;
  std::memcpy(&dos, file.data(), sizeof dos);
  const auto ntAt = static_cast<size_t>(dos.e_lfanew);
  if (!at(ntAt, sizeof nt)) return names;
  std::memcpy(&nt, file.data() + ntAt, sizeof nt);
  const size_t sections =
      ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
  auto offsetOf = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section{};
      const char* p = at(sections + i * sizeof section, sizeof section);
      if (!p) break;
      std::memcpy(&section, p, sizeof section);
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
        return rva - section.VirtualAddress + section.PointerToRawData;
    }
    return file.size();
  };
  size_t entry = offsetOf(nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
  for (IMAGE_IMPORT_DESCRIPTOR import{}; at(entry, sizeof import); entry += sizeof import) {
    std::memcpy(&import, file.data() + entry, sizeof import);
    if (import.Name == 0) break;
    const size_t name = offsetOf(import.Name);
    if (name >= file.size()) break;
    const std::string ascii(file.data() + name, strnlen(file.data() + name, file.size() - name));
    names.emplace_back(ascii.begin(), ascii.end());
  }
  return names;
}

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// A new process of the empty window that loads `dlls` at its entry and exits: the
// time from CreateProcess to its end, and the time its loads took (from its report).
struct NewProcess {
  double wallMs = -1;
  std::vector<double> dllMs;  // per DLL, in the order asked
  double DllTotal() const {
    double sum = 0;
    for (double ms : dllMs) sum += ms;
    return sum;
  }
};

NewProcess TimeNewProcess(const std::wstring& emptyExe, const std::vector<std::wstring>& dlls,
                          const std::wstring& report) {
  NewProcess result;
  ::DeleteFileW(report.c_str());
  std::wstring commandLine = L"\"" + emptyExe + L"\" --load-dlls \"" + report + L"\"";
  for (const std::wstring& dll : dlls) commandLine += L" " + dll;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const double t0 = NowMs();
  if (!::CreateProcessW(emptyExe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return result;
  os::win32::KernelHandle process, thread;
  process.Reset(info.hProcess);
  thread.Reset(info.hThread);
  if (::WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0) return result;
  result.wallMs = NowMs() - t0;
  std::ifstream in(os::win32::Narrow(report.data(), report.size()));
  double ms = 0;
  while (in >> ms) result.dllMs.push_back(ms);
  return result;
}

double Quartile(std::vector<double> v, int q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) * static_cast<size_t>(q) / 4];
}

}  // namespace

void RunStartupPhaseFigures(const std::wstring& programExe, const std::wstring& emptyExe, int samples) {
  PrepareIdle();  // one port, the served program's files in place: the normal day
  // What the program imports beyond the empty window, in the program's order.
  std::vector<std::wstring> extra;
  const std::vector<std::wstring> floorImports = ImportsOf(emptyExe);
  for (const std::wstring& dll : ImportsOf(programExe)) {
    const bool shared = std::any_of(floorImports.begin(), floorImports.end(),
                                    [&](const std::wstring& f) { return Lower(f) == Lower(dll); });
    if (!shared) extra.push_back(dll);
  }
  wchar_t temp[MAX_PATH];
  const DWORD n = ::GetTempPathW(MAX_PATH, temp);
  const std::wstring report = std::wstring(temp, n) + L"ostrel-bench-dlls.txt";

  // A first round of each, untimed: the first start loads from disk.
  TimeProgramHere();
  TimeEmptyHere();
  TimeNewProcess(emptyExe, extra, report);
  std::vector<Sample> program, floor;
  std::vector<std::vector<double>> perDll(extra.size());
  std::map<std::string, std::vector<double>> creation;  // per window class, ms per start
  for (int i = 0; i < samples; ++i) {
    // By turns first, so that neither always runs on a machine the other has warmed.
    Sample p, f;
    PerClass classes;
    if (i % 2 == 0) {
      p = TimeProgramHere(&classes);
      f = TimeEmptyHere();
    } else {
      f = TimeEmptyHere();
      p = TimeProgramHere(&classes);
    }
    for (const auto& c : classes) creation[c.first].push_back(c.second);
    const NewProcess bare = TimeNewProcess(emptyExe, {}, report);
    const NewProcess loading = TimeNewProcess(emptyExe, extra, report);
    p[kEntry] = f[kEntry] = bare.wallMs;
    p[kDlls] = loading.DllTotal();
    for (size_t d = 0; d < perDll.size() && d < loading.dllMs.size(); ++d)
      perDll[d].push_back(loading.dllMs[d]);
    program.push_back(p);
    floor.push_back(f);
  }
  std::string dllList;
  for (size_t d = 0; d < extra.size(); ++d) {
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.2f;", Median(perDll[d]));
    dllList += " " + os::win32::Narrow(extra[d].data(), extra[d].size()) + ms;
  }
  double programSum = 0, floorSum = 0;
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    std::vector<double> p, f;
    for (const Sample& s : program) p.push_back(s[static_cast<size_t>(phase)]);
    for (const Sample& s : floor) f.push_back(s[static_cast<size_t>(phase)]);
    programSum += Median(p);
    floorSum += Median(f);
    Row(std::string("phase: ") + kPhaseNames[phase], Median(p), Median(f), "ms", "-", samples);
    char spread[160];
    std::snprintf(spread, sizeof spread, "spread (quartiles, ms): program %.3f-%.3f, floor %.3f-%.3f",
                  Quartile(p, 1), Quartile(p, 3), Quartile(f, 1), Quartile(f, 3));
    Note(spread);
  }
  Row("phases added up", programSum, floorSum, "ms", "-", samples);
  Note("DLL loading, each in the program's order (median ms):" + dllList);
  std::string classList;
  for (const auto& c : creation) {
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.2f;", Median(c.second));
    classList += " " + c.first + ms;
  }
  Note("window and control creation by window class (median ms per start, all windows of the class):" +
       classList);
  Note(
      "entry point and DLLs: new processes of the empty window (the same for both, the DLLs loaded at its "
      "entry); "
      "the rest: the start-up order run in the benchmark's own process, DLLs loaded, window classes "
      "registered");
  ::DeleteFileW(report.c_str());
}

}  // namespace bench
