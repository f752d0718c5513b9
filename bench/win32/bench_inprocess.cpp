// The figures measured inside this process on the real window and the real services:
// the scan (1, 8, 64 ports) against its bare registry-and-file loop, memory over
// 10,000 scans, and the INI rewrite against its durable floor, with the split of its steps.
// Without the A/W macros that would rename the services' MessageBox and ShellExecute.
#include "platform/win32/windows_api.h"
// After <windows.h>: they need its types.
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_inprocess.h"
#include "bench_registry.h"
#include "bench_stats.h"
#include "execute/ini_lines.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "support/window_fixture.h"
#include "toolkit/win32/win32_application.h"

namespace bench {

namespace {

// The program's window, built as wWinMain builds it, without its message loop: the
// benchmark calls the handlers itself.
struct RealWindow {
  os::Win32Platform platform;
  tk::win32::Win32Application app;
  std::unique_ptr<TfrmOstrelLoader> w;
  RealWindow() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LINK_CLASS;
    ::InitCommonControlsEx(&controls);
    app.SetTitle("Ostrel USB Loader");
    w = std::make_unique<TfrmOstrelLoader>(app, platform);
    app.CreateForm(*w);
  }
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder() {
  wchar_t buf[MAX_PATH];
  const DWORD n = ::GetTempPathW(MAX_PATH, buf);
  std::string path = os::win32::Narrow(buf, n);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  path += "\\ostrel-bench";
  ::CreateDirectoryW(os::win32::Widen(path).c_str(), nullptr);
  return path;
}

// What one scan costs at the least: the key's registry calls, value by value, and
// the two file tests, with nothing around them.
void BareScan(const os::win32::WideString& exe, const os::win32::WideString& ini) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM\\", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    DWORD count = 0, longest = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                       nullptr, nullptr);
    wchar_t name[256];
    BYTE data[512];
    for (DWORD i = 0; i < count; ++i) {
      DWORD length = 256;
      ::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      DWORD type = 0, size = 0;
      ::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
      size = sizeof data;
      ::RegQueryValueExW(key, name, nullptr, &type, data, &size);
    }
    ::RegCloseKey(key);
  }
  ::GetFileAttributesW(exe.c_str());
  ::GetFileAttributesW(ini.c_str());
}

struct Memory {
  double workingSetKb;
  double privateKb;
};

Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
  // Wine leaves PrivateUsage at 0; the commit charge counts the same private pages.
  const SIZE_T privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
  return {static_cast<double>(counters.WorkingSetSize) / 1024.0, static_cast<double>(privateBytes) / 1024.0};
}

}  // namespace

void RunScanFigures(int samples) {
  const std::string folder = TempFolder();
  const std::string exe = folder + "\\ostrel.exe";
  const std::string ini = folder + "\\ostrel.ini";
  WriteBytes(exe, "MZ");
  WriteBytes(ini, "ser_port=COM1\r\n");
  const os::win32::WideString wideExe = os::win32::Widen(exe), wideIni = os::win32::Widen(ini);

  SetPorts(1);
  RealWindow real;
  TfrmOstrelLoader& w = *real.w;
  w.edtExecutable.SetText(exe);
  w.edtINI.SetText(ini);

  constexpr int kBatch = 50;  // scans per sample: one scan is near the clock's grain
  for (int ports : {1, 8, 64}) {
    SetPorts(ports);
    // The 2.5 s scan, which finds the list unchanged and looks at no device.
    for (int i = 0; i < kBatch; ++i) w.tmrAutoScanTimer(nullptr);  // warm caches
    if (w.cbbPorts.Items().size() != static_cast<size_t>(ports)) Note("!! the scan did not list every port");
    std::vector<double> program, floor;
    // Interleaved, so that a slow moment of the machine hits both alike.
    for (int s = 0; s < samples; ++s) {
      double t0 = NowMs();
      for (int i = 0; i < kBatch; ++i) w.tmrAutoScanTimer(nullptr);
      program.push_back((NowMs() - t0) * 1000.0 / kBatch);
      t0 = NowMs();
      for (int i = 0; i < kBatch; ++i) BareScan(wideExe, wideIni);
      floor.push_back((NowMs() - t0) * 1000.0 / kBatch);
    }
    Row("scan, " + std::to_string(ports) + " port" + (ports > 1 ? "s" : ""), Median(program), Median(floor),
        "us", "<= 1.2x floor", samples);
  }

  SetPorts(8);
  for (int i = 0; i < 1000; ++i) w.tmrAutoScanTimer(nullptr);
  const Memory before = MemoryNow();
  for (int i = 0; i < 10000; ++i) w.tmrAutoScanTimer(nullptr);
  const Memory after = MemoryNow();
  Row("working set before 10,000 scans", before.workingSetKb, 0, "KB", "-", 1);
  Row("working set after 10,000 scans", after.workingSetKb, before.workingSetKb, "KB", "no growth", 1);
  Row("private bytes before 10,000 scans", before.privateKb, 0, "KB", "-", 1);
  Row("private bytes after 10,000 scans", after.privateKb, before.privateKb, "KB", "no growth", 1);
  SetPorts(1);
}

