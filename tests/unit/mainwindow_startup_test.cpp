// The start-up order: the first scan sees the default paths, the activation scan the
// loaded ones, and a registry fault at the first scan does not cost the user's settings
// nor goes unseen beside a settings fault.
#include <string>

#include "platform/msgbox.h"
#include "ports/serial_list.h"
#include "support/fake_profile.h"
#include "support/fake_version.h"
#include "support/saved_settings.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const char kDefaultExe[] = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
const char kDefaultIni[] = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kConfig = std::string(fake_profile::kConfigFolder) + "\\config.txt";

void OnePort(os::FakePlatform& os, std::uint32_t type = os::reg::kSz) {
  os.registry[ports::kSerialCommSubKey] = {{"\\Device\\Serial0", type, std::string("COM3\0", 5)}};
}

}  // namespace

TEST_CASE("the first scan tests the stored defaults, the activation scan the loaded paths") {
  WindowFixture f;
  OnePort(f.os);
  f.os.AddFile(kDefaultExe, "MZ");
  f.os.AddFile(kDefaultIni, "ser_port=COM1\r\n");
  f.os.AddFile(kConfig, "EXE_FILE=D:\\Elsewhere\\ostrel.exe\r\nINI_FILE=D:\\Elsewhere\\ostrel.ini\r\n");

  f.Create();
  // Created: the scan inside the creation found the default files.
  CHECK(f.w.btnrun.Enabled());
  CHECK(Access::AutoExecArmed(f.w));
  CHECK(!f.w.lblNoSerial.Visible());
  CHECK_EQ(f.w.edtExecutable.Text(), std::string("D:\\Elsewhere\\ostrel.exe"));

  f.app.Run(f.w);
  // Activated: the scan now tests the paths from the settings file, which are missing.
  CHECK(!f.w.btnrun.Enabled());
  CHECK(!Access::AutoExecArmed(f.w));
  CHECK(f.w.lblNoSerial.Visible());
  CHECK_EQ(f.w.lblNoSerial.Caption(), std::string("Ostrel executable not found!!!"));
}

TEST_CASE("a registry fault at the first scan is reported and the settings still load") {
  WindowFixture f;
  OnePort(f.os, os::reg::kDword);  // a value no port name can come from
  saved::Settings settings;
  settings.exe = "D:\\Ostrel\\ostrel.exe";
  settings.ini = "D:\\Ostrel\\ostrel.ini";
  settings.comText = "port=COM";
  settings.configuration = "0";
  settings.timeout = "7";
  f.os.AddFile(kConfig, settings.Bytes());
  const std::string before = f.os.Contents(kConfig);

  f.Create();
  REQUIRE(f.os.boxes.size() == 1u);
  CHECK(f.os.boxes[0].text.find("Invalid registry data type: \"\\Device\\Serial0\"") == 0);
  CHECK_EQ(Access::ProgramVersion(f.w), std::string(kFakeFileVersion));
  CHECK_EQ(f.w.edtExecutable.Text(), std::string("D:\\Ostrel\\ostrel.exe"));
  CHECK_EQ(f.w.edtCOM.Text(), std::string("port=COM"));
  CHECK_EQ(f.w.cmbConfig.ItemIndex(), 0);
  CHECK(f.w.chkAutoExucute.Checked());

  // A save after such a start keeps what the user had, not the window's defaults.
  f.w.cmbConfig.UserSelect(0);
  CHECK_EQ(f.os.Contents(kConfig), before);
}

TEST_CASE("a registry fault and a bad TIMEOUT at start-up: both shown in order, then what came meanwhile") {
  WindowFixture f;
  OnePort(f.os, os::reg::kDword);
  f.os.AddFile(kConfig, "EXE_FILE=D:\\Ostrel\\ostrel.exe\r\nTIMEOUT=soon\r\n");
  // While the first box waits for the user, the automatic scan meets another fault.
  f.os.answers.push_back({os::mb::kIdOk, [&] {
                            f.os.registry[ports::kSerialCommSubKey] = {
                                {"\\Device\\Serial1", os::reg::kDword, std::string("\x01\0\0\0", 4)}};
                            f.w.tmrAutoScan.Fire();
                          }});

  f.Start();
  REQUIRE(f.os.boxes.size() == 3u);
  CHECK_EQ(f.os.boxes[0].text,
           tk::Application::ErrorBoxText("Invalid registry data type: \"\\Device\\Serial0\""));
  CHECK_EQ(f.os.boxes[1].text, tk::Application::ErrorBoxText("\"soon\" is an invalid integer"));
  CHECK_EQ(f.os.boxes[2].text,
           tk::Application::ErrorBoxText("Invalid registry data type: \"\\Device\\Serial1\""));
  CHECK_EQ(f.w.edtExecutable.Text(), std::string("D:\\Ostrel\\ostrel.exe"));

  // Shown, the registry fault counts as reported: the automatic scans stay quiet
  // while it persists, and a new fault is shown again.
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(f.os.boxes.size(), 3u);
  OnePort(f.os);
  f.app.Advance(2500);
  OnePort(f.os, os::reg::kDword);
  f.app.Advance(2500);
  CHECK_EQ(f.os.boxes.size(), 4u);
}

TEST_CASE("Cancel on the first of the two start-up faults ends the program without the second") {
  WindowFixture f;
  OnePort(f.os, os::reg::kDword);
  f.os.AddFile(kConfig, "TIMEOUT=soon\r\n");
  f.os.answers.push_back({os::mb::kIdCancel, nullptr});
  f.Create();
  CHECK(f.app.Killed());
  CHECK_EQ(f.os.boxes.size(), 1u);
}
