// Which present devices are converters without a working port, what they are called
// and what the window says of them.
#include <string>
#include <utility>
#include <vector>

#include "ports/port_problems.h"
#include "support/testkit.h"

namespace {

using Names = std::vector<std::string>;

// Builds a Ports-class entry as the port listing reports it. The problem code defaults to 0, which
// the rows treat as no problem: such an entry is reported only when its port name is missing from
// the listed names.
os::PortDevice Port(const std::string& port, const std::string& instanceId, const std::string& friendly,
                    std::uint32_t code = 0) {
  os::PortDevice device;
  device.portName = port;
  device.instanceId = instanceId;
  device.friendlyName = friendly;
  device.problemCode = code;
  return device;
}

// Builds one record of the USB device listing. The id vectors are taken by value and moved in, so
// callers can pass brace lists. An empty compatibleIds stands for a device that declares no class
// ids.
os::UsbDevice Usb(const std::string& instanceId, Names hardwareIds, const std::string& desc,
                  std::uint32_t code, Names compatibleIds = {}) {
  os::UsbDevice device;
  device.instanceId = instanceId;
  device.hardwareIds = std::move(hardwareIds);
  device.compatibleIds = std::move(compatibleIds);
  device.deviceDesc = desc;
  device.problemCode = code;
  return device;
}

// The device as Windows describes one built into the machine (removal policy "no
// removal"), such as a laptop's own modem.
template <typename Device>
Device BuiltIn(Device device) {
  // Only removalPolicy changes, so the same template serves both PortDevice and UsbDevice. The
  // device arrives by value, so the caller's object stays as it was.
  device.removalPolicy = os::kRemovalExpectNone;
  return device;
}

// "name/code" for each finding, so that a row's failure shows what was found.
std::string Found(const std::vector<ports::ConverterProblem>& problems) {
  std::string out;
  // Joins the findings with ", " in the order FindConvertersWithoutPort returns them, so the last
  // table row also checks that order: Ports entries come before USB devices. No findings give the
  // empty string, which the rows use for "nothing found". Two findings give "Prolific
  // USB-to-Serial Comm Port/10, USB2.0-Serial/28".
  for (const auto& p : problems)
    out += (out.empty() ? "" : ", ") + p.name + "/" + std::to_string(p.problemCode);
  return out;
}

// Instance ids take the enumerator\model\instance form. kCh340Ids lists the same vendor and
// product with and without a revision suffix, as a USB listing gives them.
const std::string kCh340 = "USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2";
const Names kCh340Ids = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
const std::string kPl2303 = "USB\\VID_067B&PID_2303\\6&1F2E3D4C&0&3";
const std::string kFtdiUsb = "USB\\VID_0403&PID_6001\\A50285BI";
// This port's instance id carries kFtdiUsb's serial plus one channel letter. The rows show that
// this pairing is what ties a chip to its port, and that a port carrying another serial does not
// count.
const std::string kFtdiPort = "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000";
const std::string kBluetooth = "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2F1E&0&0_0";
// MI_02 marks one interface of a composite device. Paired with kCdcCompatible, it is judged as a
// CDC-ACM function, and the modem rows show that only its removal policy decides whether it is
// reported.
const std::string kWwanAcm = "USB\\VID_8087&PID_095A&MI_02\\6&2C3D4E5F&0&0002";
// Compatible ids from most to least specific. Rows that carry them are reported as converters even
// for an unknown vendor, while the camera and disk rows, with other class ids, are not.
const Names kCdcCompatible = {"USB\\Class_02&SubClass_02&Prot_01", "USB\\Class_02&SubClass_02",
                              "USB\\Class_02"};

}  // namespace

