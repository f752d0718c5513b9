// The scan's decision as a table: the port box's entries, the selection (the user's
// pick kept, the converter used last, the first port), the count, the warning, the
// hint, Execute, the auto-execute box and the arming, including the count armed for the
// known converter among several ports; the text that says what the selected port is;
// and a listing error, shown once while it persists.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ports/scan_outcome.h"
#include "support/testkit.h"

using ports::DecideScan;
using ports::ScanFacts;
using ports::ScanOutcome;
using Names = std::vector<std::string>;

namespace {

const std::string none;
const std::string noPorts = ports::kNoPortsWarning;
const std::string noExe = ports::kNoExecutableWarning;
const std::string noIni = ports::kNoIniWarning;

std::string Tri(const std::optional<bool>& v) { return v ? (*v ? "on" : "off") : "unchanged"; }

std::string Join(const Names& names) {
  std::string out;
  for (const std::string& name : names) out += testkit::Show(name) + " ";
  return out;
}

// Each port's device, as the lookup gives them: the converter's identity for the ports
// named in `matches` (a USB converter), another device's (no USB converter) for the
// rest; each described by `descriptions`
// when given (fewer descriptions: fewer devices known). The memory of the converter used
// last: that device when `device` (vendor and product, which may arm the count among
// several ports); else the one port name in `matches`; else none.
void Remember(ScanFacts& facts, const Names& matches, bool device, const Names* descriptions = nullptr) {
  const ports::DeviceIdentity converter{"1A86", "7523", "", ""};
  const ports::DeviceIdentity other{"0403", "6001", "A10K", ""};
  const size_t known = descriptions ? descriptions->size() : facts.ports.size();
  for (size_t i = 0; i < known; ++i) {
    const std::string& name = facts.ports[i];
    const bool match = std::find(matches.begin(), matches.end(), name) != matches.end();
    ports::PortInfo info{name, descriptions ? (*descriptions)[i] : "", match ? converter : other, true};
    info.identity.portName = name;
    info.converter = match;
    facts.devices.push_back(info);
  }
  if (device) {
    facts.kit = {converter};
  } else if (!matches.empty()) {
    facts.kit = {ports::DeviceIdentity{"", "", "", matches.front()}};
  }
}

}  // namespace

TEST_CASE(
    "the selection: the user's pick while listed, else the converter used last when alone, else the first") {
  struct Row {
    const char* what;
    Names ports;
    int pickIndex;
    std::string pickName;
    Names matches;
    // expected
    int index;
    bool kept;
  };
  const Row rows[] = {
      {"no pick: the first", {"COM1", "COM9"}, -1, "", {}, 0, false},
      {"pick still at its place", {"COM1", "COM4", "COM9"}, 2, "COM9", {}, 2, true},
      {"pick moved up when a port before it went", {"COM4", "COM9"}, 2, "COM9", {}, 1, true},
      {"pick moved down when a port came before it", {"COM2", "COM1", "COM9"}, 1, "COM9", {}, 2, true},
      {"pick gone: the first", {"COM1", "COM4"}, 2, "COM9", {}, 0, false},
      {"pick gone: the converter when alone", {"COM1", "COM4"}, 2, "COM9", {"COM4"}, 1, false},
      {"pick kept over the converter", {"COM1", "COM4", "COM9"}, 0, "COM1", {"COM4"}, 0, true},
      {"no pick: the converter", {"COM1", "COM4", "COM9"}, -1, "", {"COM9"}, 2, false},
      {"two converters of one model: the first",
       {"COM1", "COM4", "COM9"},
       -1,
       "",
       {"COM4", "COM9"},
       0,
       false},
      {"two ports of one name: the picked one stays", {"COM4", "COM4"}, 1, "COM4", {}, 1, true},
      {"an empty name can be picked", {"COM1", ""}, 1, "", {}, 1, true},
      {"list emptied: the placeholder", {}, 1, "COM4", {"COM4"}, 0, false},
  };
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.ports = r.ports;
    facts.exeExists = facts.iniExists = true;
    facts.pickIndex = r.pickIndex;
    facts.pickName = r.pickName;
    Remember(facts, r.matches, true);
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.itemIndex, r.index);
    CHECK_EQ_AT(r.what, out.pickKept, r.kept);
  }
}

