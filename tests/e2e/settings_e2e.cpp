// The real program under Wine with a real profile folder: the configuration folder
// moved from its old name at start-up and its settings loaded, the retry box when a
// folder of the new name is in the way, and a first save that creates the folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "ostrel_version.h"
#include "support/testkit.h"

using namespace e2e;

namespace {

const char kCaption[] = "Ostrel USB Loader v 0.9";
const std::string kMigrationText =
    "Old configuration detected but cannot be converted!!!\r\n"
    "\r\n"
    "The old configuration is probably used by another application\r\n"
    "Please close that application and press \"OK\" to try again. Press \"Cancel\" to abort      \r\n"
    "\r\n"
    "If nothing seems to work, please press \"Cancel\" and reboot your computer";

// The profile's local application-data folder, as Wine set it up for this prefix.
std::string LocalAppData() {
  const char* value = std::getenv("LOCALAPPDATA");
  if (!value || !*value) throw std::runtime_error("LOCALAPPDATA is not set");
  return value;
}
std::string NewFolder() { return ConfigFolder(); }
std::string OldFolder() { return LocalAppData() + "\\OstrelLoader"; }

// Both folders gone, so that each case starts from a profile of its own making.
void ClearFolders() {
  std::filesystem::remove_all(NewFolder());
  std::filesystem::remove_all(OldFolder());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

}  // namespace

TEST_CASE("the old folder is renamed at start-up and its settings are loaded") {
  Session session("settings-migration");
  ClearSerialPorts();
  ClearFolders();
  const std::string settings = "EXE_FILE=C:\\Moved\\ostrel.exe\r\nCONFIGURATION=0\r\n";
  WriteBytes(OldFolder() + "\\config.txt", settings);
  WriteBytes(OldFolder() + "\\h.jpg", "picture");

  Process& program = session.Start();
  Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  CHECK(!FindMessageBox(program.Id()));
  CHECK(!IsFolder(OldFolder()));
  CHECK(IsFolder(NewFolder()));
  CHECK_EQ(ReadBytes(NewFolder() + "\\config.txt"), settings);
  CHECK_EQ(ReadBytes(NewFolder() + "\\h.jpg"), std::string("picture"));
  // Loaded in the same start-up from the new place: the executable edit and the first
  // configuration entry (places from the window description).
  const journey::Screen screen = journey::LocateScreen(top);
  Window exe = screen.exe;
  Window config = screen.config;
  REQUIRE(exe && config);
  CHECK_EQ(Text(exe), std::string("C:\\Moved\\ostrel.exe"));
  CHECK_EQ(ComboSelection(config), 0);

  Close(top);
  REQUIRE(program.WaitForExit());
  // Nothing saved on the way out.
  CHECK_EQ(ReadBytes(NewFolder() + "\\config.txt"), settings);
}

TEST_CASE("a folder of the new name blocks the rename: the box returns after OK, Cancel ends") {
  Session session("settings-migration-blocked");
  ClearSerialPorts();
  ClearFolders();
  WriteBytes(OldFolder() + "\\config.txt", "TIMEOUT=3\r\n");
  WriteBytes(NewFolder() + "\\config.txt", "TIMEOUT=4\r\n");

  Process& program = session.Start();
  auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK_EQ(box->text, kMigrationText);
  CHECK(box->buttons == (std::vector<int>{os::mb::kIdOk, os::mb::kIdCancel}));
  REQUIRE(Answer(*box, os::mb::kIdOk));

  box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->text, kMigrationText);
  REQUIRE(Answer(*box, os::mb::kIdCancel));

  REQUIRE(program.WaitForExit());
  // The window never showed, and both folders are as they were.
  CHECK(!FindTopWindow(program.Id(), kCaption));
  CHECK_EQ(ReadBytes(OldFolder() + "\\config.txt"), std::string("TIMEOUT=3\r\n"));
  CHECK_EQ(ReadBytes(NewFolder() + "\\config.txt"), std::string("TIMEOUT=4\r\n"));
  CHECK(!std::filesystem::exists(NewFolder() + "\\config-new.txt"));
}

TEST_CASE("the first save creates the folder and writes the whole file") {
  Session session("settings-first-save");
  ClearSerialPorts();
  ClearFolders();
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  CHECK(!IsFolder(NewFolder()));  // start-up alone creates nothing

  // Checking the auto-execute box is one of the changes that save at once.
  Window check = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(check);
  Click(check);
  const std::string path = NewFolder() + "\\config.txt";
  CHECK(WaitUntil([&] { return std::filesystem::exists(path); }, 5000));
  CHECK_EQ(ReadBytes(path), ThisReleaseSettings().Bytes());
  CHECK(!std::filesystem::exists(NewFolder() + "\\config-new.txt"));
  Close(top);
  CHECK(program.WaitForExit());
}
