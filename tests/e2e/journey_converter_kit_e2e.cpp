// The technician's kit: converter A alone counts down and starts Ostrel; the next day
// converter B, beside a Bluetooth link port, is new to the loader, so the technician
// picks it and starts by hand; with A, B and the Bluetooth port all plugged in, B (used
// last) is selected and nothing counts down, since either converter could be the one
// meant; then A, in another socket and beside the Bluetooth port, is found as a
// converter used before, counts down and starts. converter.txt keeps both, the one
// used last first.
#include <filesystem>

#include "e2e/journey_devices.h"

using namespace journey;

namespace {

// The two converters' entries in converter.txt as far as their port's name.
const std::string kEntryA = std::string("vid=") + kConverterVid + "\r\npid=" + kConverterPid + "\r\nport=";
const std::string kEntryB = "vid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=";

}  // namespace

TEST_CASE("two converters of the kit: each counts down among other ports, both at once ask the user") {
  const ServedProgram served("C:\\Ostrel Journey\\Kit");
  std::filesystem::remove(ConverterMemoryFile());
  {
    // Converter A alone, auto-execute on: the one-port case.
    Session session("journey-kit-a-alone");
    served.Install("2");
    ListOnlyPorts({"COM7"});
    PortDeviceEntry a = PlugConverter("COM7", 1);
    Process& program = session.Start();
    const Screen s = FindScreen(program);
    CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340"; }));
    CHECK(WaitUntil([&] { return Text(s.display) == "1"; }, 3000));
    REQUIRE(program.WaitForExit(15000));
    served.CheckStartedWith("COM7");
    CHECK_EQ(ReadAll(ConverterMemoryFile()).find(kEntryA + "COM7\r\nused="), size_t{0});
  }
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  {
    // Converter B beside the Bluetooth port: not of the kit, so nothing counts down and
    // the technician picks it.
    Session session("journey-kit-b-by-hand");
    served.Install("2");
    ListOnlyPorts({"COM3", "COM9"});
    PortDeviceEntry b = PlugFtdiConverter("COM9");
    Process& program = session.Start();
    const Screen s = FindScreen(program);
    REQUIRE(ItemsBecome(s.ports, {"COM3", "COM9"}));
    REQUIRE(WaitUntil([&] { return IsEnabled(s.run); }, kOneScanMs));
    CHECK_EQ(ComboSelection(s.ports), 0);
    CHECK(!IsEnabled(s.autoExecute));
    PickComboItem(s.ports, 1);
    CHECK(WaitUntil([&] { return Text(s.device) == "COM9: USB Serial Port"; }, 3000));
    Click(s.run);
    REQUIRE(program.WaitForExit());
    served.CheckStartedWith("COM9");
    // B first, A kept after it.
    const std::string memory = ReadAll(ConverterMemoryFile());
    CHECK_EQ(memory.find(kEntryB + "COM9\r\nused="), size_t{0});
    CHECK(memory.find("\r\n\r\n" + kEntryA + "COM7\r\nused=") != std::string::npos);
  }
  {
    // A, B and the Bluetooth port at once: B, used last, is selected, the hint asks
    // the user to choose and the count holds.
    Session session("journey-kit-both");
    served.Install("2");
    ListOnlyPorts({"COM3", "COM12", "COM9"});
    PortDeviceEntry a = PlugConverter("COM12", 2);
    PortDeviceEntry b = PlugFtdiConverter("COM9");
    Process& program = session.Start();
    const Screen s = FindScreen(program);
    REQUIRE(ItemsBecome(s.ports, {"COM3", "COM12", "COM9"}));
    CHECK(WaitUntil([&] { return Text(s.device) == "COM9: USB Serial Port, the converter used last"; }));
    CHECK_EQ(ComboSelection(s.ports), 2);
    CHECK(WaitUntil([&] { return IsVisible(s.hint); }, kOneScanMs));
    CHECK(!IsEnabled(s.autoExecute));
    CHECK(IsEnabled(s.run));
    CHECK(!WaitUntil([&] { return Text(s.display) != "2"; }, 3200));
    CHECK(program.Running());
  }
  // A in another socket and COM number, beside the Bluetooth port: a converter used
  // before, armed among the two ports.
  Session session("journey-kit-a-again");
  served.Install("2");
  ListOnlyPorts({"COM3", "COM12"});
  PortDeviceEntry a = PlugConverter("COM12", 2);
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(ItemsBecome(s.ports, {"COM3", "COM12"}));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM12: USB-SERIAL CH340, a converter used before"; }));
  CHECK_EQ(ComboSelection(s.ports), 1);
  CHECK(IsEnabled(s.autoExecute));
  CHECK(!IsVisible(s.hint));
  CHECK(WaitUntil([&] { return Text(s.display) == "1"; }, 3000));
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM12");
  const std::string memory = ReadAll(ConverterMemoryFile());
  CHECK_EQ(memory.find(kEntryA + "COM12\r\nused="), size_t{0});
  CHECK(memory.find("\r\n\r\n" + kEntryB + "COM9\r\nused=") != std::string::npos);
}