TEST_CASE("the outcome over every count of ports, the two files and the box, without a memory") {
  enum Files { Both, NoExe, NoIni, Neither };
  struct Row {
    int ports;  // of COM7, COM2, COM11
    Files files;
    bool checked;
    // expected
    std::string warning;
    bool run;
    bool armed;
    std::string chkEnabled;  // on, off, unchanged
    bool hint;
  };
  const Row rows[] = {
      // No port: Execute off, never armed, the check box keeps what it had.
      {0, Both, false, noPorts, false, false, "unchanged", false},
      {0, Both, true, noPorts, false, false, "unchanged", false},
      {0, NoExe, false, noExe, false, false, "unchanged", false},
      {0, NoExe, true, noExe, false, false, "unchanged", false},
      {0, NoIni, false, noIni, false, false, "unchanged", false},
      {0, NoIni, true, noIni, false, false, "unchanged", false},
      {0, Neither, false, noExe, false, false, "unchanged", false},
      {0, Neither, true, noExe, false, false, "unchanged", false},
      // One port: armed with both files; Execute waits for the countdown when checked.
      {1, Both, false, none, true, true, "on", false},
      {1, Both, true, none, false, true, "on", false},
      {1, NoExe, false, noExe, false, false, "on", false},
      {1, NoExe, true, noExe, false, false, "on", false},
      {1, NoIni, false, noIni, false, false, "on", false},
      {1, NoIni, true, noIni, false, false, "on", false},
      {1, Neither, false, noExe, false, false, "on", false},
      {1, Neither, true, noExe, false, false, "on", false},
      // Three ports: the user must choose, so Execute whatever the box, never armed.
      {3, Both, false, none, true, false, "off", true},
      {3, Both, true, none, true, false, "off", true},
      {3, NoExe, false, noExe, false, false, "off", false},
      {3, NoExe, true, noExe, false, false, "off", false},
      {3, NoIni, false, noIni, false, false, "off", false},
      {3, NoIni, true, noIni, false, false, "off", false},
      {3, Neither, false, noExe, false, false, "off", false},
      {3, Neither, true, noExe, false, false, "off", false},
  };
  const Names all = {"COM7", "COM2", "COM11"};
  for (const Row& r : rows) {
    const std::string what = std::to_string(r.ports) + " ports, files " + std::to_string(r.files) +
                             (r.checked ? ", checked" : ", clear");
    ScanFacts facts;
    facts.ports.assign(all.begin(), all.begin() + r.ports);
    facts.exeExists = r.files == Both || r.files == NoIni;
    facts.iniExists = r.files == Both || r.files == NoExe;
    facts.autoExecuteChecked = r.checked;
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(what, out.warning.value_or("(left as it is)"), r.warning);
    CHECK_EQ_AT(what, out.runEnabled, r.run);
    CHECK_EQ_AT(what, out.armed, r.armed);
    CHECK_EQ_AT(what, out.armedForConverter, false);
    CHECK_EQ_AT(what, Tri(out.autoExecuteEnabled), r.chkEnabled);
    CHECK_EQ_AT(what, Tri(out.hint), std::string(r.hint ? "on" : "off"));
    CHECK_EQ_AT(what, out.portCount, r.ports);
    CHECK_EQ_AT(what, Join(out.items), Join(r.ports ? facts.ports : Names{ports::kNoPortsItem}));
    CHECK_EQ_AT(what, out.itemIndex, 0);
    CHECK_EQ_AT(what, out.selectionText, r.ports ? all[0] : std::string());
  }
}

