// The execution path of the real program under Wine: with one port and auto-execute on
// it rewrites the INI file, keeps the old bytes in both backups, starts the served
// program with the configuration name in double quotes and ends; an INI file that
// another program holds gives the save-failure box, and the program stays usable (the
// write's error is thrown and caught inside the window's dispatch, through the
// FunctionRef thunks of the click's handler and of the held-file retries: the case runs
// in the 64- and the 32-bit exe, whose unwind records the link must keep); a
// served program that cannot start is reported with the system's reason and the
// program stays; an INI file without a port line asks before anything is started.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "ostrel_version.h"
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

// The served program's folder with the stand-in as its executable and an LF INI file
// dated a month back, the settings naming them with the given countdown, and one
// serial port, COM12, whose two digits must both reach the INI file.
fs::file_time_type PrepareFiles(const std::string& timeout) {
  // The cases of this program share one prefix: start each from a clean folder. The
  // stand-in that the case before started may still be running from it for a while.
  REQUIRE(WaitUntil([] {
    std::error_code error;
    fs::remove_all(kFolder, error);
    return !error;
  }));
  fs::remove(ConfigFolder() + "\\ostrel.ini.bck");
  fs::create_directories(kFolder);
  fs::copy_file(Helper("e2e_served_standin.exe"), kExe, fs::copy_options::overwrite_existing);
  WriteAll(kIni, kOldIni);
  fs::last_write_time(kIni, fs::last_write_time(kIni) - std::chrono::hours(24 * 30));
  fs::create_directories(ConfigFolder());
  WriteAll(ConfigFolder() + "\\config.txt", ThisReleaseSettings(kExe, kIni, timeout).Bytes());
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

// The top window once it shows and the scan has let Execute be pressed (or, with
// auto-execute on, has armed the count).
Window ReadyWindow(Process& program) {
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  return top;
}

void CheckServedProgramStarted() {
  // Read until it can be read: under load a read right after the file appears has come
  // back empty.
  REQUIRE(WaitUntil([] { return !ReadAll(kRecord).empty(); }));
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

TEST_CASE(
    "an INI file held by another program: the error thrown through the handler's thunks is the "
    "failure box, then Execute works once it is free") {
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
  REQUIRE(Answer(*box, os::mb::kIdOk));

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

TEST_CASE("a served executable that is no program: the box names it and says why, and the loader stays") {
  Session session("execute-not-a-program");
  const fs::file_time_type oldTime = PrepareFiles("2");
  WriteAll(kExe, "This is a text file, not a program.\r\n");
  Process& program = session.Start();
  const Window top = ReadyWindow(program);

  // The count fires by itself after about three seconds.
  const auto box = WaitForMessageBox(program, 30000);
  REQUIRE(box);
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader Error"));
  const std::string start = "Unable to start \"" + kExe + "\"\r\n\r\n";
  CHECK_EQ(box->text.substr(0, start.size()), start);
  // The system's reason follows; its words for a file that is no program name the file.
  CHECK(box->text.find(kExe, start.size()) != std::string::npos);
  CHECK(box->buttons == std::vector<int>{os::mb::kIdOk});
  CHECK(IsVisible(top));
  REQUIRE(Answer(*box, os::mb::kIdOk));

  // No box of the system's own, no second attempt: the count is not restarted.
  CHECK(!WaitUntil([&] { return FindMessageBox(program.Id()).has_value(); }, 6000));
  CHECK(program.Running());
  CHECK(IsVisible(top));
  CHECK(IsEnabled(top));
  // The INI file holds the new port line; the backups the old one.
  CHECK_EQ(ReadAll(kIni), kNewIni);
  CHECK_EQ(ReadAll(kIni + ".bck"), kOldIni);
  CHECK_EQ(fs::last_write_time(kIni + ".bck") == oldTime, true);

  // Usable: with the real program back, auto-execute off and Execute pressed, it starts.
  fs::copy_file(Helper("e2e_served_standin.exe"), kExe, fs::copy_options::overwrite_existing);
  const Window autoBox = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(autoBox);
  Click(autoBox);
  const Window run = FindChild(top, "Button", "Execute");
  REQUIRE(run);
  REQUIRE(WaitUntil([&] { return IsEnabled(run); }));
  Click(run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  CheckServedProgramStarted();
}

TEST_CASE(
    "an INI file without a port line: asked first; No keeps the loader, Yes starts the served program") {
  Session session("execute-no-port-line");
  PrepareFiles("0");
  const std::string noPortLine = "[serial]\nbaud=9600\n";
  WriteAll(kIni, noPortLine);
  Process& program = session.Start();
  const Window top = ReadyWindow(program);
  const Window run = FindChild(top, "Button", "Execute");
  REQUIRE(run);
  REQUIRE(WaitUntil([&] { return IsEnabled(run); }));

  const std::string question = "No line of the INI file \"" + kIni +
                               "\" contains \"ser_port=COM\": the port was not set to COM12.\r\n\r\n"
                               "Start Ostrel anyway?";
  for (int answer : {os::mb::kIdNo, os::mb::kIdYes}) {
    Click(run);
    const auto box = WaitForMessageBox(program);
    REQUIRE(box);
    CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
    CHECK_EQ(box->text, question);
    CHECK(box->buttons == (std::vector<int>{os::mb::kIdYes, os::mb::kIdNo}));
    CHECK(!IsEnabled(top));
    REQUIRE(Answer(*box, answer));
    if (answer == os::mb::kIdNo) {
      CHECK(WaitUntil([&] { return IsEnabled(top); }));
      CHECK(program.Running());
      CHECK(!fs::exists(kRecord));
    }
  }
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  REQUIRE(WaitUntil([] { return !ReadAll(kRecord).empty(); }));
  CHECK_EQ(Arguments(ReadAll(kRecord)), std::string("\"Standard\""));
  // Nothing was written: the file keeps its bytes and its LF breaks.
  CHECK_EQ(ReadAll(kIni), noPortLine);
  CHECK_EQ(ReadAll(kIni + ".bck"), noPortLine);
}
