// Journeys of the converter used last. The technician picks the converter beside a
// Bluetooth link port and presses Execute; the next day it is plugged into another USB
// socket and Windows gives it another COM number: the loader finds it by its device,
// selects it, counts down although two ports are listed, and starts the served program
// with the new port. Two converters of that model at once are not told apart, so
// nothing is armed for either. A disabled Bluetooth port beside it is no converter and
// stops nothing; a lone converter of another model is the one meant and counts down.
#include <filesystem>

#include "e2e/journey_devices.h"

using namespace journey;

TEST_CASE("the converter used last, moved to another socket and COM number, is selected and auto-executed") {
  const ServedProgram served("C:\\Ostrel Journey\\Known");
  std::filesystem::remove(ConverterMemoryFile());
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  {
    // The first day: auto-execute off, the technician picks the converter.
    Session session("journey-known-converter-first");
    served.Install("0");
    ListOnlyPorts({"COM3", "COM7"});
    PortDeviceEntry converter = PlugConverter("COM7", 1);
    Process& program = session.Start();
    const Screen s = FindScreen(program);
    REQUIRE(ItemsBecome(s.ports, {"COM3", "COM7"}));
    REQUIRE(WaitUntil([&] { return IsEnabled(s.run); }, kOneScanMs));
    CHECK_EQ(ComboSelection(s.ports), 0);  // nothing remembered yet: the first
    PickComboItem(s.ports, 1);
    CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340"; }, 3000));
    Click(s.run);
    REQUIRE(program.WaitForExit());
    served.CheckStartedWith("COM7");
    // Remembered by its device: vendor and product, no serial number to remember.
    const std::string memory = ReadAll(ConverterMemoryFile());
    CHECK(memory.find(std::string("vid=") + kConverterVid) != std::string::npos);
    CHECK(memory.find(std::string("pid=") + kConverterPid) != std::string::npos);
  }

  // The next day: another socket, another COM number, the Bluetooth port listed first,
  // auto-execute on for 3 seconds.
  Session session("journey-known-converter-moved");
  served.Install("3");
  ListOnlyPorts({"COM3", "COM12"});
  PortDeviceEntry converter = PlugConverter("COM12", 2);
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(ItemsBecome(s.ports, {"COM3", "COM12"}));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM12: USB-SERIAL CH340, the converter used last"; }));
  CHECK_EQ(ComboSelection(s.ports), 1);
  // Armed as if it were alone: the count shows both ports, no "select one" hint, the
  // box enabled and Execute waiting for the count.
  CHECK_EQ(Text(s.count), std::string("2"));
  CHECK(IsEnabled(s.autoExecute));
  CHECK_EQ(CheckState(s.autoExecute), 1);
  CHECK(!IsEnabled(s.run));
  CHECK(WaitUntil([&] { return Text(s.display) == "1"; }, 4000));
  CHECK(!IsVisible(s.hint));
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM12");
}

TEST_CASE("two converters of the remembered model: neither is armed, the count holds") {
  Session session("journey-known-converter-twice");
  const ServedProgram served("C:\\Ostrel Journey\\Twice");
  served.Install("3");
  RememberConverter();
  ListOnlyPorts({"COM3", "COM5", "COM8"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  PortDeviceEntry first = PlugConverter("COM5", 1);
  PortDeviceEntry second = PlugConverter("COM8", 2);
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  CHECK(ItemsBecome(s.ports, {"COM3", "COM5", "COM8"}));
  CHECK(WaitUntil([&] { return IsVisible(s.hint); }, kOneScanMs));
  CHECK_EQ(ComboSelection(s.ports), 0);
  CHECK_EQ(Text(s.device), std::string("COM3: Standard Serial over Bluetooth link"));
  CHECK(!IsEnabled(s.autoExecute));
  CHECK(IsEnabled(s.run));
  CHECK(!WaitUntil([&] { return Text(s.display) != "3"; }, 3200));

  // Picking one of them does not arm either: the other could be the one meant.
  PickComboItem(s.ports, 2);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM8: USB-SERIAL CH340"; }, 3000));
  CHECK(!WaitUntil([&] { return Text(s.display) != "3"; }, 2200));
  CHECK(!IsEnabled(s.autoExecute));
  CHECK(program.Running());

  Click(s.run);
  REQUIRE(program.WaitForExit());
  served.CheckStartedWith("COM8");
}

TEST_CASE("the converter used last beside a working and a disabled Bluetooth port counts down and starts") {
  Session session("journey-known-converter-bluetooth-off");
  const ServedProgram served("C:\\Ostrel Journey\\KnownBluetoothOff");
  served.Install("2");
  RememberConverter();
  ListOnlyPorts({"COM3", "COM7"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  PortDeviceEntry disabled = PlugDisabledBluetoothLink("COM4");
  PortDeviceEntry converter = PlugConverter("COM7", 1);
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(ItemsBecome(s.ports, {"COM3", "COM7"}));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340, the converter used last"; }));
  CHECK(IsEnabled(s.autoExecute));
  CHECK_EQ(ClientRect(s.top).height, kPlainHeight);  // no strip: the disabled port is not named
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM7");
}

TEST_CASE(
    "a lone FTDI converter while the CH340 is remembered: its own name, and it counts down and starts") {
  Session session("journey-other-converter");
  const ServedProgram served("C:\\Ostrel Journey\\OtherConverter");
  served.Install("3");
  RememberConverter();
  ListOnlyPorts({"COM9"});
  PortDeviceEntry ftdi = PlugFtdiConverter("COM9");
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(ItemsBecome(s.ports, {"COM9"}));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM9: USB Serial Port"; }));
  CHECK(IsEnabled(s.autoExecute));
  CHECK(!IsEnabled(s.run));
  CHECK(WaitUntil([&] { return Text(s.display) == "1"; }, 4000));
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM9");
}