TEST_CASE("the outcome over ports, files, the box and the converter used last") {
  enum Files { Both, NoExe, NoIni, Neither };
  struct Row {
    const char* what;
    int ports;  // of COM1, COM4, COM9
    Files files;
    bool checked;
    bool blinking;  // the warning line blinks as the scan begins
    Names matches;
    bool canArm;
    int pick;  // the user's pick, -1 none
    // expected
    std::string warning;
    std::string hint;  // on, off, unchanged
    bool run;
    std::string chkEnabled;
    bool armed;
    bool forConverter;
  };
  // One row a line, so that the table reads as a grid.
  // clang-format off
  const Row rows[] = {
      // Without a memory: one port arms, several never do.
      {"no port", 0, Both, false, false, {}, false, -1, noPorts, "off", false, "unchanged", false, false},
      {"no port, exe missing", 0, NoExe, true, true, {}, false, -1, noExe, "off", false, "unchanged", false, false},
      {"no port, both missing: exe first", 0, Neither, false, false, {}, false, -1, noExe, "off", false, "unchanged", false, false},
      {"one port, clear", 1, Both, false, false, {}, false, -1, none, "off", true, "on", true, false},
      {"one port, checked", 1, Both, true, false, {}, false, -1, none, "off", false, "on", true, false},
      {"one port, ini missing", 1, NoIni, false, false, {}, false, -1, noIni, "off", false, "on", false, false},
      {"three ports", 3, Both, true, false, {}, false, -1, none, "on", true, "off", false, false},
      {"three ports, warning clearing: hint waits", 3, Both, false, true, {}, false, -1, none, "unchanged", true, "off", false, false},
      {"three ports, exe missing", 3, NoExe, false, false, {}, false, -1, noExe, "off", false, "off", false, false},
      // The converter used last among several: selected and armed as if alone.
      {"converter among three, clear", 3, Both, false, false, {"COM9"}, true, -1, none, "off", true, "on", true, true},
      {"converter among three, checked", 3, Both, true, false, {"COM9"}, true, -1, none, "off", false, "on", true, true},
      {"converter among three, ini missing", 3, NoIni, true, false, {"COM9"}, true, -1, noIni, "off", false, "on", false, false},
      {"converter, but the user picked another", 3, Both, true, false, {"COM9"}, true, 0, none, "on", true, "off", false, false},
      {"converter picked by the user", 3, Both, true, false, {"COM9"}, true, 2, none, "off", false, "on", true, true},
      {"two converters of one model", 3, Both, true, false, {"COM4", "COM9"}, true, -1, none, "on", true, "off", false, false},
      {"a memory of a port name alone never arms", 3, Both, true, false, {"COM4"}, false, -1, none, "on", true, "off", false, false},
      {"converter alone: the one-port rule", 1, Both, true, false, {"COM1"}, true, -1, none, "off", false, "on", true, false},
      {"the memory, no match", 3, Both, false, false, {}, true, -1, none, "on", true, "off", false, false},
  };
  // clang-format on
  const Names all = {"COM1", "COM4", "COM9"};
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.ports.assign(all.begin(), all.begin() + r.ports);
    facts.exeExists = r.files == Both || r.files == NoIni;
    facts.iniExists = r.files == Both || r.files == NoExe;
    facts.autoExecuteChecked = r.checked;
    facts.warningBlinking = r.blinking;
    Remember(facts, r.matches, r.canArm);
    if (r.pick >= 0) {
      facts.pickIndex = r.pick;
      facts.pickName = facts.ports[static_cast<size_t>(r.pick)];
    }
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.warning.value_or("(left as it is)"), r.warning);
    CHECK_EQ_AT(r.what, Tri(out.hint), r.hint);
    CHECK_EQ_AT(r.what, out.runEnabled, r.run);
    CHECK_EQ_AT(r.what, Tri(out.autoExecuteEnabled), r.chkEnabled);
    CHECK_EQ_AT(r.what, out.armed, r.armed);
    CHECK_EQ_AT(r.what, out.armedForConverter, r.forConverter);
    // The count and the box show every port, whatever is armed; no port shows the
    // placeholder, selected.
    CHECK_EQ_AT(r.what, out.portCount, r.ports);
    CHECK_EQ_AT(r.what, Join(out.items), Join(r.ports ? facts.ports : Names{ports::kNoPortsItem}));
    CHECK_EQ_AT(r.what, out.itemIndex >= 0, true);
    CHECK_EQ_AT(r.what, out.reportError, false);
  }
}

