// What the reliability tests under Wine share: files as bytes at UTF-8 paths, the
// program's window once shown, its message boxes counted, the local application-data
// folder moved elsewhere for one case, and shell commands run on the Unix side of Wine
// (to mount a small file system or look at the machine's locales).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

namespace reliability {

namespace fs = std::filesystem;
using namespace e2e;

inline const char kCaption[] = "Ostrel USB Loader v 0.9";
inline const char kFolderName[] = "Ostrel USB Loader";

// A path from UTF-8 text: a plain std::string would pass through the ANSI code page
// and lose every character outside it.
inline fs::path P(const std::string& utf8) { return fs::u8path(utf8); }

inline bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(P(path), ignored);
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(P(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes, creating the folders on the way.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(P(path).parent_path());
  std::ofstream out(P(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Clicks the check box and waits until it shows `state`. The program turns the box
// and saves the settings while it handles that one click, and it answers our question
// about the box only between messages or while the save waits for a held file: with
// no file held, once the box shows the new state, the save is over and the settings
// file can be read once. Reading the file over and over while
// the program saves raced the save: a read of ours, open at the moment of the
// program's replace, does not share deletion and so made the replace fail, with a box.
inline bool ClickUntil(Window box, int state) {
  Click(box);
  return WaitUntil([&] { return CheckState(box) == state; }, 5000);
}

// How many new files of a one-step replace (named "<file>.<token>-<check>.ostrel-new")
// lie beside `path`: after a replace, done or failed, none may be left.
inline int ReplaceLeftovers(const std::string& path) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(P(path).parent_path(), ignored)) {
    const std::string name = entry.path().filename().u8string();
    const std::string suffix = ".ostrel-new";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      ++count;
  }
  return count;
}

// The test's helper programs are built beside the program under test.
inline std::string Helper(const std::string& name) {
  return (fs::path(WindowsPath(e2e::GetOptions().app)).parent_path() / name).string();
}

// The program's main window, once it is shown.
inline Window ShownWindow(const Process& program, int timeoutMs = kDefaultTimeoutMs) {
  const Window top = WaitForTopWindow(program, kCaption, timeoutMs);
  if (top && WaitUntil([&] { return IsVisible(top); }, timeoutMs)) return top;
  return {};
}

// Every dialog window (class #32770) the process has, shown or not: a message box
// opened over another one counts even before it is drawn.
inline int CountDialogs(std::uint32_t processId) {
  int count = 0;
  for (Window w : TopWindows(processId)) {
    try {
      if (ClassName(w) == "#32770") ++count;
    } catch (const std::runtime_error&) {
      // Closed while being looked at.
    }
  }
  return count;
}

// Text as the registry and the wide Windows calls keep it: UTF-16LE, from UTF-8.
inline std::string Utf16(const std::string& utf8) {
  std::string out;
  auto unit = [&](std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (point >= 0x10000) {
      point -= 0x10000;
      unit(0xD800 + (point >> 10));
      unit(0xDC00 + (point & 0x3FF));
    } else {
      unit(point);
    }
  }
  return out;
}

// The local application-data folder that Windows reports, moved to `folder` for as
// long as this lives; the folder is created, since Windows reports no missing one.
class LocalAppDataAt {
 public:
  explicit LocalAppDataAt(const std::string& folder) {
    for (const auto& [name, value] : RegistryStrings(Root::kCurrentUser, kKey))
      if (name == kValue) old_ = value;
    fs::create_directories(P(folder));
    SetRegistryValue(Root::kCurrentUser, kKey, kValue, os::reg::kExpandSz,
                     Utf16(folder) + std::string(2, '\0'));
  }
  ~LocalAppDataAt() {
    if (old_)
      SetRegistryValue(Root::kCurrentUser, kKey, kValue, os::reg::kExpandSz,
                       Utf16(*old_) + std::string(2, '\0'));
  }
  LocalAppDataAt(const LocalAppDataAt&) = delete;
  LocalAppDataAt& operator=(const LocalAppDataAt&) = delete;

 private:
  static constexpr const char* kKey =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  static constexpr const char* kValue = "Local AppData";
  std::optional<std::string> old_;
};

// A folder that both sides of Wine reach: the run's own temporary folder.
inline std::string UnixTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp == '/' ? tmp : "/tmp";
}

// Runs a shell script on the Unix side and returns its exit status and what it printed
// (both streams); nothing when it did not finish in time. Wine starts Unix programs but
// gives no handle to wait on, so the script leaves its status in a file.
inline std::optional<std::pair<int, std::string>> RunUnix(const std::string& script, int timeoutMs = 30000) {
  // Named by the time and a count, so that runs sharing a temporary folder never meet.
  static int serial = 0;
  const std::string base = UnixTempFolder() + "/reliability-" +
                           std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" +
                           std::to_string(++serial);
  const std::string body = base + ".sh", output = base + ".out", status = base + ".status";
  // A subshell, so that a script which ends itself (set -e, exit) still leaves its status.
  WriteBytes(WindowsPath(body), "(\n" + script + "\n) >'" + output + "' 2>&1\necho $? >'" + status +
                                    ".part'\nmv '" + status + ".part' '" + status + "'\n");
  Process::Start("/bin/sh", body);
  if (!WaitUntil([&] { return Exists(WindowsPath(status)); }, timeoutMs)) return std::nullopt;
  // A status that is not a number throws: the case fails rather than read it as 0.
  const int code = std::stoi(ReadBytes(WindowsPath(status)));
  std::string printed = ReadBytes(WindowsPath(output));
  for (const std::string& file : {body, output, status}) fs::remove(P(WindowsPath(file)));
  return std::make_pair(code, printed);
}

}  // namespace reliability