// Each row gives the Ports entries, the USB records, the port names currently listed and the
// expected findings as Found prints them. The row's text is the label a failure shows.
TEST_CASE("a converter without a working port is found; a working one or another device is not") {
  struct Row {
    const char* what;
    std::vector<os::PortDevice> ports;
    std::vector<os::UsbDevice> usb;
    // A problem-free Ports entry is reported only when its name is missing here. A Ports entry
    // with a problem code is reported even when its name is listed.
    Names listed;
    std::string found;
  };
  // Some rows hinge on subtle cases. A USB chip with no serial in its instance id is not reported
  // when a port of the same model exists on the chip's bus. A chip of an unmatched product id is
  // never reported. Built-in devices are skipped whatever their code, and ports of non-USB
  // enumerators are never named, working or not.
  const Row rows[] = {
      {"driverless CH340 in Other devices",
       {},
       {Usb(kCh340, kCh340Ids, "USB2.0-Serial", 28)},
       {},
       "USB2.0-Serial/28"},
      {"PL2303 refused by its driver: Ports entry, port unlisted",
       {Port("COM5", kPl2303, "Prolific USB-to-Serial Comm Port (COM5)", 10)},
       {},
       {},
       "Prolific USB-to-Serial Comm Port/10"},
      {"a Ports entry with a problem although its port is listed",
       {Port("COM5", kPl2303, "Prolific USB-to-Serial Comm Port (COM5)", 10)},
       {},
       {"COM5"},
       "Prolific USB-to-Serial Comm Port/10"},
      {"disabled CH340: Ports entry with code 22",
       {Port("COM7", kCh340, "USB-SERIAL CH340 (COM7)", 22)},
       {},
       {},
       "USB-SERIAL CH340/22"},
      {"a Ports entry without a problem whose port is not listed",
       {Port("COM9", kCh340, "USB-SERIAL CH340 (COM9)")},
       {},
       {"COM3"},
       "USB-SERIAL CH340/0"},
      {"FT232R with Load VCP off: no FTDIBUS port carries its serial",
       {},
       {Usb(kFtdiUsb, {"USB\\VID_0403&PID_6001&REV_0600"}, "USB Serial Converter", 0)},
       {},
       "USB Serial Converter/0"},
      {"FTDI chip with its FTDIBUS port of the serial and a channel letter",
       {Port("COM4", kFtdiPort, "USB Serial Port (COM4)")},
       {Usb(kFtdiUsb, {"USB\\VID_0403&PID_6001&REV_0600"}, "USB Serial Converter", 0)},
       {"COM4"},
       ""},
      {"FTDI chip whose FTDIBUS port carries another serial",
       {Port("COM4", "FTDIBUS\\VID_0403+PID_6001+B7730KQ1A\\0000", "USB Serial Port (COM4)")},
       {Usb(kFtdiUsb, {"USB\\VID_0403&PID_6001&REV_0600"}, "USB Serial Converter", 0)},
       {"COM4"},
       "USB Serial Converter/0"},
      {"FTDI chip without a serial beside an FTDIBUS port of its model",
       {Port("COM4", "FTDIBUS\\VID_0403+PID_6001+6&1A2B&0&1\\0000", "USB Serial Port (COM4)")},
       {Usb("USB\\VID_0403&PID_6001\\5&3C2B1A&0&4", {}, "USB Serial Converter", 0)},
       {"COM4"},
       ""},
      {"an FTDI programmer of another product id without a port",
       {},
       {Usb("USB\\VID_0403&PID_8A98\\FT12345", {}, "JTAG probe", 0)},
       {},
       ""},
      {"a healthy CH340 with its listed port",
       {Port("COM7", kCh340, "USB-SERIAL CH340 (COM7)")},
       {},
       {"COM7"},
       ""},
      {"a CDC-ACM converter with its listed port",
       {Port("COM8", "USB\\VID_2341&PID_0043\\85736323", "USB Serial Device (COM8)")},
       {Usb("USB\\VID_2341&PID_0043\\85736323", {"USB\\VID_2341&PID_0043"}, "USB Serial Device", 0,
            kCdcCompatible)},
       {"COM8"},
       ""},
      {"a driverless CDC-ACM interface of an unknown maker",
       {},
       {Usb("USB\\VID_2341&PID_0043&MI_00\\6&1A&0&0000", {"USB\\VID_2341&PID_0043&MI_00"}, "", 28,
            kCdcCompatible)},
       {},
       "USB-serial converter VID_2341 PID_0043/28"},
      {"a webcam without its driver",
       {},
       {Usb("USB\\VID_046D&PID_0825\\5&11&0&1", {"USB\\VID_046D&PID_0825"}, "USB Camera", 28,
            {"USB\\Class_0E&SubClass_01"})},
       {},
       ""},
      {"a disk with a problem",
       {},
       {Usb("USB\\VID_0781&PID_5567\\4C53", {"USB\\VID_0781&PID_5567"}, "Mass Storage", 10,
            {"USB\\Class_08"})},
       {},
       ""},
      {"a printer port is never a converter",
       {Port("LPT1", "ACPI\\PNP0400\\1", "Printer Port (LPT1)", 10)},
       {},
       {},
       ""},
      {"a Bluetooth link port that is listed",
       {Port("COM3", kBluetooth, "Standard Serial over Bluetooth link (COM3)")},
       {},
       {"COM3"},
       ""},
      // Ports of other enumerators, disabled or broken as on real laptops: never named.
      {"an on-board port disabled in Device Manager",
       {Port("COM1", "ACPI\\PNP0501\\1", "Communications Port (COM1)", 22)},
       {},
       {},
       ""},
      {"an Intel AMT serial-over-LAN port whose driver failed",
       {Port("COM3", "PCI\\VEN_8086&DEV_A13D&SUBSYS_06DC1028&REV_31\\3&11583659&0&B3",
             "Intel(R) Active Management Technology - SOL (COM3)", 10)},
       {},
       {},
       ""},
      {"a Bluetooth link port the user disabled",
       {Port("COM4", kBluetooth, "Standard Serial over Bluetooth link (COM4)", 22)},
       {},
       {},
       ""},
      {"a virtual driver's port that is not listed",
       {Port("COM20", "ROOT\\PORTS\\0000", "Virtual Serial Port (COM20)")},
       {},
       {"COM3"},
       ""},
      {"a disabled converter on the FTDI bus",
       {Port("COM4", kFtdiPort, "USB Serial Port (COM4)", 22)},
       {},
       {},
       "USB Serial Port/22"},
      // A laptop's own WWAN modem: its CDC-ACM functions wait for a driver in Other
      // devices. Built in, it is not plugged in; with no removal policy known (as under
      // Wine) the other rules name it.
      {"a built-in modem's CDC-ACM function without its driver",
       {},
       {BuiltIn(
           Usb(kWwanAcm, {"USB\\VID_8087&PID_095A&MI_02"}, "Mobile Broadband Modem", 28, kCdcCompatible))},
       {},
       ""},
      {"the same function where Windows gives no removal policy",
       {},
       {Usb(kWwanAcm, {"USB\\VID_8087&PID_095A&MI_02"}, "Mobile Broadband Modem", 28, kCdcCompatible)},
       {},
       "Mobile Broadband Modem/28"},
      {"a built-in USB port whose driver failed",
       {BuiltIn(Port("COM6", "USB\\VID_8087&PID_095A&MI_04\\6&2C3D4E5F&0&0004", "Modem Port (COM6)", 10))},
       {},
       {},
       ""},
      // FTDI's chips without a COM port: the single-UART ones are converters with Load
      // VCP off, the multi-channel and high-speed ones often JTAG or SPI adapters.
      {"FT231X with Load VCP off",
       {},
       {Usb("USB\\VID_0403&PID_6015\\DN01ABCD", {"USB\\VID_0403&PID_6015&REV_1000"}, "USB Serial Converter",
            0)},
       {},
       "USB Serial Converter/0"},
      {"FT2232H without a COM port and without a problem",
       {},
       {Usb("USB\\VID_0403&PID_6010&MI_00\\7&2A1B3C&0&0000", {"USB\\VID_0403&PID_6010&MI_00"},
            "USB Serial Converter A", 0)},
       {},
       ""},
      {"FT2232H without its driver",
       {},
       {Usb("USB\\VID_0403&PID_6010&MI_00\\7&2A1B3C&0&0000", {"USB\\VID_0403&PID_6010&MI_00"},
            "Dual RS232-HS", 28)},
       {},
       "Dual RS232-HS/28"},
      {"FT4232H and FT232H without a COM port and without a problem",
       {},
       {Usb("USB\\VID_0403&PID_6011&MI_00\\7&3B2C&0&0000", {"USB\\VID_0403&PID_6011&MI_00"}, "Quad", 0),
        Usb("USB\\VID_0403&PID_6014\\FT9ABCDE", {"USB\\VID_0403&PID_6014&REV_0900"}, "Single", 0)},
       {},
       ""},
      {"two broken converters, the Ports one first",
       {Port("COM5", kPl2303, "Prolific USB-to-Serial Comm Port (COM5)", 10)},
       {Usb(kCh340, kCh340Ids, "USB2.0-Serial", 28)},
       {"COM3"},
       "Prolific USB-to-Serial Comm Port/10, USB2.0-Serial/28"},
  };
  // Every row runs twice. The second run proves the search reads no names or removal policy from
  // devices that MayLackPort rejects.
  for (const Row& row : rows) {
    CHECK_EQ_AT(row.what, Found(ports::FindConvertersWithoutPort(row.ports, row.usb, row.listed)), row.found);
    // The same, with the USB devices as the listing reads them: names only where
    // MayLackPort asks for them.
    std::vector<os::UsbDevice> asListed = row.usb;
    for (os::UsbDevice& device : asListed) {
      // Devices MayLackPort accepts keep their names and removal policy, mirroring a listing that
      // reads these only when asked.
      if (ports::MayLackPort(device)) continue;
      device.friendlyName.clear();
      device.deviceDesc.clear();
      // kRemovalUnknown is what an unread device carries. The expected findings must not change,
      // so these fields cannot influence the result for such devices.
      device.removalPolicy = os::kRemovalUnknown;
    }
    CHECK_EQ_AT(std::string(row.what) + ", names read only where asked",
                Found(ports::FindConvertersWithoutPort(row.ports, asListed, row.listed)), row.found);
  }
}

