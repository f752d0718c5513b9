// Journey: a laptop with a Bluetooth link port, a USB converter and a port no device
// claims. The loader lists the bare port names, draws each device beside its port in
// the open list (which is widened for it), and the label left of the auto-execute box
// says what the selected port is, following the technician's pick.
#include "e2e/journey_devices.h"

using namespace journey;

TEST_CASE("each port says what device it is: beside it in the list and, for the selected one, in the label") {
  Session session("journey-device-names");
  const ServedProgram served("C:\\Ostrel Journey\\Names");
  served.Install("0");
  ListOnlyPorts({"COM3", "COM7", "COM5"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  PortDeviceEntry converter = PlugConverter("COM7", 1);
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  // The entries stay the bare names: they are what the INI file gets.
  CHECK(ItemsBecome(s.ports, {"COM3", "COM7", "COM5"}));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM3: Standard Serial over Bluetooth link"; }));
  CHECK(IsVisible(s.device));
  // The open list is wider than the box, to hold the devices' names.
  CHECK(ComboDroppedWidth(s.ports) > PlaceInParent(s.ports).width);

  struct Pick {
    int index;
    const char* label;
  };
  const Pick picks[] = {
      {1, "COM7: USB-SERIAL CH340"}, {2, "COM5"}, {0, "COM3: Standard Serial over Bluetooth link"}};
  for (const Pick& p : picks) {
    PickComboItem(s.ports, p.index);
    CHECK_EQ_AT(p.label, WaitUntil([&] { return Text(s.device) == p.label; }, 3000), true);
    CHECK_EQ_AT(p.label, ComboSelection(s.ports), p.index);
  }

  // A picture of the open list for whoever looks at the artifacts.
  ShowComboList(s.ports, true);
  WaitUntil([] { return false; }, 300);
  if (!GetOptions().artifacts.empty()) SaveScreenshot(GetOptions().artifacts + "/device-names-list.bmp");
  ShowComboList(s.ports, false);

  // The converter pulled out: its port goes, and its label with it.
  PickComboItem(s.ports, 1);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340"; }, 3000));
  converter.Remove();
  ClearSerialPorts();
  AddSerialPort("\\Device\\Serial0", "COM3");
  AddSerialPort("\\Device\\Serial2", "COM5");
  CHECK(ItemsBecome(s.ports, {"COM3", "COM5"}));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM3: Standard Serial over Bluetooth link"; }, kOneScanMs));
  // No box was raised on the way.
  CHECK(!FindMessageBox(program.Id()));
  Close(s.top);
  CHECK(program.WaitForExit());
}
