// The window with the fake's device table: the user's pick kept across scans or the
// port chosen by the rules (the converter used last when it alone is listed), the
// device beside each port and in the label, the device lookup only when the list
// changes, a failing lookup, the converter remembered after a successful Execute, and
// the count armed for it among several ports and fired only while it still holds.
#include <algorithm>
#include <string>
#include <vector>

#include "ports/converter_memory.h"
#include "ports/serial_list.h"
#include "support/ports_fixture.h"
#include "support/testkit.h"

namespace {

using Names = std::vector<std::string>;

using ports_fixture::kConfigDir;
using ports_fixture::kExe;
using ports_fixture::kIni;
// From the character array, not from kConfigDir: an inline string of a header may be
// initialised after this file's own constants (Clang for MinGW linked by lld does so).
const std::string kMemory = std::string(fake_profile::kConfigFolder) + "\\converter.txt";

// The devices a technician's laptop may have, by the port Windows gave them: a
// Bluetooth link, two converters of one model without a serial number (in sockets 1
// and 2, both seen at either port), and one with a serial number. COM5 has no device.
os::PortDevice Device(const std::string& port) {
  os::PortDevice d;
  d.portName = port;
  if (port == "COM3") {
    d.instanceId =
        "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A5B4C3D&0&000000000000_00000000";
    d.friendlyName = "Standard Serial over Bluetooth link (COM3)";
  } else if (port == "COM7" || port == "COM12" || port == "COM8") {
    const std::string socket = port == "COM8" ? "2" : "1";
    d.instanceId = "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&" + socket;
    d.hardwareIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
    d.friendlyName = "USB-SERIAL CH340 (" + port + ")";
    d.deviceDesc = "USB-SERIAL CH340";
  } else if (port == "COM9") {
    d.instanceId = "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000";
    d.hardwareIds = {"FTDIBUS\\COMPORT&VID_0403&PID_6001"};
    d.friendlyName = "USB Serial Port (COM9)";
  }
  return d;
}

std::string Joined(const Names& names) {
  std::string out;
  for (const std::string& n : names) out += "[" + n + "]";
  return out;
}

const char kCh340Memory[] = "vid=1A86\r\npid=7523\r\nport=COM7\r\n";

struct ConverterFixture : PortsFixture {
  // The registry lists these ports, each with its device where it has one.
  void Plug(const Names& ports) {
    List(ports);
    os.devices.clear();
    for (const std::string& port : ports) {
      if (port != "COM5") os.devices.push_back(Device(port));
    }
  }
  void Scan() { w.actEnumerateExecute(nullptr); }
  std::string Selected() { return w.cbbPorts.Text(); }
  // The one-second ticks until the count has fired or `limit` seconds have passed.
  void RunCountdown(int limit = 12) {
    for (int i = 0; i < limit && !app.Terminated() && w.Visible(); ++i) app.Advance(1000);
  }
};

}  // namespace