TEST_CASE("a converter without its port, or a lone port that is no converter, arms no count") {
  // What the ports' devices are: none known, known and no USB converter (Bluetooth,
  // on-board), or a USB converter that is not the one remembered.
  enum Device { kNone, kOther, kConverter };
  struct Row {
    const char* what;
    Names ports;
    Device device;
    Names matches;
    bool canArm;
    bool withoutPort;  // a converter is plugged in without a working port
    // expected, with the box checked and both files found
    bool armed;
    std::string chkEnabled;
    bool run;
    std::string hint;
  };
  // clang-format off
  const Row rows[] = {
      {"a broken converter beside one listed port", {"COM3"}, kOther, {}, false, true, false, "off", true, "off"},
      {"a broken converter beside one port without device entry", {"COM3"}, kNone, {}, false, true, false, "off", true, "off"},
      {"a broken converter beside a lone converter of another model", {"COM4"}, kConverter, {}, true, true, false, "off", true, "off"},
      {"a broken converter beside the converter among others", {"COM3", "COM7"}, kOther, {"COM7"}, true, true, false, "off", true, "on"},
      {"the converter remembered, a lone Bluetooth or on-board port", {"COM3"}, kOther, {}, true, false, false, "off", true, "off"},
      {"the converter remembered, a lone converter of another model", {"COM4"}, kConverter, {}, true, false, true, "on", false, "off"},
      {"the converter remembered, a lone port without device entry", {"COM3"}, kNone, {}, true, false, true, "on", false, "off"},
      {"the converter remembered and alone", {"COM7"}, kOther, {"COM7"}, true, false, true, "on", false, "off"},
      {"a port name remembered, a lone other device", {"COM3"}, kOther, {}, false, false, true, "on", false, "off"},
      {"a port name remembered, a lone converter", {"COM4"}, kConverter, {}, false, false, true, "on", false, "off"},
  };
  // clang-format on
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.ports = r.ports;
    facts.exeExists = facts.iniExists = true;
    facts.autoExecuteChecked = true;
    facts.converterWithoutPort = r.withoutPort;
    const Names descriptions(r.device != kNone ? r.ports.size() : 0, "a device");
    Remember(facts, r.matches, r.canArm, &descriptions);
    for (ports::PortInfo& info : facts.devices) info.converter = info.converter || r.device == kConverter;
    if (!r.canArm && r.matches.empty()) facts.kit = {ports::DeviceIdentity{"", "", "", "COM9"}};
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.armed, r.armed);
    CHECK_EQ_AT(r.what, out.armedForConverter, false);
    CHECK_EQ_AT(r.what, Tri(out.autoExecuteEnabled), r.chkEnabled);
    CHECK_EQ_AT(r.what, out.runEnabled, r.run);
    CHECK_EQ_AT(r.what, Tri(out.hint), r.hint);
    // The box and the count stay about the listed ports.
    CHECK_EQ_AT(r.what, out.portCount, static_cast<int>(r.ports.size()));
    CHECK_EQ_AT(r.what, Join(out.items), Join(r.ports));
  }
}

TEST_CASE("the selected port's text and the box's details: the name, the device, whether it was used last") {
  struct Row {
    const char* what;
    Names ports;
    Names descriptions;
    Names matches;
    bool canArm;
    std::string text;
  };
  const Row rows[] = {
      {"a described port", {"COM7"}, {"USB-SERIAL CH340"}, {}, false, "COM7: USB-SERIAL CH340"},
      {"a lone port that is another device than the converter",
       {"COM3"},
       {"Standard Serial over Bluetooth link"},
       {},
       true,
       "COM3: not the converter used last; Execute uses it anyway"},
      {"no device entry: the name alone", {"COM7"}, {""}, {}, false, "COM7"},
      {"fewer descriptions than ports", {"COM7"}, {}, {}, true, "COM7"},
      {"the converter used last",
       {"COM3", "COM7"},
       {"Standard Serial over Bluetooth link", "USB-SERIAL CH340"},
       {"COM7"},
       true,
       "COM7: USB-SERIAL CH340, the converter used last"},
      {"a memory of the port name alone",
       {"COM3", "COM7"},
       {"", ""},
       {"COM7"},
       false,
       "COM7, the port used last"},
      {"two matches: neither is claimed",
       {"COM3", "COM7"},
       {"USB-SERIAL CH340", "USB-SERIAL CH340"},
       {"COM3", "COM7"},
       true,
       "COM3: USB-SERIAL CH340"},
      {"no port: nothing", {}, {}, {}, true, ""},
  };
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.ports = r.ports;
    Remember(facts, r.matches, r.canArm, &r.descriptions);
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.selectionText, r.text);
    // The box shows each known device beside its port.
    CHECK_EQ_AT(r.what, Join(out.details), Join(r.descriptions));
  }

  // A lone converter of another model than the one remembered is the one meant: it is
  // called as any port is.
  ScanFacts facts;
  facts.ports = {"COM4"};
  const Names description = {"USB Serial Port"};
  Remember(facts, {}, true, &description);
  facts.devices.front().converter = true;
  CHECK_EQ(DecideScan(facts).selectionText, std::string("COM4: USB Serial Port"));
}