// MayLackPort returns true for a known serial chip whatever its problem code and for a device with
// CDC-ACM compatible ids. It returns false for a Ports-class record and for other devices,
// disabled or not.
TEST_CASE("only a serial chip or a CDC-ACM device of the USB listing has its names read") {
  os::UsbDevice portsClass = Usb(kCh340, kCh340Ids, "USB-SERIAL CH340", 10);
  // portsClass marks a USB record that also has a Ports entry. With it set, MayLackPort returns
  // false even for a known chip with problem 10.
  portsClass.portsClass = true;
  struct Row {
    const char* what = "";
    os::UsbDevice device;
    bool named = false;
  };
  const Row rows[] = {
      {"a CH340 without its driver", Usb(kCh340, kCh340Ids, "USB2.0-Serial", 28), true},
      {"a working FTDI chip (Load VCP may be off)", Usb(kFtdiUsb, {"USB\\VID_0403&PID_6001"}, "", 0), true},
      {"an unknown chip that says CDC-ACM", Usb("USB\\VID_2341&PID_0043\\1", {}, "", 28, kCdcCompatible),
       true},
      {"a CH340 of the Ports class: judged by its port", portsClass, false},
      {"a camera", Usb("USB\\VID_046D&PID_0825\\1", {"USB\\VID_046D&PID_0825"}, "USB Camera", 0), false},
      {"a disabled camera", Usb("USB\\VID_046D&PID_0825\\2", {"USB\\VID_046D&PID_0825"}, "USB Camera", 22),
       false},
  };
  for (const Row& row : rows) CHECK_EQ_AT(row.what, ports::MayLackPort(row.device), row.named);
}