TEST_CASE("a scan keeps the user's pick while it is listed, else selects by the rules") {
  // Each step lists ports, then the user picks one (or not); then a scan runs.
  struct Step {
    Names ports;
    std::string pick;  // empty: the user does nothing
    // expected after the scan
    std::string selected;
    std::string label;
  };
  struct Scenario {
    const char* what;
    std::string memory;  // converter.txt; empty: none
    std::vector<Step> steps;
  };
  const std::string bt = "COM3: Standard Serial over Bluetooth link";
  const std::string ch7 = "COM7: USB-SERIAL CH340";
  const std::string ch12 = "COM12: USB-SERIAL CH340";
  const std::string usedLast = ", the converter used last";
  const std::string notUsedLast = "COM3: not the converter used last; Execute uses it anyway";
  const Scenario scenarios[] = {
      {"pick still listed",
       "",
       {{{"COM3", "COM5", "COM7"}, "", "COM3", bt},
        {{"COM3", "COM5", "COM7"}, "COM7", "COM7", ch7},
        {{"COM3", "COM5", "COM7"}, "", "COM7", ch7},
        {{"COM5", "COM7"}, "", "COM7", ch7},
        {{"COM9", "COM3", "COM5", "COM7"}, "", "COM7", ch7}}},
      {"pick gone",
       "",
       {{{"COM3", "COM5", "COM7"}, "COM5", "COM5", "COM5"},
        {{"COM3", "COM7"}, "", "COM3", bt},
        // The port back again: the earlier pick does not come back with it.
        {{"COM3", "COM5", "COM7"}, "", "COM3", bt}}},
      {"list emptied and refilled",
       "",
       {{{"COM3", "COM7"}, "COM7", "COM7", ch7},
        {{}, "", "==  No ports ==", ""},
        {{"COM3", "COM7"}, "", "COM3", bt}}},
      {"remembered converter present",
       kCh340Memory,
       {{{"COM3", "COM5"}, "", "COM3", bt},
        {{"COM3", "COM5", "COM12"}, "", "COM12", ch12 + usedLast},
        // The user's pick wins over it, and it is still named when picked again.
        {{"COM3", "COM5", "COM12"}, "COM5", "COM5", "COM5"},
        {{"COM3", "COM5", "COM12"}, "COM12", "COM12", ch12 + usedLast}}},
      {"pick gone, then the converter comes: chosen by the rules again",
       kCh340Memory,
       {{{"COM3", "COM5"}, "COM5", "COM5", "COM5"},
        // Alone, the Bluetooth port is not taken for the converter.
        {{"COM3"}, "", "COM3", notUsedLast},
        {{"COM3", "COM12"}, "", "COM12", ch12 + usedLast}}},
      {"remembered converter absent",
       kCh340Memory,
       {{{"COM5", "COM3", "COM9"}, "", "COM5", "COM5"}, {{"COM3", "COM9"}, "", "COM3", bt}}},
      {"remembered converter twice",
       kCh340Memory,
       {{{"COM3", "COM7", "COM8"}, "", "COM3", bt},
        {{"COM3", "COM7", "COM8"}, "COM8", "COM8", "COM8: USB-SERIAL CH340"}}},
      {"a memory of the port name alone",
       "port=COM5\r\n",
       {{{"COM3", "COM5", "COM7"}, "", "COM5", "COM5, the port used last"}}},
  };
  for (const Scenario& sc : scenarios) {
    ConverterFixture f;
    if (!sc.memory.empty()) f.os.AddFile(kMemory, sc.memory);
    f.Start();
    int n = 0;
    for (const Step& s : sc.steps) {
      const std::string note = std::string(sc.what) + ", step " + std::to_string(++n);
      f.Plug(s.ports);
      f.Scan();
      if (!s.pick.empty()) {
        const auto& items = f.w.cbbPorts.Items();
        const auto at = std::find(items.begin(), items.end(), s.pick);
        REQUIRE(at != items.end());
        f.w.cbbPorts.UserSelect(static_cast<int>(at - items.begin()));
      }
      // A scan of each kind: the automatic one, F5, and the rescan button.
      f.app.Advance(2500);
      f.w.UserShortcut({tk::keys::kF5, false});
      f.w.btnReload.UserClick();
      CHECK_EQ_AT(note, f.Selected(), s.selected);
      CHECK_EQ_AT(note, f.w.lblPortDevice.Caption(), s.label);
    }
    CHECK_EQ_AT(sc.what, f.os.boxes.size(), static_cast<size_t>(0));
  }
}

TEST_CASE("the port box keeps bare names and carries each port's device beside it") {
  ConverterFixture f;
  f.Plug({"COM3", "COM5", "COM7", "COM9"});
  f.Start();
  CHECK_EQ(Joined(f.w.cbbPorts.Items()), Joined({"COM3", "COM5", "COM7", "COM9"}));
  CHECK_EQ(Joined(f.w.cbbPorts.ItemDetails()),
           Joined({"Standard Serial over Bluetooth link", "", "USB-SERIAL CH340", "USB Serial Port"}));
  CHECK_EQ(f.w.lblCount.Caption(), std::string("4"));
  // Execute writes the bare name.
  f.w.cbbPorts.UserSelect(2);
  f.w.btnrun.UserClick();
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM7\r\n"));
}