TEST_CASE("choosing among the kit: one converter of it counts down, two ask the user, the pick wins") {
  // A laptop's ports: a Bluetooth link, a modem, two units of one CH340 model without
  // serials (A and its twin) and an FTDI converter with one (B).
  struct Port {
    std::string name, description;
    ports::DeviceIdentity identity;
    bool usbConverter = false;
  };
  const ports::DeviceIdentity a{"1A86", "7523", "", ""}, b{"0403", "6001", "A50285BIA", ""};
  const Port bluetooth{"COM3", "Standard Serial over Bluetooth link", {}};
  const Port modem{"COM4", "Conexant HDA D330 MDC V.92 Modem", {}};
  const Port converterA{"COM7", "USB-SERIAL CH340", a, true};
  const Port twinOfA{"COM8", "USB-SERIAL CH340", a, true};
  const Port converterB{"COM9", "USB Serial Port", b, true};
  const ports::DeviceIdentity bluetoothByName{"", "", "", "COM3"};
  struct Row {
    const char* what;
    std::vector<Port> ports;
    std::vector<ports::DeviceIdentity> kit;
    std::string pick;  // the user's pick; empty: none
    // expected, with the box checked and both files found
    std::string selected;
    bool armed;
    std::string hint;
    std::string text;
  };
  const Row rows[] = {
      {"the converter used last among a Bluetooth port and a modem",
       {bluetooth, modem, converterA},
       {a},
       "",
       "COM7",
       true,
       "off",
       "COM7: USB-SERIAL CH340, the converter used last"},
      {"a converter used before among a Bluetooth port and a modem",
       {bluetooth, modem, converterA},
       {b, a},
       "",
       "COM7",
       true,
       "off",
       "COM7: USB-SERIAL CH340, a converter used before"},
      {"a converter used before, alone",
       {converterA},
       {b, a},
       "",
       "COM7",
       true,
       "off",
       "COM7: USB-SERIAL CH340, a converter used before"},
      {"two converters of the kit: the most recent, no count",
       {bluetooth, converterA, converterB},
       {b, a},
       "",
       "COM9",
       false,
       "on",
       "COM9: USB Serial Port, the converter used last"},
      {"two converters of the kit, the older used last listed first",
       {converterB, converterA},
       {a, b},
       "",
       "COM7",
       false,
       "on",
       "COM7: USB-SERIAL CH340, the converter used last"},
      {"two of one model without serial: neither, no count",
       {bluetooth, converterA, twinOfA},
       {a},
       "",
       "COM3",
       false,
       "on",
       "COM3: Standard Serial over Bluetooth link"},
      {"two of one model beside another converter of the kit",
       {converterA, twinOfA, converterB},
       {a, b},
       "",
       "COM9",
       false,
       "on",
       "COM9: USB Serial Port, a converter used before"},
      {"a port remembered by name beside a converter of the kit",
       {bluetooth, converterA},
       {bluetoothByName, a},
       "",
       "COM3",
       false,
       "on",
       "COM3: Standard Serial over Bluetooth link, the port used last"},
      {"a port name used before, among others",
       {bluetooth, modem},
       {a, bluetoothByName},
       "",
       "COM3",
       false,
       "on",
       "COM3: Standard Serial over Bluetooth link, a port used before"},
      {"none of the kit, a lone converter: the one-port case",
       {twinOfA},
       {b},
       "",
       "COM8",
       true,
       "off",
       "COM8: USB-SERIAL CH340"},
      {"none of the kit, a lone Bluetooth port: no count",
       {bluetooth},
       {b, a},
       "",
       "COM3",
       false,
       "off",
       "COM3: not the converter used last; Execute uses it anyway"},
      {"none of the kit among several: the first, no count",
       {bluetooth, modem, twinOfA},
       {b},
       "",
       "COM3",
       false,
       "on",
       "COM3: Standard Serial over Bluetooth link"},
      {"the user's pick kept over the converter",
       {bluetooth, modem, converterA},
       {a},
       "COM4",
       "COM4",
       false,
       "on",
       "COM4: Conexant HDA D330 MDC V.92 Modem"},
      {"the user's pick kept over two converters",
       {bluetooth, converterA, converterB},
       {b, a},
       "COM7",
       "COM7",
       false,
       "on",
       "COM7: USB-SERIAL CH340, a converter used before"},
      {"the user's pick of the one converter counts down",
       {bluetooth, converterA},
       {b, a},
       "COM7",
       "COM7",
       true,
       "off",
       "COM7: USB-SERIAL CH340, a converter used before"},
  };
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.exeExists = facts.iniExists = true;
    facts.autoExecuteChecked = true;
    for (const Port& port : r.ports) {
      facts.ports.push_back(port.name);
      ports::PortInfo info{port.name, port.description, port.identity, true};
      info.identity.portName = port.name;
      info.converter = port.usbConverter;
      facts.devices.push_back(info);
    }
    facts.kit = r.kit;
    if (!r.pick.empty()) {
      facts.pickName = r.pick;
      facts.pickIndex =
          static_cast<int>(std::find(facts.ports.begin(), facts.ports.end(), r.pick) - facts.ports.begin());
    }
    const ScanOutcome out = DecideScan(facts);
    REQUIRE(out.itemIndex >= 0 && static_cast<size_t>(out.itemIndex) < r.ports.size());
    CHECK_EQ_AT(r.what, facts.ports[static_cast<size_t>(out.itemIndex)], r.selected);
    CHECK_EQ_AT(r.what, out.pickKept, !r.pick.empty());
    CHECK_EQ_AT(r.what, out.armed, r.armed);
    // Among several ports the count is armed only for the one converter of the kit.
    CHECK_EQ_AT(r.what, out.armedForConverter, r.armed && r.ports.size() > 1);
    CHECK_EQ_AT(r.what, Tri(out.autoExecuteEnabled), r.armed ? "on" : "off");
    CHECK_EQ_AT(r.what, out.runEnabled, !r.armed);
    CHECK_EQ_AT(r.what, Tri(out.hint), r.hint);
    CHECK_EQ_AT(r.what, out.selectionText, r.text);
  }
}

