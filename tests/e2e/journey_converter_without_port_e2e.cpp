// Journey: a converter plugged in without a working port. Its driver is missing, or its
// driver refused it: the window names it and says what is wrong, in a strip below its
// controls that comes and goes with the device, and counts down for no other port
// meanwhile; once the driver is there the loader lists and selects its port. A laptop's
// own serial port disabled in Device Manager is no converter: it is not named and stops
// no countdown.
#include <chrono>

#include "e2e/journey_devices.h"

using namespace journey;

namespace {

// The window grown by the strip (by its text's measured height and 6 pixels), the
// bottom panel where it is without it, and the text (its lines in the middle of the
// strip) below that panel and inside the window with the padding left over.
void CheckStripPlace(Window top, Window strip) {
  CHECK(WaitUntil([&] { return ClientRect(top).height > kPlainHeight; }));
  const Rect panel = PlaceInParent(FindChildAt(top, "OstrelPanel", 200, 240));
  const Rect r = PlaceInParent(strip);
  CHECK_EQ(panel.top, 212);
  CHECK(r.top >= panel.top + panel.height);
  CHECK(r.top + r.height <= ClientRect(top).height - 3);  // the text whole, the padding left over
  CHECK(r.left >= 0 && r.left + r.width <= ClientRect(top).width);
}

}  // namespace

TEST_CASE(
    "a converter without its driver and no ports: named and explained, then listed once its driver is in") {
  Session session("journey-driverless");
  const ServedProgram served("C:\\Ostrel Journey\\Driverless");
  served.Install("0");
  ListOnlyPorts({});
  PortDeviceEntry driverless = PlugDriverlessConverter(2);
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  Window strip = WaitForStrip(s.top, kDriverlessSaid);
  REQUIRE(strip);
  CheckStripPlace(s.top, strip);
  // The port controls keep speaking of listed ports.
  CHECK(WarningShows(s, kNoPortsWarning));
  CHECK_EQ(Text(s.count), std::string("0"));
  if (!GetOptions().artifacts.empty()) {
    Repaint(s.top);
    SaveScreenshot(GetOptions().artifacts + "/converter-without-driver.bmp");
  }

  // The driver installed: the device becomes a Ports-class one with its port, Windows
  // lists the port, and the strip goes with the extra height.
  driverless.Remove();
  PortDeviceEntry converter = PlugConverter("COM7", 2);
  ListOnlyPorts({"COM7"});
  CHECK(ItemsBecome(s.ports, {"COM7"}));
  CHECK(WaitUntil([&] { return !IsVisible(strip); }, kOneScanMs));
  CHECK(WaitUntil([&] { return ClientRect(s.top).height == kPlainHeight; }));
  CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340"; }));
  CHECK(!FindMessageBox(program.Id()));
  Close(s.top);
  CHECK(program.WaitForExit());
}