TEST_CASE("devices are looked at on start-up, F5, the rescan button, a new list and a device change only") {
  ConverterFixture f;
  f.Plug({"COM3", "COM7"});
  f.Start();
  const int atStart = f.os.deviceListings;
  CHECK_EQ(atStart, 1);
  // Both listings, each time: the ports' devices and the USB ones.
  auto looks = [&] {
    CHECK_EQ(f.os.usbListings, f.os.deviceListings);
    return f.os.deviceListings - atStart;
  };

  // Ten automatic scans, an activation and the user's pick: the same list, no look;
  // a device changing under an unchanged list is not seen by them.
  f.os.devices.clear();
  f.app.Advance(std::uint64_t{2500} * 10);
  f.w.UserActivate();
  f.w.cbbPorts.UserSelect(1);
  CHECK_EQ(looks(), 0);
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string("COM7: USB-SERIAL CH340"));
  // F5 and the rescan button look, the list unchanged.
  f.w.UserShortcut({tk::keys::kF5, false});
  CHECK_EQ(looks(), 1);
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string("COM7"));
  f.w.btnReload.UserClick();
  CHECK_EQ(looks(), 2);

  // A port plugged in: one look, for the new list; none for the scans after it.
  f.Plug({"COM3", "COM7", "COM9"});
  f.app.Advance(std::uint64_t{2500} * 3);
  CHECK_EQ(looks(), 3);
  CHECK_EQ(f.w.cbbPorts.ItemDetails().at(2), std::string("USB Serial Port"));
  // No port is a new list too: a converter may be there without its port.
  f.Plug({});
  f.app.Advance(2500);
  CHECK_EQ(looks(), 4);
  CHECK(f.w.cbbPorts.ItemDetails().empty());

  // Windows' word that devices changed, five times 100 ms apart as for one plug: one
  // look, 250 ms after the last.
  for (int i = 0; i < 5; ++i) {
    f.w.UserDeviceChange();
    f.app.Advance(100);
  }
  CHECK_EQ(looks(), 4);
  f.app.Advance(150);
  CHECK_EQ(looks(), 5);
  f.app.Advance(std::uint64_t{2500} * 2);
  CHECK_EQ(looks(), 5);
}

TEST_CASE("a device that keeps changing is looked at no later than 1 s after a burst's first message") {
  ConverterFixture f;
  f.Plug({"COM3"});
  f.Start();
  const int atStart = f.os.deviceListings;
  const std::uint64_t start = f.app.Now();
  // Windows' word every 200 ms for 3 s, never 250 ms of quiet: the looks after each
  // second of the burst, none before the first second is over.
  std::string looks;
  for (int i = 0; i < 15; ++i) {
    f.w.UserDeviceChange();
    f.app.Advance(200);
    looks += std::to_string(f.os.deviceListings - atStart);
  }
  CHECK_EQ(f.app.Now() - start, std::uint64_t{3000});
  CHECK_EQ(looks, std::string("000011111222223"));
  // The burst over, nothing more is owed.
  f.app.Advance(2000);
  CHECK_EQ(f.os.deviceListings - atStart, 3);
}

TEST_CASE("a failing device lookup shows the names alone, raises no box and stops no scan") {
  ConverterFixture f;
  f.os.AddFile(kMemory, kCh340Memory);
  f.os.devicesFail = true;
  f.Plug({"COM3", "COM12"});
  f.Start();
  CHECK_EQ(Joined(f.w.cbbPorts.Items()), Joined({"COM3", "COM12"}));
  CHECK_EQ(Joined(f.w.cbbPorts.ItemDetails()), Joined({"", ""}));
  // Without devices the converter is not known: the first port, nothing armed.
  CHECK_EQ(f.Selected(), std::string("COM3"));
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string("COM3"));
  CHECK(f.w.btnrun.Enabled());
  CHECK(f.w.lblManyPorts.Visible());
  CHECK(!f.w.chkAutoExucute.Enabled());
  CHECK(f.os.boxes.empty());

  // Working again: the next change of the list finds the devices.
  f.os.devicesFail = false;
  f.Plug({"COM3", "COM12", "COM5"});
  f.app.Advance(2500);
  CHECK_EQ(f.Selected(), std::string("COM12"));
  CHECK_EQ(f.w.lblPortDevice.Caption(), std::string("COM12: USB-SERIAL CH340, the converter used last"));
}

