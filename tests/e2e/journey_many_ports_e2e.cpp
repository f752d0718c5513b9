// Journey: three converters are plugged in. The loader lists them in the registry's
// order with the first selected, shows the count and the "select one" hint, disables the
// auto-execute box and holds the count; a configuration chosen meanwhile is saved with
// auto-execute kept on; the technician presses Execute and the served program starts
// with the first port.
#include "e2e/journey_common.h"

using namespace journey;

TEST_CASE("three ports: the hint, the auto-execute box disabled, the count held, Execute uses the first") {
  Session session("journey-many-ports");
  const ServedProgram served("C:\\Ostrel Journey\\Many");
  served.Install("3");
  ListOnlyPorts({"COM4", "COM2", "COM9"});
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  CHECK(ItemsBecome(s.ports, {"COM4", "COM2", "COM9"}));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK_EQ(Text(s.count), std::string("3"));
  // The scan at start-up tested the default paths and raised the missing-file warning;
  // the hint waits for the first scan after the one that cleared it.
  CHECK(WaitUntil([&] { return IsVisible(s.hint); }, kOneScanMs));
  CHECK(!IsVisible(s.warning));
  CHECK(IsEnabled(s.run));
  // Still checked from the settings, but no count may run with several ports.
  CHECK_EQ(CheckState(s.autoExecute), 1);
  CHECK(!IsEnabled(s.autoExecute));
  CHECK(!WaitUntil([&] { return Text(s.display) != "3"; }, 2200));
  CHECK(program.Running());
  if (!GetOptions().artifacts.empty()) {  // the count that does not run, in grey
    Repaint(s.top);
    SaveScreenshot(GetOptions().artifacts + "/many-ports-count-held.bmp");
  }
  // Another configuration chosen meanwhile is saved with auto-execute still on: the box
  // is disabled by the ports, not unchecked by the user.
  const Window configuration = s.config;
  REQUIRE(configuration);
  const std::string settings = ConfigFolder() + "\\config.txt";
  PickComboItem(configuration, 0);
  CHECK(WaitUntil([&] { return ReadAll(settings).find("\r\nCONFIGURATION=0\r\n") != std::string::npos; }));
  CHECK(ReadAll(settings).find("\r\nTIMEOUT=3\r\n") != std::string::npos);
  PickComboItem(configuration, 1);
  CHECK(WaitUntil([&] { return ReadAll(settings).find("\r\nCONFIGURATION=1\r\n") != std::string::npos; }));
  CHECK(ReadAll(settings).find("\r\nTIMEOUT=3\r\n") != std::string::npos);

  Click(s.run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM4");
}
