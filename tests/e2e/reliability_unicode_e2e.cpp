// The real program under Wine with a profile whose folder names hold Cyrillic and CJK
// letters, none of them in the ANSI code page: the old configuration folder is moved,
// its settings load, a change is saved, F1 exports the help there, and the countdown's
// Execute rewrites an INI file in such a folder, backs it up twice and starts the served
// program from there.
#include <string>

#include "e2e/harness.h"
#include "e2e/journey_window.h"
#include "e2e/reliability_common.h"
#include "ostrel_version.h"

using namespace reliability;

namespace {

// "technician" in Russian and Chinese, in one name.
const std::string kLocal = "C:\\users\\Public\\Техник 技术员\\AppData\\Local";
const std::string kServed = kLocal + "\\Остел 程序";
const std::string kExe = kServed + "\\ostrel.exe";
const std::string kIni = kServed + "\\ostrel.ini";
const std::string kNewFolder = kLocal + "\\Ostrel USB Loader";
const std::string kOldFolder = kLocal + "\\OstrelLoader";

const std::string kOldSettings = ThisReleaseSettings(kExe, kIni, "0").Bytes();
const std::string kOldIni = "[serial]\nser_port=COM1\n";

}  // namespace

TEST_CASE("a profile outside the ANSI code page: migration, load, save, help export and Execute") {
  Session session("reliability-unicode");
  LocalAppDataAt local(kLocal);
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM7");
  WriteBytes(kOldFolder + "\\config.txt", kOldSettings);
  fs::create_directories(P(kServed));
  fs::copy_file(Helper("e2e_served_standin.exe"), P(kExe), fs::copy_options::overwrite_existing);
  WriteBytes(kIni, kOldIni);

  Process& program = session.Start();
  const Window top = ShownWindow(program);
  REQUIRE(top);
  CHECK(!FindMessageBox(program.Id()));

  // Moved, and loaded from the new place: the edits show the paths letter for letter.
  CHECK(!Exists(kOldFolder));
  CHECK_EQ(ReadBytes(kNewFolder + "\\config.txt"), kOldSettings);
  const Window exe = journey::LocateScreen(top).exe;
  const Window run = FindChild(top, "Button", "Execute");
  const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(exe && run && check);
  CHECK_EQ(Text(exe), kExe);
  // The scan found both files at those paths: Execute is on and nothing warns.
  CHECK(WaitUntil([&] { return IsEnabled(run); }, 5000));

  PostKey(top, tk::keys::kF1);
  CHECK(WaitUntil([&] { return Exists(kNewFolder + "\\index.html") && Exists(kNewFolder + "\\h.jpg"); }));
  CHECK(ReadBytes(kNewFolder + "\\index.html").find("</html>") != std::string::npos);
  // Wine has no program for the page: its shell says so in its own box, nothing of ours.
  const auto shellBox = WaitForMessageBox(program);
  REQUIRE(shellBox);
  CHECK_EQ(shellBox->caption, std::string("Error"));
  REQUIRE(Answer(*shellBox, os::mb::kIdOk));
  CHECK(!FindMessageBox(program.Id()));

  // Checking auto-execute saves at once, the paths in UTF-8; with one port and both
  // files the count then runs from 5 and Execute follows.
  REQUIRE(ClickUntil(check, 1));
  CHECK_EQ(ReadBytes(kNewFolder + "\\config.txt"), ThisReleaseSettings(kExe, kIni, "5").Bytes());
  CHECK(!Exists(kNewFolder + "\\config-new.txt"));

  REQUIRE(program.WaitForExit(20000));
  CHECK_EQ(program.ExitCode(), 0u);
  REQUIRE(WaitUntil([&] { return Exists(kServed + "\\cmdline.txt"); }));
  const std::string commandLine = ReadBytes(kServed + "\\cmdline.txt");
  CHECK_EQ(commandLine, "\"" + kExe + "\" \"Standard\"");
  CHECK_EQ(ReadBytes(kIni), std::string("[serial]\r\nser_port=COM7\r\n"));
  CHECK_EQ(ReadBytes(kIni + ".bck"), kOldIni);
  CHECK_EQ(ReadBytes(kNewFolder + "\\ostrel.ini.bck"), kOldIni);
  CHECK_EQ(ReplaceLeftovers(kIni), 0);
}

TEST_CASE("the settings saved in such a profile load at the next start") {
  Session session("reliability-unicode-reload");
  LocalAppDataAt local(kLocal);
  ClearSerialPorts();  // no port: the count waits instead of executing
  WriteBytes(kNewFolder + "\\config.txt", "EXE_FILE=" + kExe + "\r\nINI_FILE=" + kIni + "\r\nTIMEOUT=7\r\n");

  Process& program = session.Start();
  const Window top = ShownWindow(program);
  REQUIRE(top);
  const journey::Screen screen = journey::LocateScreen(top);
  const Window exe = screen.exe;
  const Window ini = screen.ini;
  const Window check = FindChild(top, "Button", "Auto-execute (seconds):");
  REQUIRE(exe && ini && check);
  CHECK_EQ(Text(exe), kExe);
  CHECK_EQ(Text(ini), kIni);
  CHECK_EQ(CheckState(check), 1);
  CHECK(!FindMessageBox(program.Id()));
  Close(top);
  CHECK(program.WaitForExit());
}
