// What every end-to-end test program shares: its options (the program under test and
// the folder for failure pictures) and a session that runs the program for one case.
#pragma once

#include <string>

#include "e2e/driver.h"
#include "ostrel_version.h"
#include "support/saved_settings.h"

namespace e2e {

struct Options {
  std::string app;        // the program under test
  std::string artifacts;  // where a failed case leaves its screenshot
};

const Options& GetOptions();

// The program's configuration folder in the profile of this Wine prefix (under the
// LOCALAPPDATA that Wine sets); throws when LOCALAPPDATA is unset.
std::string ConfigFolder();

// The settings file as this release saves it: with the window's own values, or naming the
// served program's files with the countdown at `timeout` ("0": the box unchecked).
inline saved::Settings ThisReleaseSettings() {
  saved::Settings settings;
  settings.version = OSTREL_VERSION_TEXT;
  return settings;
}
inline saved::Settings ThisReleaseSettings(const std::string& exe, const std::string& ini,
                                           const std::string& timeout) {
  saved::Settings settings = ThisReleaseSettings();
  settings.exe = exe;
  settings.ini = ini;
  settings.timeout = timeout;
  return settings;
}

// One run of the program under test within a test case. When a check of the case fails
// while the session lives, it saves a screenshot before the program is ended, so the
// picture shows the window as the failing check saw it.
class Session {
 public:
  explicit Session(std::string name);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Process& Start(const std::string& arguments = "", const std::string& workingFolder = "");
  Process& process() { return process_; }

 private:
  std::string name_;
  int failuresAtStart_;
  Process process_;
};

}  // namespace e2e
