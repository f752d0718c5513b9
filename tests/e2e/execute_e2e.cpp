// The execution path of the real program under Wine: with one port and auto-execute on
// it rewrites the INI file, keeps the old bytes in both backups, starts the served
// program with the configuration name in double quotes and ends; an INI file that
// another program holds gives the save-failure box, and the program stays usable.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "support/testkit.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const char kCaption[] = "Ostrel USB Loader v 0.9";
// A blank in the path, so that the quoting is tested on the way to the shell.
const std::string kFolder = "C:\\Velcor Test\\Ostrel";
const std::string kExe = kFolder + "\\ostrel.exe";
const std::string kIni = kFolder + "\\ostrel.ini";
const std::string kRecord = kFolder + "\\cmdline.txt";
const std::string kOldIni = "[serial]\nser_port=COM1\nbaud=9600\n";
const std::string kNewIni = "[serial]\r\nser_port=COM12\r\nbaud=9600\r\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The test's helper programs are built beside the program under test.
std::string Helper(const std::string& name) {
  return (fs::path(WindowsPath(GetOptions().app)).parent_path() / name).string();
}

std::string ConfigFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  REQUIRE(local && *local);
  return std::string(local) + "\\Ostrel USB Loader";
}

// The served program's folder with the stand-in as its executable and an LF INI file
// dated a month back, the settings naming them with the given countdown, and one
// serial port, COM12, whose two digits must both reach the INI file.
fs::file_time_type PrepareFiles(const std::string& timeout) {
  // The cases of this program share one prefix: start each from a clean folder.
  fs::remove_all(kFolder);
  fs::remove(ConfigFolder() + "\\ostrel.ini.bck");
  fs::create_directories(kFolder);
  fs::copy_file(Helper("e2e_served_standin.exe"), kExe, fs::copy_options::overwrite_existing);
  WriteAll(kIni, kOldIni);
  fs::last_write_time(kIni, fs::last_write_time(kIni) - std::chrono::hours(24 * 30));
  fs::create_directories(ConfigFolder());
  WriteAll(ConfigFolder() + "\\config.txt",
           "VERSION=0.9.0.1\r\nEXE_FILE=" + kExe + "\r\nINI_FILE=" + kIni +
               "\r\nCOM_TEXT=ser_port=COM\r\nCONFIGURATION=1\r\nTIMEOUT=" + timeout + "\r\n\r\n");
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM12");
  return fs::last_write_time(kIni);
}

// The new files of a one-step replace ("<file>.<token>-<check>.ostrel-new") in the
// served program's folder: none may be left, whether the replace was done or not.
int ReplaceLeftovers() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(kFolder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 11 && name.substr(name.size() - 11) == ".ostrel-new") ++count;
  }
  return count;
}

// What follows the program's own name on a command line.
std::string Arguments(const std::string& commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    i = commandLine.find('"', 1);
    i = i == std::string::npos ? commandLine.size() : i + 1;
  } else {
    i = commandLine.find(' ');
    if (i == std::string::npos) i = commandLine.size();
  }
  while (i < commandLine.size() && commandLine[i] == ' ') ++i;
  return commandLine.substr(i);
}

void CheckServedProgramStarted() {
  REQUIRE(WaitUntil([] { return fs::exists(kRecord); }));
  CHECK_EQ(Arguments(ReadAll(kRecord)), std::string("\"Standard\""));
  CHECK_EQ(ReadAll(kIni), kNewIni);
  CHECK_EQ(ReplaceLeftovers(), 0);
}

}  // namespace

TEST_CASE("one port and auto-execute on: INI rewritten, both backups old, the served program started") {
  Session session("execute-auto");
  const fs::file_time_type oldTime = PrepareFiles("2");
  Process& program = session.Start();
  REQUIRE(WaitForTopWindow(program, kCaption));

  // Length 2: the count fires about three seconds after the settings are loaded.
  REQUIRE(program.WaitForExit(30000));
  CHECK_EQ(program.ExitCode(), 0u);
  CheckServedProgramStarted();
  for (const std::string& backup : {kIni + ".bck", ConfigFolder() + "\\ostrel.ini.bck"}) {
    CHECK_EQ_AT(backup, ReadAll(backup), kOldIni);
    CHECK_EQ_AT(backup, fs::last_write_time(backup) == oldTime, true);
  }
}

TEST_CASE("an INI file held by another program: the failure box, then Execute works once it is free") {
  Session session("execute-locked");
  PrepareFiles("0");  // auto-execute off: the user presses Execute
  Process& program = session.Start();
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  const Window run = FindChild(top, "Button", "Execute");
  REQUIRE(run);
  REQUIRE(WaitUntil([&] { return IsEnabled(run); }));  // the scan found the port and both files

  const std::string marker = kFolder + " held";
  Process holder = Process::Start(Helper("e2e_file_holder.exe"), "\"" + kIni + "\" \"" + marker + "\"");
  REQUIRE(WaitUntil([&] { return fs::exists(marker); }));

  Click(run);
  const auto box = WaitForMessageBox(program);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader Error"));
  CHECK_EQ(box->text, std::string("INI file cannot be saved!!!\r\n\r\n"
                                  "If you are manually editing the INI file, please close      \r\n"
                                  "the editing application and try again.\r\n\r\n"
                                  "If INI file saving still fails, please reboot your PC\r\n"));
  CHECK(IsVisible(top));
  CHECK(!IsEnabled(top));
  REQUIRE(Answer(*box, button::kOk));

  CHECK(WaitUntil([&] { return IsEnabled(top); }));
  CHECK(program.Running());
  CHECK_EQ(ReadAll(kIni), kOldIni);
  CHECK_EQ(ReplaceLeftovers(), 0);
  CHECK(!fs::exists(kRecord));

  holder.Kill();
  REQUIRE(holder.WaitForExit());
  Click(run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  CheckServedProgramStarted();
}