TEST_CASE(
    "after a successful Execute the executed port's device is remembered; a failed start remembers nothing") {
  struct Row {
    const char* what;
    std::string pick;
    int configuration;  // 0 None (shell open), 1 Standard (shell execute)
    bool shellWorks;
    bool iniWritable;
    std::string memory;    // converter.txt afterwards; empty: none written
    bool portLine = true;  // false: the INI file has none, and the user starts anyway
  };
  const Row rows[] = {
      {"a converter, started with its configuration", "COM7", 1, true, true,
       "vid=1A86\r\npid=7523\r\nport=COM7\r\nused=2026-12-18 09:30\r\n"},
      {"a converter with a serial number, opened", "COM9", 0, true, true,
       "vid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=COM9\r\nused=2026-12-18 09:30\r\n"},
      {"a port without a device: its name alone", "COM5", 1, true, true,
       "port=COM5\r\nused=2026-12-18 09:30\r\n"},
      {"a Bluetooth link: its name alone", "COM3", 1, true, true, "port=COM3\r\nused=2026-12-18 09:30\r\n"},
      {"the served program did not start", "COM7", 1, false, true, ""},
      {"the INI file could not be written", "COM7", 1, true, false, ""},
      {"no port line, started on Yes: the port line names no converter", "COM7", 1, true, true, "", false},
  };
  for (const Row& r : rows) {
    ConverterFixture f;
    f.Plug({"COM3", "COM5", "COM7", "COM9"});
    f.Start();
    f.os.shellResult = r.shellWorks;
    f.os.Find(kIni)->readOnly = !r.iniWritable;
    if (!r.portLine) {
      f.os.AddFile(kIni, "[serial]\r\n");
      f.os.answers.push_back({os::mb::kIdYes, nullptr});
    }
    f.w.cmbConfig.UserSelect(r.configuration);
    const auto& items = f.w.cbbPorts.Items();
    f.w.cbbPorts.UserSelect(static_cast<int>(std::find(items.begin(), items.end(), r.pick) - items.begin()));
    f.w.btnrun.UserClick();
    CHECK_EQ_AT(r.what, f.os.HasFile(kMemory) ? f.os.Contents(kMemory) : std::string(), r.memory);
    CHECK_EQ_AT(r.what, f.os.HasFile(kConfigDir + "\\converter-new.txt"), false);
    CHECK_EQ_AT(r.what, f.app.Terminated(), r.shellWorks && r.iniWritable);
  }
}

TEST_CASE("Execute puts its converter first in the kit as the file stands then, and the look reads the kit") {
  const std::string kit =
      "vid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=COM9\r\nused=2026-12-17 16:05\r\n"
      "\r\nport=COM3\r\nused=2026-12-16 08:00\r\n";
  struct Row {
    const char* what;
    bool forgottenMeanwhile;  // the user deleted converter.txt while the window was open
    std::string memory;       // converter.txt afterwards
  };
  const Row rows[] = {
      {"a converter new to the kit goes first", false,
       "vid=1A86\r\npid=7523\r\nport=COM7\r\nused=2026-12-18 11:45\r\n\r\n" + kit},
      {"the kit forgotten meanwhile: a kit of one", true,
       "vid=1A86\r\npid=7523\r\nport=COM7\r\nused=2026-12-18 11:45\r\n"},
  };
  for (const Row& r : rows) {
    ConverterFixture f;
    f.os.AddFile(kMemory, kit);
    f.Plug({"COM3", "COM5", "COM7", "COM9"});
    f.Start();
    // Both kit converters are listed: the most recent is selected and named so.
    CHECK_EQ_AT(r.what, f.Selected(), std::string("COM9"));
    CHECK_EQ_AT(r.what, f.w.lblPortDevice.Caption(),
                std::string("COM9: USB Serial Port, the converter used last"));
    if (r.forgottenMeanwhile) f.os.RemoveFile(kMemory);
    f.os.now = {2026, 12, 18, 11, 45};
    const auto& items = f.w.cbbPorts.Items();
    f.w.cbbPorts.UserSelect(static_cast<int>(std::find(items.begin(), items.end(), "COM7") - items.begin()));
    f.w.btnrun.UserClick();
    CHECK_EQ_AT(r.what, f.os.Contents(kMemory), r.memory);
  }
}