namespace {

// One whole file written from memory, dated `time` when it is given; flushed to disk
// when `flush`.
void WriteWhole(const os::win32::WideString& path, const std::string& bytes, const FILETIME* time,
                bool flush) {
  const os::win32::FileHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  if (time) ::SetFileTime(file.Get(), nullptr, nullptr, time);
  if (flush) ::FlushFileBuffers(file.Get());
}

// The INI rewrite's floor, the least a durable rewrite does: the one read any rewrite
// must make (the program reads the file to find the port line), then from memory two
// copies (the backups, with the file's time) and a third flushed to disk and renamed
// over the file in one step.
void IniFloor(const os::win32::WideString& ini, const os::win32::WideString copies[3]) {
  std::string bytes;
  FILETIME time{};
  {
    const os::win32::FileHandle file(::CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.Get(), &size);
    ::GetFileTime(file.Get(), nullptr, nullptr, &time);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ::ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
  }
  WriteWhole(copies[0], bytes, &time, false);
  WriteWhole(copies[1], bytes, &time, false);
  WriteWhole(copies[2], bytes, nullptr, true);
  ::MoveFileExW(copies[2].c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The rewrite's steps as the program takes them (the services for the reads and
// writes, the same Win32 calls as the one-step replace), each timed on its own, so
// that the split shows where the time goes.
struct Step {
  const char* name;
  std::vector<double> ms;
};

void TimedRewrite(os::Win32Platform& platform, const std::string& ini, const std::string& configDir,
                  const std::string& port, std::vector<Step>& steps) {
  size_t at = 0;
  double t = NowMs();
  auto lap = [&] {
    const double now = NowMs();
    steps[at++].ms.push_back(now - t);
    t = now;
  };
  std::int64_t modified = 0;
  std::string original = platform.ReadFileDated(ini, modified);
  lap();
  platform.WriteFileDated(ini + ".bck", original, modified);
  lap();
  platform.FolderExists(configDir);
  lap();
  platform.WriteFileDated(configDir + "\\served.ini.bck", original, modified);
  lap();
  ini::PortLines found = ini::PortLines::kNone;
  const std::string text = ini::RewritePortText(std::move(original), "ser_port=COM", port, found);
  lap();
  // The one-step replace's calls: the probe, which also gives the access rules; the
  // new file's handle, which takes them and the attributes and renames itself (the
  // POSIX rename, which Wine refuses, then the classic one).
  const os::win32::WideString target = os::win32::Widen(ini);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  std::vector<BYTE> rules(512);
  DWORD size = 0;
  {
    const os::win32::FileHandle probe(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!::GetKernelObjectSecurity(probe.Get(), DACL_SECURITY_INFORMATION, rules.data(),
                                   static_cast<DWORD>(rules.size()), &size))
      rules.clear();
  }
  lap();
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(os::win32::Widen(os::ReplaceTempPattern(ini)).c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  lap();
  const os::win32::WideString temp =
      os::win32::Widen(os::ReplaceTempName(ini, static_cast<std::uint32_t>(t)));
  os::win32::FileHandle out(::CreateFileW(temp.c_str(), GENERIC_WRITE | WRITE_DAC | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  ::WriteFile(out.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  lap();
  ::FlushFileBuffers(out.Get());
  lap();
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (basic.FileAttributes != 0) ::SetFileInformationByHandle(out.Get(), FileBasicInfo, &basic, sizeof basic);
  if (!rules.empty()) ::SetKernelObjectSecurity(out.Get(), DACL_SECURITY_INFORMATION, rules.data());
  lap();
  struct {
    DWORD flags;
    HANDLE root;
    DWORD length;
    WCHAR name[MAX_PATH];
  } posix{0x3 /* replace, POSIX */, nullptr, static_cast<DWORD>(target.size() * sizeof(WCHAR)), {}};
  std::copy(target.begin(), target.end(), posix.name);
  // FileRenameInfoEx, which Debian's MinGW headers keep behind a newer version.
  if (!::SetFileInformationByHandle(out.Get(), static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), &posix,
                                    sizeof posix)) {
    out.Reset();
    ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  lap();
}

}  // namespace

void RunIniFigures(int samples) {
  const std::string folder = TempFolder();
  RealWindow real;
  TfrmOstrelLoader& w = *real.w;
  w.cbbPorts.SetItems({"COM3", "COM4"});
  const std::string configDir = folder + "\\config";
  ::CreateDirectoryW(os::win32::Widen(configDir).c_str(), nullptr);
  Access::ConfigDir(w) = configDir;

  struct Size {
    const char* name;
    size_t bytes;
    int runs;
  };
  // The large file takes seconds per run: fewer runs, still a median.
  const std::vector<Size> sizes = {{"10 KB", 10u << 10, samples},
                                   {"1 MB", 1u << 20, samples},
                                   {"100 MB", 100u << 20, std::max(3, samples / 4)}};
  double fixedProgram = 0, fixedFloor = 0;
  std::vector<std::array<double, 4>> perMb;  // whole, above 10 KB; program, floor
  for (const Size& size : sizes) {
    const std::string ini = folder + "\\served.ini";
    // Comment lines around one port line in the middle, as a served program's
    // settings look; every run switches the port, so every run writes the file.
    const std::string filler = "; a setting line of the served program, not the port\r\n";
    std::string text;
    text.reserve(size.bytes + 64);
    while (text.size() < size.bytes / 2) text += filler;
    text += "ser_port=COM3\r\n";
    while (text.size() < size.bytes) text += filler;
    WriteBytes(ini, text);
    w.edtINI.SetText(ini);
    const os::win32::WideString wideIni = os::win32::Widen(ini);
    const os::win32::WideString copies[] = {wideIni + L".floor1", wideIni + L".floor2", wideIni + L".floor3"};

    std::vector<Step> steps = {
        {"read", {}},    {"backup beside", {}}, {"folder test", {}},   {"backup in folder", {}},
        {"rewrite", {}}, {"probe", {}},         {"leftover scan", {}}, {"new file write", {}},
        {"flush", {}},   {"access rules", {}},  {"rename", {}}};
    std::vector<double> program, floor, split;
    bool allWritten = true;
    // Program, floor and split by turns, each taking each place in the order in turn:
    // every run leaves hundreds of MB for the system to write back at 100 MB, and
    // whichever comes next pays part of that; a fixed order would charge one of them.
    for (int s = 0; s < size.runs; ++s) {
      for (int turn = 0; turn < 3; ++turn) {
        const int which = (turn + s) % 3;
        const double t0 = NowMs();
        if (which == 0) {
          w.cbbPorts.SetItemIndex(s % 2 == 0 ? 1 : 0);
          const bool ok = Access::RewriteIniPortLine(w) == TfrmOstrelLoader::IniRewrite::kWritten;
          program.push_back(NowMs() - t0);
          allWritten = allWritten && ok;
        } else if (which == 1) {
          IniFloor(wideIni, copies);
          floor.push_back(NowMs() - t0);
        } else {
          // A port the program never sets, so that the program finds a port line to
          // change whichever of the two ran before it.
          TimedRewrite(real.platform, ini, configDir, "COM5", steps);
          split.push_back(NowMs() - t0);
        }
      }
    }
    if (!allWritten) Note("!! a rewrite did not write the file");
    const double median = Median(program);
    Row(std::string("INI rewrite, ") + size.name, median, Median(floor), "ms", "<= 1.3x floor", size.runs);
    // Median and mean of each step: a step that is slow only now and then (a flush
    // that waits for the file system's journal) shows in its mean.
    std::string line = "split (ms, median/mean):";
    for (const Step& step : steps) {
      char part[64];
      std::snprintf(part, sizeof part, " %s %.2f/%.2f;", step.name, Median(step.ms), Mean(step.ms));
      line += part;
    }
    char total[64];
    std::snprintf(total, sizeof total, " whole split %.2f/%.2f", Median(split), Mean(split));
    Note(line + total);
    // Cost per MB, whole and above the 10 KB figure (the fixed cost of a call: the
    // flushes and renames of the file system); the floor's beside it.
    const double mb = static_cast<double>(size.bytes) / (1u << 20);
    if (size.bytes == (10u << 10)) {
      fixedProgram = median;
      fixedFloor = Median(floor);
    }
    if (size.bytes >= (1u << 20)) {
      perMb.push_back({median / mb, (median - fixedProgram) / (mb - 10.0 / 1024), Median(floor) / mb,
                       (Median(floor) - fixedFloor) / (mb - 10.0 / 1024)});
    }
    if (perMb.size() == 2) {
      char note[220];
      std::snprintf(
          note, sizeof note,
          "cost per MB at 1 MB and 100 MB: whole %.2f and %.2f ms (%.2fx), above the 10 KB call %.2f "
          "and %.2f ms (%.2fx; goal within 1.3x); floor above its 10 KB %.2f and %.2f ms",
          perMb[0][0], perMb[1][0], perMb[1][0] / perMb[0][0], perMb[0][1], perMb[1][1],
          perMb[1][1] / perMb[0][1], perMb[0][3], perMb[1][3]);
      Note(note);
    }
    for (const os::win32::WideString& copy : copies) ::DeleteFileW(copy.c_str());
    ::DeleteFileW((wideIni + L".bck").c_str());
  }
}

}  // namespace bench
