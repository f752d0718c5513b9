// The listed ports' device descriptions and identities, and which ports the remembered
// converter matches.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ports/device_info.h"
#include "support/testkit.h"

namespace {

using Names = std::vector<std::string>;

// Builds a readable form of a name list for failure messages. Each name goes through
// testkit::Show, the names are joined by ", " and the whole is wrapped in braces, so an empty list
// gives {}.
std::string ShowNames(const Names& names) {
  std::string out = "{";
  // The separator goes before every name but the first, so two names come out as {A, B} with no
  // trailing comma.
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + testkit::Show(names[i]);
  return out + "}";
}

// Flattens all four identity fields into one string so a single CHECK_EQ compares them together
// and a mismatch prints every field. vid and pid are appended as they are, while serial and port
// name go through testkit::Show.
std::string ShowIdentity(const ports::DeviceIdentity& id) {
  return "vid=" + id.vid + " pid=" + id.pid + " serial=" + testkit::Show(id.serial) +
         " port=" + testkit::Show(id.portName);
}

// A device with only the fields a row cares about.
os::PortDevice Device(const std::string& port, const std::string& instanceId, Names hardwareIds = {},
                      const std::string& friendly = "", const std::string& desc = "") {
  // The fields fill the aggregate in declaration order: port, instance id, hardware ids, friendly
  // name, description. Any later members of os::PortDevice keep their default initializers.
  // hardwareIds is taken by value and moved in.
  return os::PortDevice{port, instanceId, std::move(hardwareIds), friendly, desc};
}

}  // namespace

// Together the rows pin down DescribeDevice. A trailing " (PORT)" is cut only when it names the
// device's own port, case-blind, and a space comes before it. A name left blank or emptied falls
// back to the description. Control characters turn into spaces and the ends are trimmed. Bluetooth
// devices get a "Bluetooth link" wording.
TEST_CASE("a device is described by its friendly name without its own port, else its description") {
  struct Row {
    const char* what;
    os::PortDevice device;
    std::string text;
  };
  // A non-Bluetooth instance id, so the text in these rows comes from the names alone.
  const std::string ch340 = "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1";
  // An instance id whose first segment is BTHENUM, which is what marks a device as a Bluetooth
  // link in the rows below.
  const std::string bt =
      "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2F1E&0&000000000000_00000000";
  // The rows show that the suffix is cut before control characters become spaces. In
  // "Two\r\nlines\t(COM3)" a tab, not a space, stands before (COM3), so nothing is cut and the
  // result is "Two  lines (COM3)". By contrast " (COM3)" is cut to nothing and falls back to
  // "Modem", while "(COM3)" has no space in front and is kept.
  const Row rows[] = {
      {"own port suffix removed", Device("COM7", ch340, {}, "USB-SERIAL CH340 (COM7)", "USB-SERIAL CH340"),
       "USB-SERIAL CH340"},
      {"letter case of the name kept", Device("COM7", ch340, {}, "usb-Serial ch340 (COM7)"),
       "usb-Serial ch340"},
      {"suffix of the port in another case", Device("com7", ch340, {}, "Converter (COM7)"), "Converter"},
      {"another port's suffix stays", Device("COM7", ch340, {}, "Converter (COM12)"), "Converter (COM12)"},
      {"a longer port number is not cut short", Device("COM1", ch340, {}, "Converter (COM12)"),
       "Converter (COM12)"},
      {"only the trailing suffix", Device("COM7", ch340, {}, "Dock (COM7) modem"), "Dock (COM7) modem"},
      {"suffix without its space stays", Device("COM7", ch340, {}, "Converter(COM7)"), "Converter(COM7)"},
      {"no port name: nothing cut", Device("", ch340, {}, "Converter (COM7)"), "Converter (COM7)"},
      {"no friendly name: the description", Device("COM3", ch340, {}, "", "Communications Port"),
       "Communications Port"},
      {"a name that is only the suffix: the description", Device("COM3", ch340, {}, "(COM3)", "Modem"),
       "(COM3)"},
      {"a name of the suffix with its space: the description", Device("COM3", ch340, {}, " (COM3)", "Modem"),
       "Modem"},
      {"blank name: the description", Device("COM3", ch340, {}, "   ", "Modem"), "Modem"},
      {"neither: empty", Device("COM3", ch340), ""},
      {"control characters become spaces", Device("COM3", ch340, {}, "Two\r\nlines\t(COM3)"),
       "Two  lines (COM3)"},
      {"blanks at the ends go", Device("COM3", ch340, {}, "  Converter  (COM3) "), "Converter"},
      {"Bluetooth with its usual name", Device("COM5", bt, {}, "Standard Serial over Bluetooth link (COM5)"),
       "Standard Serial over Bluetooth link"},
      {"Bluetooth, letter case of the enumerator aside",
       Device("COM5", "bthenum\\{x}\\7&1", {}, "Serieller Anschluss (COM5)"),
       "Bluetooth link: Serieller Anschluss"},
      {"Bluetooth without a name", Device("COM5", bt), "Bluetooth link"},
      {"Bluetooth known by its hardware id alone", Device("COM5", "", {"BTHENUM\\{00001101}"}, "", "Port"),
       "Bluetooth link: Port"},
      {"an enumerator merely holding BTHENUM is not Bluetooth", Device("COM5", "XBTHENUM\\x\\1", {}, "Port"),
       "Port"},
  };
  // Each failure is reported with the row's label, so one loop shows which row broke.
  for (const Row& r : rows) CHECK_EQ_AT(r.what, ports::DescribeDevice(r.device), r.text);
}

