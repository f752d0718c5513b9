// The window with converters plugged in without a working port: the strip below the
// controls that says what is wrong, the window growing by its height only while there
// is something to say, the count not armed for another port meanwhile, and a failing
// device listing that says nothing.
#include <map>
#include <string>
#include <vector>

#include "support/ports_fixture.h"
#include "support/testkit.h"

namespace {

using Names = std::vector<std::string>;

using ports_fixture::kIni;
const std::string kSeeHelp = " \xE2\x80\x94 see Help (F1)";
const std::string kDriverless =
    "USB2.0-Serial: plugged in, but no driver is installed for it (code 28)" + kSeeHelp;
const std::string kRefused =
    "Prolific USB-to-Serial Comm Port: plugged in, but its driver could not start it (code 10)" + kSeeHelp;
const std::string kBoth = kRefused + "\n" + kDriverless;

os::UsbDevice DriverlessCh340(const std::string& socket = "2") {
  os::UsbDevice d;
  d.instanceId = "USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&" + socket;
  d.hardwareIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
  d.deviceDesc = "USB2.0-Serial";
  d.problemCode = 28;
  return d;
}

os::PortDevice RefusedPl2303() {
  os::PortDevice d;
  d.portName = "COM5";
  d.instanceId = "USB\\VID_067B&PID_2303\\6&1F2E3D4C&0&3";
  d.hardwareIds = {"USB\\VID_067B&PID_2303&REV_0300"};
  d.friendlyName = "Prolific USB-to-Serial Comm Port (COM5)";
  d.problemCode = 10;
  return d;
}

os::PortDevice BluetoothPort() {
  os::PortDevice d;
  d.portName = "COM3";
  d.instanceId = "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A5B4C3D&0&0_0";
  d.friendlyName = "Standard Serial over Bluetooth link (COM3)";
  return d;
}

struct ProblemFixture : PortsFixture {
  // What Windows does for a plug or a pull: a burst of messages, then quiet.
  void DevicesChanged() {
    for (int i = 0; i < 3; ++i) w.UserDeviceChange();
    app.Advance(300);
  }
  // Every control but the strip, with its place.
  std::map<std::string, tk::Rect> Places() {
    std::map<std::string, tk::Rect> places;
    for (tk::Control* c : w.AllControls()) {
      if (c != &w.lblConverterProblem) places[c->Name()] = c->Bounds();
    }
    return places;
  }
};

bool SamePlaces(const std::map<std::string, tk::Rect>& a, const std::map<std::string, tk::Rect>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, r] : a) {
    const tk::Rect& o = b.at(name);
    if (r.left != o.left || r.top != o.top || r.width != o.width || r.height != o.height) return false;
  }
  return true;
}

}  // namespace

TEST_CASE("a driverless converter is said in a strip below the controls, which goes with it") {
  ProblemFixture f;
  f.Start();
  const int height = f.w.ClientHeight();
  const auto places = f.Places();
  CHECK(!f.w.lblConverterProblem.Visible());

  // Plugged in without its driver: no port, and the window says why.
  f.os.usbDevices = {DriverlessCh340()};
  f.DevicesChanged();
  REQUIRE(f.w.lblConverterProblem.Visible());
  CHECK_EQ(f.w.lblConverterProblem.Caption(), kDriverless);
  const tk::Rect strip = f.w.lblConverterProblem.Bounds();
  CHECK_EQ(f.w.ClientHeight(), height + strip.height);
  // Below the bottom panel, inside the window; nothing else moved or changed size.
  CHECK_EQ(strip.top, f.w.pnl3.Bounds().top + f.w.pnl3.Bounds().height);
  CHECK_EQ(strip.top + strip.height, f.w.ClientHeight() - f.w.BorderWidth());
  CHECK(SamePlaces(f.Places(), places));
  // The port controls still speak of listed ports only.
  CHECK_EQ(f.w.lblCount.Caption(), std::string("0"));
  CHECK_EQ(f.w.lblNoSerial.Caption(), std::string("No serial ports detected!!!"));
  CHECK(f.os.boxes.empty());

  // Its driver installed: a working port; the strip and the extra height go.
  f.os.usbDevices.clear();
  os::PortDevice working;
  working.portName = "COM7";
  working.instanceId = DriverlessCh340().instanceId;
  working.friendlyName = "USB-SERIAL CH340 (COM7)";
  f.os.devices = {working};
  f.List({"COM7"});
  f.app.Advance(2500);
  CHECK(!f.w.lblConverterProblem.Visible());
  CHECK_EQ(f.w.ClientHeight(), height);
  CHECK(SamePlaces(f.Places(), places));
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string("COM7: USB-SERIAL CH340"));
}

