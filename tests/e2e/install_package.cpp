// The installer under Wine: a silent install puts the program in Program Files with a
// Start-menu shortcut and an Apps & features entry; the installed program opens its
// window; a silent uninstall takes all of that away again and leaves the user's
// configuration folder as it was. The program under test (--app) is the installer.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrel USB Loader";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

TEST_CASE("installs silently, runs from Program Files, and uninstalls silently leaving the settings") {
  // This test program is 64-bit, so these are the folders a 64-bit installer sees.
  const fs::path programFiles = Env("ProgramFiles");
  const fs::path programData = Env("ProgramData");
  const fs::path localAppData = Env("LOCALAPPDATA");
  REQUIRE(!programFiles.empty());
  REQUIRE(!programData.empty());
  REQUIRE(!localAppData.empty());
  const fs::path folder = programFiles / "Ostrel USB Loader";
  const fs::path exe = folder / "OstrelUSBLoader.exe";
  const fs::path uninstaller = folder / "Uninstall.exe";
  const fs::path shortcut = programData / "Microsoft\\Windows\\Start Menu\\Programs\\Ostrel USB Loader.lnk";
  const fs::path config = localAppData / "Ostrel USB Loader";

  {
    Session install("install");
    Process& setup = install.Start("/S");
    REQUIRE(setup.WaitForExit(60000));
    CHECK_EQ(setup.ExitCode(), 0u);
  }
  CHECK(fs::is_regular_file(exe));
  CHECK(fs::is_regular_file(uninstaller));
  CHECK(fs::is_regular_file(shortcut));

  std::map<std::string, std::string> entry;
  for (const auto& [name, value] : RegistryStrings(Root::kLocalMachine, kUninstallKey)) entry[name] = value;
  const std::map<std::string, std::string> wanted = {
      {"DisplayName", "Ostrel USB Loader"}, {"DisplayVersion", "0.9.0.1"},
      {"Publisher", "Alex Marin"},          {"UninstallString", Quoted(uninstaller.string())},
      {"DisplayIcon", exe.string() + ",0"}, {"InstallLocation", folder.string()},
  };
  for (const auto& [name, value] : wanted) CHECK_EQ_AT(name, entry[name], value);

  {
    // The session gives a failure its screenshot; the program is the installed one,
    // not the --app the session would start.
    Session run("installed-run");
    ClearSerialPorts();
    Process program = Process::Start(exe.string());
    Window top = WaitForTopWindow(program, "Ostrel USB Loader v 0.9");
    REQUIRE(top);
    CHECK(WaitUntil([&] { return IsVisible(top); }));
    Close(top);
    REQUIRE(program.WaitForExit());
    CHECK_EQ(program.ExitCode(), 0u);
  }

  // Whatever the program wrote there, plus a file of the user's own, must survive.
  fs::create_directories(config);
  { std::ofstream(config / "config.txt") << "kept\n"; }

  {
    Session uninstall("uninstall");
    Process remover = Process::Start(uninstaller.string(), "/S");
    // The uninstaller copies itself to the temporary folder, starts that copy and
    // returns at once: the files go a moment later.
    REQUIRE(remover.WaitForExit(30000));
    // The shortcut goes after the folder, so it is part of what to wait for.
    CHECK(WaitUntil(
        [&] {
          return !fs::exists(exe) && !fs::exists(uninstaller) && !fs::exists(folder) && !fs::exists(shortcut);
        },
        30000));
  }
  CHECK(WaitUntil([&] { return RegistryStrings(Root::kLocalMachine, kUninstallKey).empty(); }, 10000));
  CHECK(fs::is_regular_file(config / "config.txt"));
  std::ifstream kept(config / "config.txt");
  std::string line;
  std::getline(kept, line);
  CHECK_EQ(line, std::string("kept"));
}
