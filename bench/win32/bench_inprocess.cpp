// The figures measured inside this process on the real window and the real services:
// the scan (1, 8, 64 ports) against its bare registry-and-file loop, memory over
// 10,000 scans, and the INI rewrite against three file copies.
// Without the A/W macros that would rename the services' CopyFile and friends.
#include "platform/win32/windows_api.h"
// After <windows.h>: they need its types.
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_inprocess.h"
#include "bench_registry.h"
#include "bench_stats.h"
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
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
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
void BareScan(const std::wstring& exe, const std::wstring& ini) {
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
  return {counters.WorkingSetSize / 1024.0, privateBytes / 1024.0};
}

}  // namespace

void RunScanFigures(int samples) {
  const std::string folder = TempFolder();
  const std::string exe = folder + "\\ostrel.exe";
  const std::string ini = folder + "\\ostrel.ini";
  WriteBytes(exe, "MZ");
  WriteBytes(ini, "ser_port=COM1\r\n");
  const std::wstring wideExe = os::win32::Widen(exe), wideIni = os::win32::Widen(ini);

  SetPorts(1);
  RealWindow real;
  TfrmOstrelLoader& w = *real.w;
  w.edtExecutable.SetText(exe);
  w.edtINI.SetText(ini);

  constexpr int kBatch = 50;  // scans per sample: one scan is near the clock's grain
  for (int ports : {1, 8, 64}) {
    SetPorts(ports);
    for (int i = 0; i < kBatch; ++i) w.actEnumerateExecute(nullptr);  // warm caches
    if (w.cbbPorts.Items().size() != static_cast<size_t>(ports)) Note("!! the scan did not list every port");
    std::vector<double> program, floor;
    // Interleaved, so that a slow moment of the machine hits both alike.
    for (int s = 0; s < samples; ++s) {
      double t0 = NowMs();
      for (int i = 0; i < kBatch; ++i) w.actEnumerateExecute(nullptr);
      program.push_back((NowMs() - t0) * 1000.0 / kBatch);
      t0 = NowMs();
      for (int i = 0; i < kBatch; ++i) BareScan(wideExe, wideIni);
      floor.push_back((NowMs() - t0) * 1000.0 / kBatch);
    }
    Row("scan, " + std::to_string(ports) + " port" + (ports > 1 ? "s" : ""), Median(program), Median(floor),
        "us", "<= 1.2x floor", samples);
  }

  SetPorts(8);
  for (int i = 0; i < 1000; ++i) w.actEnumerateExecute(nullptr);
  const Memory before = MemoryNow();
  for (int i = 0; i < 10000; ++i) w.actEnumerateExecute(nullptr);
  const Memory after = MemoryNow();
  Row("working set before 10,000 scans", before.workingSetKb, 0, "KB", "-", 1);
  Row("working set after 10,000 scans", after.workingSetKb, before.workingSetKb, "KB", "no growth", 1);
  Row("private bytes before 10,000 scans", before.privateKb, 0, "KB", "-", 1);
  Row("private bytes after 10,000 scans", after.privateKb, before.privateKb, "KB", "no growth", 1);
  SetPorts(1);
}

void RunIniFigures(int samples) {
  const std::string folder = TempFolder();
  RealWindow real;
  TfrmOstrelLoader& w = *real.w;
  w.cbbPorts.SetItems({"COM3", "COM4"});

  struct Size {
    const char* name;
    size_t bytes;
    int runs;
  };
  // The large file takes seconds per run: fewer runs, still a median.
  const std::vector<Size> sizes = {{"10 KB", 10u << 10, samples},
                                   {"1 MB", 1u << 20, samples},
                                   {"100 MB", 100u << 20, std::max(3, samples / 10)}};
  double perMbSmall = 0;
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
    const std::wstring wideIni = os::win32::Widen(ini);
    const std::wstring copies[] = {wideIni + L".floor1", wideIni + L".floor2", wideIni + L".floor3"};

    std::vector<double> program, floor;
    bool allWritten = true;
    for (int s = 0; s < size.runs; ++s) {
      w.cbbPorts.SetItemIndex(s % 2 == 0 ? 1 : 0);
      double t0 = NowMs();
      const bool ok = Access::RewriteIniPortLine(w) == TfrmOstrelLoader::IniRewrite::kWritten;
      program.push_back(NowMs() - t0);
      allWritten = allWritten && ok && Access::IniModified(w);
      t0 = NowMs();
      for (const std::wstring& copy : copies) ::CopyFileW(wideIni.c_str(), copy.c_str(), FALSE);
      floor.push_back(NowMs() - t0);
    }
    if (!allWritten) Note("!! a rewrite did not write the file");
    // The parts of the rewrite that the floor does not have: the write to the new file
    // is flushed to disk before it replaces the INI file, so that a crash can never
    // leave a cut-off file; timed here with and without the flush.
    std::vector<double> written, flushed;
    for (int s = 0; s < size.runs; ++s) {
      for (bool flush : {false, true}) {
        const double t0 = NowMs();
        HANDLE file = ::CreateFileW(copies[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        if (flush) ::FlushFileBuffers(file);
        ::CloseHandle(file);
        (flush ? flushed : written).push_back(NowMs() - t0);
      }
    }
    char split[160];
    std::snprintf(split, sizeof split,
                  "  of which: writing the file %.2f ms, writing and flushing it %.2f ms", Median(written),
                  Median(flushed));
    const double median = Median(program);
    Row(std::string("INI rewrite, ") + size.name, median, Median(floor), "ms", "<= 1.5x floor", size.runs);
    Note(split);
    const double perMb = median / (static_cast<double>(size.bytes) / (1u << 20));
    if (size.bytes == (1u << 20)) perMbSmall = perMb;
    if (size.bytes == (100u << 20) && perMbSmall > 0) {
      char text[120];
      std::snprintf(text, sizeof text, "linearity: %.2f ms/MB at 1 MB, %.2f ms/MB at 100 MB (%.2fx)",
                    perMbSmall, perMb, perMb / perMbSmall);
      Note(text);
    }
    for (const std::wstring& copy : copies) ::DeleteFileW(copy.c_str());
    ::DeleteFileW((wideIni + L".bck").c_str());
  }
}

}  // namespace bench