TEST_CASE("several converters without a port: two said, more counted, the strip's height following") {
  ProblemFixture f;
  f.Start();
  const int height = f.w.ClientHeight();
  f.os.devices = {RefusedPl2303()};
  f.w.UserShortcut({tk::keys::kF5, false});
  CHECK_EQ(f.w.lblConverterProblem.Caption(), kRefused);
  const int one = f.w.ClientHeight() - height;
  CHECK(one > 0);

  f.os.usbDevices = {DriverlessCh340()};
  f.w.btnReload.UserClick();
  CHECK_EQ(f.w.lblConverterProblem.Caption(), kBoth);
  const int two = f.w.ClientHeight() - height;
  CHECK(two > one);

  f.os.usbDevices = {DriverlessCh340("2"), DriverlessCh340("3")};
  f.DevicesChanged();
  CHECK_EQ(f.w.lblConverterProblem.Caption(), kRefused + "\nand 2 more converters without a working port");
  // As tall as its text measures at its width, whatever the number of lines.
  const tk::Label& strip = f.w.lblConverterProblem;
  const int measured = 6 + strip.TextHeight(strip.Caption(), strip.Bounds().width);
  CHECK_EQ(f.w.ClientHeight() - height, measured);
  CHECK_EQ(strip.Bounds().height, measured);

  f.os.devices.clear();
  f.os.usbDevices.clear();
  f.DevicesChanged();
  CHECK(!f.w.lblConverterProblem.Visible());
  CHECK_EQ(f.w.ClientHeight(), height);
}

TEST_CASE("with a converter without its port, auto-execute counts down for no other port") {
  ProblemFixture f;
  f.AutoExecute(2);
  f.os.devices = {BluetoothPort(), RefusedPl2303()};
  f.List({"COM3"});
  f.Start();
  CHECK_EQ(f.w.lblConverterProblem.Caption(), kRefused);
  CHECK(f.w.chkAutoExucute.Checked());
  CHECK(!f.w.chkAutoExucute.Enabled());
  CHECK(f.w.btnrun.Enabled());
  f.app.Advance(10000);
  // Nothing started, the INI file untouched: the Bluetooth port was not taken for it.
  CHECK(f.os.shellLog.empty());
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM1\r\n"));
  CHECK(f.w.Visible());

  // The converter pulled out: the lone Bluetooth port counts down as before.
  f.os.devices = {BluetoothPort()};
  f.DevicesChanged();
  CHECK(!f.w.lblConverterProblem.Visible());
  CHECK(f.w.chkAutoExucute.Enabled());
  f.app.Advance(4000);
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM3\r\n"));
  CHECK(f.app.Terminated());
}

TEST_CASE("a failing device listing says nothing of converters, raises no box and stops no scan") {
  struct Row {
    const char* what;
    bool portsFail, usbFail;
  };
  const Row rows[] = {{"USB listing", false, true}, {"Ports listing", true, false}, {"both", true, true}};
  for (const Row& r : rows) {
    ProblemFixture f;
    f.os.devices = {RefusedPl2303(), BluetoothPort()};
    f.os.usbDevices = {DriverlessCh340()};
    f.os.devicesFail = r.portsFail;
    f.os.usbDevicesFail = r.usbFail;
    f.List({"COM3"});
    f.Start();
    f.DevicesChanged();
    CHECK_EQ_AT(r.what, f.w.lblConverterProblem.Visible(), false);
    CHECK_EQ_AT(r.what, f.w.lblCount.Caption(), std::string("1"));
    CHECK_EQ_AT(r.what, f.os.boxes.size(), static_cast<size_t>(0));
    // Working again: the next look finds them.
    f.os.devicesFail = f.os.usbDevicesFail = false;
    f.w.UserShortcut({tk::keys::kF5, false});
    CHECK_EQ_AT(r.what, f.w.lblConverterProblem.Caption(), kBoth);
  }
}

TEST_CASE("a device name that wraps to a third row: the strip takes the height its text measures") {
  ProblemFixture f;
  f.Start();
  const int plain = f.w.ClientHeight();
  f.os.usbDevices = {DriverlessCh340()};
  f.DevicesChanged();
  const int shortName = f.w.ClientHeight() - plain;
  os::UsbDevice longName = DriverlessCh340("3");
  longName.deviceDesc = std::string(120, 'W');
  f.os.usbDevices = {longName};
  f.DevicesChanged();
  const tk::Label& strip = f.w.lblConverterProblem;
  REQUIRE(strip.Caption().compare(0, 120, longName.deviceDesc) == 0);
  // Headless, the toolkit measures 6 pixels a character and 13 a row: three rows here.
  CHECK_EQ(strip.TextHeight(strip.Caption(), strip.Bounds().width), 3 * 13);
  CHECK_EQ(f.w.ClientHeight() - plain, 6 + 3 * 13);
  CHECK_EQ(strip.Bounds().height, 6 + 3 * 13);
  CHECK(f.w.ClientHeight() - plain > shortName);
}