TEST_CASE("the converter used last among several ports is armed, counts down and is executed") {
  ConverterFixture f;
  f.os.AddFile(kMemory, kCh340Memory);
  f.Plug({"COM3", "COM5", "COM12"});
  f.AutoExecute(3);
  f.Start();
  CHECK_EQ(f.Selected(), std::string("COM12"));
  CHECK(Access::AutoExecArmed(f.w));
  CHECK(f.w.chkAutoExucute.Enabled());
  CHECK(!f.w.btnrun.Enabled());
  CHECK(!f.w.lblManyPorts.Visible());
  CHECK_EQ(f.w.lblCount.Caption(), std::string("3"));
  f.RunCountdown();
  CHECK(f.app.Terminated());
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM12\r\n"));
  CHECK_EQ(f.os.shellLog.size(), static_cast<size_t>(1));
}

TEST_CASE("at the count's end Execute runs only while the converter is still the one match and selected") {
  struct Row {
    const char* what;
    Names atEnd;  // the ports as the count ends
    bool pickOther;
    bool executed;
  };
  const Row rows[] = {
      {"unchanged", {"COM3", "COM12"}, false, true},
      // Another unit of the model could have taken the converter's place.
      {"moved to another port meanwhile", {"COM3", "COM7"}, false, false},
      {"a second one of the model came", {"COM3", "COM12", "COM8"}, false, false},
      {"pulled out, another port left", {"COM3", "COM5"}, false, false},
      {"the user picked the other port", {"COM3", "COM12"}, true, false},
  };
  for (const Row& r : rows) {
    ConverterFixture f;
    f.os.AddFile(kMemory, kCh340Memory);
    f.Plug({"COM3", "COM12"});
    f.AutoExecute(2);
    f.Start();
    REQUIRE(Access::AutoExecArmed(f.w));
    f.app.Advance(2000);  // shows 0; the firing comes with the next tick
    // Changed after the last automatic scan (at 2.5 s) and before the firing (at 3 s),
    // so only the firing's own scan sees it.
    f.app.Advance(600);
    f.Plug(r.atEnd);
    if (r.pickOther) {
      f.w.cbbPorts.UserSelect(0);
    }
    f.app.Advance(400);
    CHECK_EQ_AT(r.what, f.os.shellLog.size(), static_cast<size_t>(r.executed ? 1 : 0));
    CHECK_EQ_AT(r.what, f.app.Terminated(), r.executed);
    // Nothing started: the window is back for the user.
    if (!r.executed) CHECK_EQ_AT(r.what, f.w.Visible(), true);
  }
}

TEST_CASE("a memory of a port name alone preselects that port but never arms") {
  ConverterFixture f;
  f.os.AddFile(kMemory, "port=COM7\r\n");
  f.Plug({"COM3", "COM7"});
  f.AutoExecute(2);
  f.Start();
  CHECK_EQ(f.Selected(), std::string("COM7"));
  CHECK(!f.w.chkAutoExucute.Enabled());
  CHECK(f.w.lblManyPorts.Visible());
  f.RunCountdown(6);
  CHECK(!f.app.Terminated());
  CHECK(f.os.shellLog.empty());
}
