// What the journey tests share: the served program's folder with the recording stand-in
// as its executable, the loader's settings naming it, and waits on the main window.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "ostrel_version.h"
#include "support/testkit.h"

namespace journey {

namespace fs = std::filesystem;
using namespace e2e;

inline const char kNoPortsWarning[] = "No serial ports detected!!!";
// One automatic scan period (2500 ms) and a margin for a loaded machine; less than two
// periods, so a change that needed a second scan fails.
constexpr int kOneScanMs = 2500 + 2000;

// The serial ports the registry lists, in this order and no other: Wine lists values by
// name, so the devices are named \Device\Serial0, \Device\Serial1, ... and the port
// numbers need not be sorted.
inline void ListOnlyPorts(const std::vector<std::string>& portNames) {
  ClearSerialPorts();
  for (size_t i = 0; i < portNames.size(); ++i)
    AddSerialPort("\\Device\\Serial" + std::to_string(i), portNames[i]);
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The test's helper programs are built beside the program under test.
inline std::string Helper(const std::string& name) {
  return (fs::path(WindowsPath(GetOptions().app)).parent_path() / name).string();
}

// The served program as the technician installed it: the stand-in as its executable
// (it reads the INI file of its own name) and an INI file naming COM1.
struct ServedProgram {
  std::string folder, exe, ini, record, log;
  std::string oldIni = "[serial]\r\nser_port=COM1\r\nbaud=9600\r\n";

  explicit ServedProgram(const std::string& where)
      : folder(where),
        exe(where + "\\ostrel.exe"),
        ini(where + "\\ostrel.ini"),
        record(where + "\\cmdline.txt"),
        log(where + "\\standin.log") {}

  std::string IniNaming(const std::string& port) const {
    return "[serial]\r\nser_port=" + port + "\r\nbaud=9600\r\n";
  }
  void InstallExe() const {
    fs::copy_file(Helper("e2e_served_standin.exe"), exe, fs::copy_options::overwrite_existing);
  }
  void InstallIni() const { WriteAll(ini, oldIni); }

  // Both files in place, and the loader's settings naming them with auto-execute on for
  // `timeout` seconds ("0": off) and the first configuration, "Standard", chosen.
  void Install(const std::string& timeout) const {
    fs::remove_all(folder);
    fs::create_directories(folder);
    InstallExe();
    InstallIni();
    fs::create_directories(ConfigFolder());
    WriteAll(ConfigFolder() + "\\config.txt", ThisReleaseSettings(exe, ini, timeout).Bytes());
  }

  // The served program was started with the configuration name in double quotes, and
  // its INI file names `port`.
  void CheckStartedWith(const std::string& port) const {
    REQUIRE(WaitUntil([&] { return fs::exists(record); }));
    const std::string commandLine = ReadAll(record);
    const std::string quotedExe = "\"" + exe + "\"";
    CHECK_EQ(commandLine.substr(0, quotedExe.size()), quotedExe);
    CHECK_EQ(commandLine.substr(commandLine.find_first_not_of(' ', quotedExe.size())),
             std::string("\"Standard\""));
    CHECK_EQ(ReadAll(ini), IniNaming(port));
  }
};

// The main window of a started program once it is shown, and its controls.
inline Screen FindScreen(Process& program) {
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  const Screen s = LocateScreen(top);
  REQUIRE(s.ports && s.count && s.warning && s.hint && s.autoExecute && s.display && s.run && s.device);
  return s;
}

// The red strip below the controls, once it shows this text (its lines, "\n" between).
inline Window WaitForStrip(Window top, const std::string& text, int timeoutMs = 5000) {
  Window strip;
  WaitUntil(
      [&] {
        strip = FindChild(top, "Static", text);
        return strip && IsVisible(strip);
      },
      timeoutMs);
  return strip;
}

// The journeys' port box shows `items` within a scan.
inline bool ItemsBecome(Window combo, const std::vector<std::string>& items, int timeoutMs = kOneScanMs) {
  return ComboItemsBecome(combo, items, timeoutMs);
}

// The warning line blinks every 350 ms while a warning is up: seen with this text
// within a blink or two.
inline bool WarningShows(const Screen& s, const std::string& text, int timeoutMs = kOneScanMs) {
  return WaitUntil([&] { return Text(s.warning) == text && IsVisible(s.warning); }, timeoutMs);
}

// The warning line goes quiet within `timeoutMs`: hidden, and staying hidden for longer
// than a whole blink cycle. (Judged by the line alone: during a scan that finds a file
// missing, Execute is enabled for an instant before the file test disables it again.)
inline bool WarningGoesQuiet(const Screen& s, int timeoutMs = kOneScanMs) {
  constexpr auto kQuietFor = std::chrono::milliseconds(1000);
  auto hiddenSince = std::chrono::steady_clock::now();
  bool hidden = false;
  return WaitUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (IsVisible(s.warning)) {
          hidden = false;
        } else if (!hidden) {
          hidden = true;
          hiddenSince = now;
        }
        return hidden && now - hiddenSince >= kQuietFor;
      },
      timeoutMs + 1000);
}

}  // namespace journey