TEST_CASE("a Ports-class device in the USB listing is judged by its port, once") {
  // Windows lists a converter with its driver both as a Ports device and among the USB
  // devices; its problem must not be said twice, nor its healthy port found broken.
  os::UsbDevice asUsb = Usb(kPl2303, {"USB\\VID_067B&PID_2303&REV_0300"}, "Prolific", 10);
  asUsb.portsClass = true;
  // The Ports entry and the USB record share one instance id and both carry code 10. The result
  // holds one finding, named from the Ports entry with its "(COM5)" suffix dropped.
  const auto broken =
      ports::FindConvertersWithoutPort({Port("COM5", kPl2303, "Prolific (COM5)", 10)}, {asUsb}, {});
  CHECK_EQ(Found(broken), std::string("Prolific/10"));
  // With the problem cleared and COM5 listed, neither record is reported. The USB record is judged
  // only through its working port.
  asUsb.problemCode = 0;
  CHECK_EQ(
      Found(ports::FindConvertersWithoutPort({Port("COM5", kPl2303, "Prolific (COM5)")}, {asUsb}, {"COM5"})),
      std::string(""));
}

TEST_CASE("a converter's name: the friendly name without its port, the description, or its ids") {
  struct Row {
    const char* what;
    std::string friendly, desc, instanceId;
    std::string name;
  };
  // The "(COMn)" suffix is removed only at the end of the friendly name. A description of spaces
  // counts as none. With neither a name nor a description, the vendor and product come from the
  // instance id. An id with neither vendor nor product leaves the bare fallback.
  const Row rows[] = {
      {"friendly name without a trailing port", "USB-SERIAL CH340 (COM12)", "x", kCh340, "USB-SERIAL CH340"},
      {"a port inside the name stays", "Dock (COM7) modem", "x", kCh340, "Dock (COM7) modem"},
      {"no friendly name: the description", "", "USB2.0-Serial", kCh340, "USB2.0-Serial"},
      {"neither: the chip's ids", "", "", kCh340, "USB-serial converter VID_1A86 PID_7523"},
      {"neither and no ids", "", "  ", "USB\\ROOT_HUB\\4&1", "USB-serial converter"},
  };
  for (const Row& row : rows) {
    // Code 28 and the CDC-ACM ids make every device reported, so only the chosen name varies
    // between rows.
    os::UsbDevice device = Usb(row.instanceId, {}, row.desc, 28, kCdcCompatible);
    device.friendlyName = row.friendly;
    const auto found = ports::FindConvertersWithoutPort({}, {device}, {});
    // REQUIRE ends the case when the device is not found, so front() is never called on an empty
    // result.
    REQUIRE(found.size() == 1);
    CHECK_EQ_AT(row.what, found.front().name, row.name);
  }
}

