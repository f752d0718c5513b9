// Journey: the technician starts the loader with auto-execute on before plugging in the
// converter. With no port the count waits at its full length under the no-ports warning;
// once the port appears in the registry, one automatic scan lists it, quiets the
// warning and arms the countdown, which runs down and starts the served program.
#include "e2e/journey_common.h"

using namespace journey;

TEST_CASE("a port plugged in while the program runs is listed within one scan and the countdown starts") {
  Session session("journey-port-appears");
  const ServedProgram served("C:\\Ostrel Journey\\Appears");
  served.Install("3");
  ClearSerialPorts();
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  CHECK(ItemsBecome(s.ports, {kNoPortsItem}));
  CHECK_EQ(Text(s.count), std::string("0"));
  CHECK(WarningShows(s, kNoPortsWarning));
  CHECK(!IsEnabled(s.run));
  // Three one-second ticks go by without the count going down.
  CHECK_EQ(Text(s.display), std::string("3"));
  CHECK(!WaitUntil([&] { return Text(s.display) != "3"; }, 3200));

  AddSerialPort("\\Device\\Serial0", "COM7");
  CHECK(ItemsBecome(s.ports, {"COM7"}));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK_EQ(Text(s.count), std::string("1"));
  // Armed by that scan: the next tick counts down from the full length.
  CHECK(WaitUntil([&] { return Text(s.display) == "2"; }, 1500));
  CHECK(WarningGoesQuiet(s, 500));

  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM7");
}