TEST_CASE("a refused converter beside a Bluetooth port: with auto-execute on, nothing counts down") {
  Session session("journey-refused");
  const ServedProgram served("C:\\Ostrel Journey\\Refused");
  served.Install("2");
  ListOnlyPorts({"COM3"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  PortDeviceEntry refused = PlugRefusedConverter("COM5");
  Process& program = session.Start();
  const Screen s = FindScreen(program);

  Window strip = WaitForStrip(s.top, kRefusedSaid);
  REQUIRE(strip);
  CheckStripPlace(s.top, strip);
  CHECK(ItemsBecome(s.ports, {"COM3"}));
  CHECK_EQ(CheckState(s.autoExecute), 1);
  CHECK(!IsEnabled(s.autoExecute));
  CHECK(IsEnabled(s.run));
  // Twice the count's length: the Bluetooth port is not written, nothing is started.
  WaitUntil([] { return false; }, 4500);
  CHECK(!fs::exists(served.record));
  CHECK_EQ(ReadAll(served.ini), served.oldIni);
  CHECK(IsVisible(s.top));
  CHECK(!FindMessageBox(program.Id()));
  if (!GetOptions().artifacts.empty()) {
    Repaint(s.top);
    SaveScreenshot(GetOptions().artifacts + "/converter-refused.bmp");
  }
  Close(s.top);
  CHECK(program.WaitForExit());
}

TEST_CASE(
    "a disabled on-board port beside a lone CH340: not named, and auto-execute counts down and starts") {
  Session session("journey-onboard-disabled");
  const ServedProgram served("C:\\Ostrel Journey\\OnBoardDisabled");
  served.Install("2");
  ListOnlyPorts({"COM7"});
  PortDeviceEntry onBoard = PlugDisabledOnBoardPort("COM1");
  PortDeviceEntry converter = PlugConverter("COM7", 1);
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM7: USB-SERIAL CH340"; }));
  CHECK_EQ(ClientRect(s.top).height, kPlainHeight);  // no strip
  CHECK(IsEnabled(s.autoExecute));
  REQUIRE(program.WaitForExit(15000));
  CHECK_EQ(program.ExitCode(), 0u);
  served.CheckStartedWith("COM7");
  // The Execute remembered the converter: the cases after this one start without a memory.
  fs::remove(ConverterMemoryFile());
}

TEST_CASE("a driverless converter plugged in and pulled out while the window is open, as Windows says") {
  Session session("journey-device-change");
  const ServedProgram served("C:\\Ostrel Journey\\DeviceChange");
  served.Install("0");
  ListOnlyPorts({"COM3"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  Process& program = session.Start();
  const Screen s = FindScreen(program);
  CHECK(WaitUntil([&] { return Text(s.device) == "COM3: Standard Serial over Bluetooth link"; }));
  CHECK_EQ(ClientRect(s.top).height, kPlainHeight);

  // Plugged in: no port changes, so only Windows' word tells the window; it comes as a
  // burst, and one look after it is enough.
  PortDeviceEntry driverless = PlugDriverlessConverter(1);
  for (int i = 0; i < 3; ++i) CHECK(SendDevicesChanged(s.top));
  Window strip = WaitForStrip(s.top, kDriverlessSaid, 2000);
  REQUIRE(strip);
  CheckStripPlace(s.top, strip);

  // Pulled out: the strip goes, the window is as before.
  driverless.Remove();
  CHECK(SendDevicesChanged(s.top));
  CHECK(WaitUntil([&] { return !IsVisible(strip); }, 2000));
  // The strip hides, then the window shrinks: another process may look in between.
  CHECK(WaitUntil([&] { return ClientRect(s.top).height == kPlainHeight; }, 2000));
  CHECK_EQ(Text(s.device), std::string("COM3: Standard Serial over Bluetooth link"));

  // Plugged in again while another device keeps re-enumerating: Windows' word every
  // 200 ms for 3 s, never 250 ms of quiet, yet the look comes about 1 s after the first.
  PortDeviceEntry again = PlugDriverlessConverter(1);
  const auto first = std::chrono::steady_clock::now();
  bool named = false;
  for (int i = 0; i < 15 && !named; ++i) {
    CHECK(SendDevicesChanged(s.top));
    // Paces the messages; stops early once the strip is there.
    named = WaitUntil([&] { return IsVisible(strip) && Text(strip) == kDriverlessSaid; }, 200);
  }
  const auto after =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first);
  CHECK(named);
  CHECK(after.count() < 2000);
  CHECK(!FindMessageBox(program.Id()));
  Close(s.top);
  CHECK(program.WaitForExit());
}

TEST_CASE("at 144 DPI the strip and the window grow one and a half times, the text inside") {
  Session session("journey-refused-144");
  const ServedProgram served("C:\\Ostrel Journey\\Refused144");
  served.Install("0");
  // Where Wine reads the screen's DPI when a program starts: 144 as a DWORD.
  SetRegistryValue(Root::kCurrentUser, "Control Panel\\Desktop", "LogPixels", os::reg::kDword,
                   std::string("\x90\0\0\0", 4));
  ListOnlyPorts({"COM3"});
  PortDeviceEntry bluetooth = PlugBluetoothLink("COM3");
  PortDeviceEntry refused = PlugRefusedConverter("COM5");
  PortDeviceEntry driverless = PlugDriverlessConverter(1);
  Process& program = session.Start();
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  Window strip = WaitForStrip(top, std::string(kRefusedSaid) + "\n" + kDriverlessSaid);
  REQUIRE(strip);
  // Two converters, two rows of text at least: the strip grows by their measured
  // height at 144 DPI and its padding.
  CHECK(WaitUntil([&] { return ClientRect(top).height >= kPlainHeight * 3 / 2 + 2 * 13 + 9; }));
  const Rect r = PlaceInParent(strip);
  CHECK(r.top >= (212 + 66) * 3 / 2);
  CHECK(r.top + r.height <= ClientRect(top).height - 4);
  if (!GetOptions().artifacts.empty()) {
    Repaint(top);
    SaveScreenshot(GetOptions().artifacts + "/converters-without-port-144dpi.bmp");
  }
  Close(top);
  CHECK(program.WaitForExit());
}

TEST_CASE(
    "a 60-character device name at 144 DPI: the strip shows it whole, inside the work area, also after a "
    "restore") {
  Session session("journey-long-name-144");
  const ServedProgram served("C:\\Ostrel Journey\\LongName144");
  served.Install("0");
  SetRegistryValue(Root::kCurrentUser, "Control Panel\\Desktop", "LogPixels", os::reg::kDword,
                   std::string("\x90\0\0\0", 4));
  ListOnlyPorts({});
  Process& program = session.Start();
  const Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));
  // Wine's work area is the whole virtual desktop (1024 x 768).
  const Rect work{0, 0, 1024, 768};
  const int plain = kPlainHeight * 3 / 2;
  DeviceToMake wanted;
  wanted.portsClass = false;
  wanted.instanceId = "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&4";
  wanted.hardwareIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
  wanted.deviceDesc = "USB-SERIAL CH340 Industrial Isolated RS-485 Converter Rev. B";  // 60 characters
  REQUIRE(wanted.deviceDesc.size() == 60);
  wanted.problemCode = 28;
  const std::string said =
      wanted.deviceDesc +
      ": plugged in, but no driver is installed for it (code 28) \xE2\x80\x94 see Help (F1)";

  // The strip's text sits in its place with the padding left over, so no row is cut,
  // and the grown window is inside the work area.
  const auto checkWhole = [&](const char* when) {
    Window strip = WaitForStrip(top, said);
    REQUIRE(strip);
    CHECK_EQ_AT(when, WaitUntil([&] { return ClientRect(top).height > plain; }), true);
    const Rect r = PlaceInParent(strip);
    const int place = ClientRect(top).height - plain;
    CHECK_EQ_AT(when, r.height <= place - 6, true);      // rows of text whole, wrapped at the width
    CHECK_EQ_AT(when, r.height > 14 * 3 / 2 + 4, true);  // more than one row (14 px at 96 DPI): it wraps
    CHECK_EQ_AT(when, r.top >= (212 + 66) * 3 / 2 && r.top + r.height <= ClientRect(top).height, true);
    const Rect frame = ScreenRect(top);
    CHECK_EQ_AT(when, frame.top >= work.top && frame.top + frame.height <= work.top + work.height, true);
    CHECK_EQ_AT(when, frame.left >= work.left && frame.left + frame.width <= work.left + work.width, true);
  };

  // Dragged down to the desktop's bottom edge, then the converter comes.
  MoveTo(top, 100, work.height - ScreenRect(top).height);
  {
    PortDeviceEntry longName = CreateDevice(wanted);
    REQUIRE(SendDevicesChanged(top));
    checkWhole("shown");
    if (!GetOptions().artifacts.empty()) {
      Repaint(top);
      SaveScreenshot(GetOptions().artifacts + "/long-device-name-144dpi.bmp");
    }
  }
  REQUIRE(SendDevicesChanged(top));
  CHECK(WaitUntil([&] { return ClientRect(top).height == plain; }));

  // Plugged in while the window is minimised: whole after the restore.
  MoveTo(top, 100, work.height - ScreenRect(top).height);
  Minimise(top);
  PortDeviceEntry again = CreateDevice(wanted);
  REQUIRE(SendDevicesChanged(top));
  // The look comes 250 ms after the message: the strip's text is set meanwhile.
  CHECK(WaitUntil([&] { return FindChild(top, "Static", said).handle != 0; }));
  Restore(top);
  checkWhole("restored");
  Close(top);
  CHECK(program.WaitForExit());
}