// Codes 28, 10 and 22 each have their own words. Any other non-zero code, such as 43, gets a
// general sentence. Code 0 means a working driver that gives no COM port, and its line has no code
// suffix.
TEST_CASE("each problem code has its words, and the window's lines say at most two") {
  struct Row {
    std::uint32_t code;
    std::string text;
  };
  const Row rows[] = {
      {28, "CH340: plugged in, but no driver is installed for it (code 28)"},
      {10, "CH340: plugged in, but its driver could not start it (code 10)"},
      {22, "CH340: plugged in, but it is disabled in Device Manager (code 22)"},
      {43, "CH340: plugged in, but Windows reports a problem with it (code 43)"},
      {0, "CH340: plugged in, but its driver gives it no COM port"},
  };
  for (const Row& row : rows) {
    // ConverterProblem is built from the name, the code and a third field, in that order. Found
    // reads the first two.
    CHECK_EQ_AT(std::to_string(row.code), ports::ProblemText({"CH340", row.code, "id"}), row.text);
  }
  const std::string seeHelp = " \xE2\x80\x94 see Help (F1)";
  const ports::ConverterProblem a{"A", 28, "1"}, b{"B", 10, "2"}, c{"C", 22, "3"};
  // No problems give no lines, so the window shows nothing.
  CHECK(ports::ProblemLines({}).empty());
  // Up to two problems each get their own line, ending in the help suffix.
  CHECK_EQ(ports::ProblemLines({a, b}),
           (Names{"A: plugged in, but no driver is installed for it (code 28)" + seeHelp,
                  "B: plugged in, but its driver could not start it (code 10)" + seeHelp}));
  // With three problems, the first keeps its line and the rest fold into a count. Three problems
  // give the first line plus "and 2 more converters without a working port", so the window never
  // shows more than two lines.
  CHECK_EQ(ports::ProblemLines({a, b, c}),
           (Names{"A: plugged in, but no driver is installed for it (code 28)" + seeHelp,
                  "and 2 more converters without a working port"}));
}

TEST_CASE("the chip table knows each maker's converters in either letter case, and no others") {
  // Vendor comes first, then product, both as four hex digits. The table accepts upper- and
  // lower-case ids alike, as the 067b/23a3 row shows.
  CHECK(ports::IsSerialChip("0403", "6015"));
  CHECK(ports::IsSerialChip("067b", "23a3"));
  CHECK(ports::IsSerialChip("1A86", "55D4"));
  CHECK(ports::IsSerialChip("10C4", "EA71"));
  CHECK(ports::IsSerialChip("04D8", "00DF"));
  // A known vendor does not make every product a converter: another product id of the same vendor
  // is rejected.
  CHECK(!ports::IsSerialChip("0403", "6016"));
  CHECK(!ports::IsSerialChip("046D", "0825"));
  // Empty ids match no entry, so a device whose ids cannot be read is never taken for a serial
  // chip.
  CHECK(!ports::IsSerialChip("", ""));
}