TEST_CASE("a listing error empties the box and stops everything; it is shown once while it persists") {
  struct Row {
    const char* what;
    std::string reported;  // the error shown last
    bool report;
  };
  const Row rows[] = {
      {"a new fault", "", true},
      {"the same fault again", "Invalid registry data type: \"A\"", false},
      {"another fault", "Invalid registry data type: \"B\"", true},
  };
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.listingError = "Invalid registry data type: \"A\"";
    facts.reportedError = r.reported;
    // What a good scan would have armed is not looked at.
    facts.ports = {"COM1"};
    facts.exeExists = facts.iniExists = true;
    facts.pickIndex = 0;
    facts.pickName = "COM1";
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.reportError, r.report);
    CHECK_EQ_AT(r.what, out.reportedError, *facts.listingError);
    CHECK_EQ_AT(r.what, Join(out.items) + "|" + Join(out.details), std::string("|"));
    CHECK_EQ_AT(r.what, out.itemIndex, -1);
    CHECK_EQ_AT(r.what, out.pickKept, false);
    CHECK_EQ_AT(r.what, out.portCount, 0);
    CHECK_EQ_AT(r.what, out.runEnabled || out.armed || out.armedForConverter, false);
    CHECK_EQ_AT(r.what, out.selectionText, std::string());
    // The hint goes (it would read "0 ports detected"); the warning line and the
    // auto-execute box stay as they were.
    CHECK_EQ_AT(r.what, Tri(out.hint), std::string("off"));
    CHECK_EQ_AT(r.what, out.warning.has_value(), false);
    CHECK_EQ_AT(r.what, Tri(out.autoExecuteEnabled), std::string("unchanged"));
  }
  // A good listing forgets the fault, so that its return is shown again.
  ScanFacts good;
  good.reportedError = "Invalid registry data type: \"A\"";
  CHECK_EQ(DecideScan(good).reportedError, std::string());
}