// vid and pid come from the instance id when it has a well-formed USB or FTDIBUS form; otherwise
// they come from the hardware ids. The serial is read only from the third segment of the instance
// id. A BTHENUM enumerator empties the whole identity.
TEST_CASE("a device's identity: vendor, product and serial from its ids") {
  struct Row {
    const char* what;
    std::string instanceId;
    Names hardwareIds;
    // The loop always builds its device on COM9, so the port name in an identity comes from the
    // device and not from the ids.
    ports::DeviceIdentity identity;  // portName COM9 in every row
  };
  // A third segment holding '&' or a blank is not taken as a serial. For example,
  // "USB\VID_1A86&PID_7523\5&1A2B3C4D&0&1" gives 1A86, 7523 and an empty serial. In the FTDIBUS
  // form the serial follows the second '+', and a location id after it such as "6&2A3B4C5D&0&2" is
  // dropped for the same reason. Hex digits are read upper-cased, and a vendor or product that is
  // not exactly four hex digits rejects the id.
  const Row rows[] = {
      {"USB with a serial",
       "USB\\VID_0403&PID_6015\\DN05ABCD",
       {"USB\\VID_0403&PID_6015&REV_1000"},
       {"0403", "6015", "DN05ABCD", "COM9"}},
      {"USB serial read in upper case",
       "usb\\vid_1a86&pid_55d4\\5a7b0c12ab",
       {},
       {"1A86", "55D4", "5A7B0C12AB", "COM9"}},
      {"no serial: an id Windows made up",
       "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1",
       {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"},
       {"1A86", "7523", "", "COM9"}},
      {"FTDI form: serial after the second plus, channel letter kept",
       "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000",
       {"FTDIBUS\\COMPORT&VID_0403&PID_6001"},
       {"0403", "6001", "A50285BIA", "COM9"}},
      {"FTDI second channel stays apart",
       "FTDIBUS\\VID_0403+PID_6010+FT4ABCDB\\0000",
       {},
       {"0403", "6010", "FT4ABCDB", "COM9"}},
      {"FTDI without a serial: the location id",
       "FTDIBUS\\VID_0403+PID_6001+6&2A3B4C5D&0&2\\0000",
       {},
       {"0403", "6001", "", "COM9"}},
      {"FTDI with nothing after the product",
       "FTDIBUS\\VID_0403+PID_6001\\0000",
       {},
       {"0403", "6001", "", "COM9"}},
      {"composite interface: no serial of its own",
       "USB\\VID_2341&PID_8036&MI_00\\6&2B1A3C&0&0000",
       {"USB\\VID_2341&PID_8036&REV_0100&MI_00", "USB\\VID_2341&PID_8036&MI_00"},
       {"2341", "8036", "", "COM9"}},
      {"from the hardware ids when the instance id has none",
       "ROOT\\PORTS\\0000",
       {"ACPI\\PNP0501", "USB\\VID_067B&PID_2303&REV_0300"},
       {"067B", "2303", "", "COM9"}},
      {"FTDI hardware id form", "", {"FTDIBUS\\COMPORT&VID_0403&PID_6001"}, {"0403", "6001", "", "COM9"}},
      {"serial only from the instance id",
       "ROOT\\PORTS\\0000",
       {"USB\\VID_067B&PID_2303\\SERIAL1"},
       {"067B", "2303", "", "COM9"}},
      {"Bluetooth: the port alone",
       "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_VID&0001005D_PID&0223\\7&2F1E&0&001122334455_"
       "C00000000",
       {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_VID&0001005D_PID&0223"},
       {"", "", "", "COM9"}},
      {"Bluetooth with a USB-like id is still Bluetooth",
       "BTHENUM\\VID_1A86&PID_7523\\SER1",
       {},
       {"", "", "", "COM9"}},
      {"built-in port: no USB ids", "ACPI\\PNP0501\\1", {"ACPI\\PNP0501", "*PNP0501"}, {"", "", "", "COM9"}},
      {"empty ids", "", {}, {"", "", "", "COM9"}},
      {"three hex digits", "USB\\VID_1A8&PID_7523\\SER1", {}, {"", "", "", "COM9"}},
      {"five hex digits", "USB\\VID_1A86&PID_75230\\SER1", {}, {"", "", "", "COM9"}},
      {"not hex", "USB\\VID_1A8G&PID_7523\\SER1", {}, {"", "", "", "COM9"}},
      {"no product", "USB\\VID_1A86\\SER1", {}, {"", "", "", "COM9"}},
      {"vendor twice", "USB\\VID_1A86&VID_0403&PID_7523\\SER1", {}, {"", "", "", "COM9"}},
      {"no enumerator", "\\VID_1A86&PID_7523\\SER1", {}, {"", "", "", "COM9"}},
      {"ids in the wrong segment", "USB\\ROOT\\VID_1A86&PID_7523", {}, {"", "", "", "COM9"}},
      {"no segments at all", "VID_1A86&PID_7523", {}, {"", "", "", "COM9"}},
      {"serial with a blank is no serial", "USB\\VID_1A86&PID_7523\\A B", {}, {"1A86", "7523", "", "COM9"}},
      {"an empty last segment is no serial", "USB\\VID_1A86&PID_7523\\", {}, {"1A86", "7523", "", "COM9"}},
      {"a fourth segment is no serial", "USB\\VID_1A86&PID_7523\\SER1\\X", {}, {"1A86", "7523", "", "COM9"}},
      {"a malformed instance id falls back to the hardware ids",
       "USB\\VID_1A86&PID_75\\SER1",
       {"USB\\VID_1A86&PID_7523"},
       {"1A86", "7523", "", "COM9"}},
  };
  // Only the instance id and hardware ids vary from row to row; the port stays COM9.
  for (const Row& r : rows) {
    const ports::DeviceIdentity got = ports::IdentityOf(Device("COM9", r.instanceId, r.hardwareIds));
    // Comparing the two strings from ShowIdentity checks all four fields at once.
    CHECK_EQ_AT(r.what, ShowIdentity(got), ShowIdentity(r.identity));
  }
}

// DescribePorts returns one PortInfo for each listed name, in list order. Each name is matched to
// a device by port name, letter case aside. A name with no device gets an empty description and an
// identity holding only that name.
TEST_CASE("listed ports are tied to their devices by port name, letter case aside") {
  const std::vector<os::PortDevice> devices = {
      Device("COM3", "ACPI\\PNP0501\\1", {"*PNP0501"}, "Communications Port (COM3)"),
      Device("com7", "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1", {}, "USB-SERIAL CH340 (COM7)"),
      Device("COM7", "USB\\VID_0403&PID_6001\\SECOND", {}, "A second claim"),
      Device("", "USB\\VID_0403&PID_6015\\NOPORT", {}, "Device whose key could not be read"),
  };
  // COM12 has no device and the empty name matches none, yet both still get an entry.
  const std::vector<ports::PortInfo> got = ports::DescribePorts({"COM7", "COM12", "COM3", ""}, devices);
  REQUIRE(got.size() == 4u);
  CHECK_EQ(got[0].name, "COM7");
  // The "com7" and "COM7" devices both claim the name; the earlier one in the device list is used.
  CHECK_EQ(got[0].description, "USB-SERIAL CH340");  // the first claim wins
  // The device spells its port "com7", but the identity carries the listed spelling "COM7".
  CHECK_EQ(ShowIdentity(got[0].identity), ShowIdentity({"1A86", "7523", "", "COM7"}));  // the listed name
  CHECK_EQ(got[1].name, "COM12");
  CHECK_EQ(got[1].description, "");
  CHECK_EQ(ShowIdentity(got[1].identity), ShowIdentity({"", "", "", "COM12"}));
  CHECK_EQ(got[2].description, "Communications Port");
  CHECK_EQ(ShowIdentity(got[2].identity), ShowIdentity({"", "", "", "COM3"}));
  // An empty listed name is no device's, even one whose port could not be read.
  CHECK_EQ(got[3].description, "");
  // The device with an empty port name is not matched to the empty listed name.
  CHECK_EQ(ShowIdentity(got[3].identity), ShowIdentity({"", "", "", ""}));

  // Only the COM7 device has a USB instance id. COM3 is an ACPI device and COM12 has no device, so
  // neither is a converter.
  CHECK(got[0].converter);
  CHECK(!got[1].converter);
  CHECK(!got[2].converter);

  // An empty list gives an empty result whatever the devices. With no devices, every listed name
  // still gets an entry with an empty description.
  CHECK(ports::DescribePorts({}, devices).empty());
  const std::vector<ports::PortInfo> bare = ports::DescribePorts({"COM1", "COM2"}, {});
  REQUIRE(bare.size() == 2u);
  CHECK_EQ(bare[1].name, "COM2");
  CHECK_EQ(bare[1].description, "");
}

// The rows require the first segment to be exactly USB or FTDIBUS, case-blind, and the removal
// policy not to be kRemovalExpectNone. "USBSTOR" begins with USB but is a different segment, so it
// fails, and an empty id fails too.
TEST_CASE("a USB converter is enumerated by USB or the FTDI bus, and not built in") {
  struct Row {
    const char* instanceId;
    // The raw policy number is passed through as it is; some rows give it as a plain number
    // instead of a named constant.
    std::uint32_t removalPolicy;
    bool converter;
  };
  const Row rows[] = {
      {"USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1", os::kRemovalUnknown, true},
      {"usb\\vid_067b&pid_2303\\6&1f", 3, true},  // surprise removal: plugged in
      {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", os::kRemovalUnknown, true},
      {"USB\\VID_8087&PID_095A&MI_02\\6&2C3D", os::kRemovalExpectNone, false},  // a laptop's own modem
      {"ACPI\\PNP0501\\1", os::kRemovalUnknown, false},
      {"PCI\\VEN_8086&DEV_A13D\\3&11583659&0&B3", os::kRemovalUnknown, false},
      {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2F1E", 2, false},
      {"ROOT\\PORTS\\0000", os::kRemovalUnknown, false},
      {"USBSTOR\\DISK&VEN_X\\1", os::kRemovalUnknown, false},  // "USB" alone is not the enumerator
      {"", os::kRemovalUnknown, false},
  };
  for (const Row& r : rows) {
    CHECK_EQ_AT(r.instanceId, ports::IsUsbConverter(r.instanceId, r.removalPolicy), r.converter);
  }
}

// Kit entries run from the most recent at index 0. A port takes the first device entry it matches,
// else the first entry by port name, and the matches come out in listed order. An entry with a
// serial needs vid, pid and serial all equal, case-blind. An entry with only vid and pid matches
// ports of that model that have no serial. Only an entry with neither vid nor pid matches by name.
TEST_CASE(
    "a converter of the kit matches by serial, else by model, else by port name; each port its most recent "
    "entry") {
  // Builds a listed port whose identity repeats its own name, as DescribePorts produces. The
  // description and converter flag stay at their defaults.
  auto port = [](const std::string& name, const std::string& vid, const std::string& pid,
                 const std::string& serial) {
    ports::PortInfo p;
    p.name = name;
    p.identity = {vid, pid, serial, name};
    return p;
  };
  // Apart from its name the identity is empty, so only a port-name entry can match this port.
  const ports::PortInfo btLink = port("COM4", "", "", "");
  const ports::PortInfo ftdiA = port("COM9", "0403", "6001", "A50285BIA");
  const ports::PortInfo ftdiB = port("COM10", "0403", "6001", "A7000XYZA");
  const ports::PortInfo ch340 = port("COM11", "1A86", "7523", "");
  // A second unit of the same model without a serial, so the model-only rows can show two ports
  // matching one entry.
  const ports::PortInfo ch340b = port("COM12", "1A86", "7523", "");
  const ports::PortInfo other = port("COM13", "067B", "2303", "");
  struct Row {
    const char* what;
    std::vector<ports::DeviceIdentity> kit;
    std::vector<ports::PortInfo> listed;
    // Each expected match is written as port@entry, where entry is the kit index; the loop below
    // builds the same form.
    Names matches;  // port@entry
  };
  // A worked case from the rows: the kit {COM4, ftdi serial, com4} with btLink listed gives
  // COM4@0. Both name entries match COM4, and index 0, the most recent, wins. In the next row
  // ftdiA matches both the COM9 name entry and the serial entry, and the serial entry wins with @1
  // even though the name entry is more recent.
  const Row rows[] = {
      {"serial found in another socket",
       {{"0403", "6001", "A50285BIA", "COM5"}},
       {btLink, ftdiA, other},
       {"COM9@0"}},
      {"serial: a second unit of the model is not it",
       {{"0403", "6001", "A50285BIA", "COM5"}},
       {btLink, ftdiB, ftdiA},
       {"COM9@0"}},
      {"serial: only other units listed", {{"0403", "6001", "A50285BIA", "COM9"}}, {btLink, ftdiB}, {}},
      {"serial: same model without a serial is not it",
       {{"0403", "6001", "A50285BIA", "COM9"}},
       {port("COM9", "0403", "6001", "")},
       {}},
      {"serial compared case-blind", {{"0403", "6001", "a50285bia", "COM5"}}, {ftdiA}, {"COM9@0"}},
      {"no serial: the model", {{"1A86", "7523", "", "COM3"}}, {btLink, ch340, other}, {"COM11@0"}},
      {"no serial: two converters of one model",
       {{"1A86", "7523", "", "COM3"}},
       {btLink, ch340, ch340b, other},
       {"COM11@0", "COM12@0"}},
      {"no serial: a unit with a serial is another one", {{"0403", "6001", "", "COM3"}}, {ftdiA, ftdiB}, {}},
      {"no serial: vid and pid both needed", {{"1A86", "2303", "", "COM3"}}, {ch340, other}, {}},
      {"vid and pid compared case-blind", {{"1a86", "7523", "", "COM3"}}, {ch340}, {"COM11@0"}},
      {"the port name does not matter with a device", {{"1A86", "7523", "", "COM11"}}, {other}, {}},
      {"port name only", {{"", "", "", "COM13"}}, {btLink, ch340, other}, {"COM13@0"}},
      {"port name only, letter case aside", {{"", "", "", "com13"}}, {other}, {"COM13@0"}},
      {"port name only, gone", {{"", "", "", "COM99"}}, {btLink, ch340}, {}},
      {"an empty memory matches nothing", {{"", "", "", ""}}, {port("", "", "", ""), btLink}, {}},
      {"nothing listed", {{"1A86", "7523", "", "COM3"}}, {}, {}},
      {"a kit: each port matches its own entry",
       {{"1A86", "7523", "", "COM3"}, {"0403", "6001", "A50285BIA", "COM5"}},
       {btLink, ftdiA, ch340},
       {"COM9@1", "COM11@0"}},
      {"a kit: the most recent entry a port matches",
       {{"", "", "", "COM4"}, {"0403", "6001", "A50285BIA", ""}, {"", "", "", "com4"}},
       {btLink},
       {"COM4@0"}},
      {"a kit: a device entry outranks an entry of the port's name",
       {{"", "", "", "COM9"}, {"0403", "6001", "A50285BIA", ""}},
       {ftdiA},
       {"COM9@1"}},
      {"a kit: two units of one model without serials match one entry",
       {{"0403", "6001", "A50285BIA", ""}, {"1A86", "7523", "", ""}},
       {ch340, ftdiB, ch340b},
       {"COM11@1", "COM12@1"}},
      {"an empty kit matches nothing", {}, {btLink, ftdiA}, {}},
  };
  for (const Row& r : rows) {
    Names got;
    // Each match carries the port's name and the index of its kit entry.
    for (const ports::KitMatch& m : ports::MatchRemembered(r.kit, r.listed)) {
      got.push_back(m.port + "@" + std::to_string(m.entry));
    }
    CHECK_EQ_AT(r.what, ShowNames(got), ShowNames(r.matches));
  }
}

// The rows require both vid and pid to be non-empty for CanArm to return true. A serial is
// optional, and a memory holding only a port name never arms.
TEST_CASE("only a device memory may arm the countdown among several ports") {
  struct Row {
    const char* what = nullptr;
    ports::DeviceIdentity remembered;
    bool arms = false;
  };
  const Row rows[] = {
      {"vid, pid and serial", {"0403", "6001", "A50285BIA", "COM9"}, true},
      {"vid and pid", {"1A86", "7523", "", "COM9"}, true},
      {"port name alone", {"", "", "", "COM9"}, false},
      {"vid without pid", {"1A86", "", "", "COM9"}, false},
      {"pid without vid", {"", "7523", "", "COM9"}, false},
      {"nothing", {}, false},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.what, ports::CanArm(r.remembered), r.arms);
}
