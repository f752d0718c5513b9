// Journey: three ports, and the technician picks the third. The pick stays through the
// automatic scans, F5, the rescan button and a port plugged in before it; Execute then
// writes the picked port, not the first.
#include "e2e/journey_common.h"

using namespace journey;

TEST_CASE("the user's pick stays selected through scans for 6 s and Execute writes it") {
  Session session("journey-pick-kept");
  const ServedProgram served("C:\\Ostrel Journey\\Pick");
  served.Install("0");
  ListOnlyPorts({"COM4", "COM2", "COM9"});
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  REQUIRE(ItemsBecome(s.ports, {"COM4", "COM2", "COM9"}));
  // Settled: the settings are loaded (Execute enabled with the real paths).
  REQUIRE(WaitUntil([&] { return IsEnabled(s.run); }, kOneScanMs));

  PickComboItem(s.ports, 2);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM9"; }, 3000));

  // Over 6 s (two automatic scans and more), with F5 and the rescan button on the way,
  // the selection never leaves COM9.
  const Window reload = FindChild(s.top, "Button", "Rescan serial ports");
  REQUIRE(reload);
  const auto start = std::chrono::steady_clock::now();
  bool pressedF5 = false, pressedReload = false;
  bool moved = WaitUntil(
      [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!pressedF5 && elapsed > std::chrono::seconds(2)) {
          PostKey(s.top, tk::keys::kF5);
          pressedF5 = true;
        }
        if (!pressedReload && elapsed > std::chrono::seconds(4)) {
          Click(reload);
          pressedReload = true;
        }
        return ComboSelection(s.ports) != 2;
      },
      6000);
  CHECK(!moved);
  CHECK(pressedF5 && pressedReload);

  // A port plugged in ahead of it: the key watch rescans, the list grows, and the pick
  // goes with its port to its new place.
  AddSerialPort("\\Device\\Serial", "COM1");
  CHECK(ItemsBecome(s.ports, {"COM1", "COM4", "COM2", "COM9"}));
  CHECK(WaitUntil([&] { return ComboSelection(s.ports) == 3; }, 2000));
  CHECK_EQ(Text(s.device), std::string("COM9"));

  Click(s.run);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM9");
}
