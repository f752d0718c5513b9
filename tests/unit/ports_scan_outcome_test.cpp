// The scan's decision as a table: the selection (the user's pick kept, the converter
// used last, the first port), the count, the warning, the hint, Execute, the
// auto-execute box and the arming, including the count armed for the known converter
// among several ports; and the text that says what the selected port is.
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

std::string Tri(const std::optional<bool>& v) { return v ? (*v ? "on" : "off") : "unchanged"; }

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
      {"a match not listed (stale): the first", {"COM1", "COM4"}, -1, "", {"COM8"}, 0, false},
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
    facts.rememberedMatches = r.matches;
    facts.rememberedCanArm = true;
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.itemIndex, r.index);
    CHECK_EQ_AT(r.what, out.pickKept, r.kept);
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
  const std::string none;
  const std::string noPorts = ports::kNoPortsWarning;
  const std::string noExe = ports::kNoExecutableWarning;
  const std::string noIni = ports::kNoIniWarning;
  const Row rows[] = {
      // Without a memory: one port arms, several never do.
      {"no port", 0, Both, false, false, {}, false, -1, noPorts, "off", false, "unchanged", false, false},
      {"no port, exe missing",
       0,
       NoExe,
       true,
       true,
       {},
       false,
       -1,
       noExe,
       "off",
       false,
       "unchanged",
       false,
       false},
      {"no port, both missing: exe first",
       0,
       Neither,
       false,
       false,
       {},
       false,
       -1,
       noExe,
       "off",
       false,
       "unchanged",
       false,
       false},
      {"one port, clear", 1, Both, false, false, {}, false, -1, none, "off", true, "on", true, false},
      {"one port, checked", 1, Both, true, false, {}, false, -1, none, "off", false, "on", true, false},
      {"one port, ini missing",
       1,
       NoIni,
       false,
       false,
       {},
       false,
       -1,
       noIni,
       "off",
       false,
       "on",
       false,
       false},
      {"three ports", 3, Both, true, false, {}, false, -1, none, "on", true, "off", false, false},
      {"three ports, warning clearing: hint waits",
       3,
       Both,
       false,
       true,
       {},
       false,
       -1,
       none,
       "unchanged",
       true,
       "off",
       false,
       false},
      {"three ports, exe missing",
       3,
       NoExe,
       false,
       false,
       {},
       false,
       -1,
       noExe,
       "off",
       false,
       "off",
       false,
       false},
      // The converter used last among several: selected and armed as if alone.
      {"converter among three, clear",
       3,
       Both,
       false,
       false,
       {"COM9"},
       true,
       -1,
       none,
       "off",
       true,
       "on",
       true,
       true},
      {"converter among three, checked",
       3,
       Both,
       true,
       false,
       {"COM9"},
       true,
       -1,
       none,
       "off",
       false,
       "on",
       true,
       true},
      {"converter among three, ini missing",
       3,
       NoIni,
       true,
       false,
       {"COM9"},
       true,
       -1,
       noIni,
       "off",
       false,
       "on",
       false,
       false},
      {"converter, but the user picked another",
       3,
       Both,
       true,
       false,
       {"COM9"},
       true,
       0,
       none,
       "on",
       true,
       "off",
       false,
       false},
      {"converter picked by the user",
       3,
       Both,
       true,
       false,
       {"COM9"},
       true,
       2,
       none,
       "off",
       false,
       "on",
       true,
       true},
      {"two converters of one model",
       3,
       Both,
       true,
       false,
       {"COM4", "COM9"},
       true,
       -1,
       none,
       "on",
       true,
       "off",
       false,
       false},
      {"a memory of a port name alone never arms",
       3,
       Both,
       true,
       false,
       {"COM4"},
       false,
       -1,
       none,
       "on",
       true,
       "off",
       false,
       false},
      {"converter alone: the one-port rule",
       1,
       Both,
       true,
       false,
       {"COM1"},
       true,
       -1,
       none,
       "off",
       false,
       "on",
       true,
       false},
      {"the memory, no match", 3, Both, false, false, {}, true, -1, none, "on", true, "off", false, false},
  };
  const Names all = {"COM1", "COM4", "COM9"};
  for (const Row& r : rows) {
    ScanFacts facts;
    facts.ports.assign(all.begin(), all.begin() + r.ports);
    facts.exeExists = r.files == Both || r.files == NoIni;
    facts.iniExists = r.files == Both || r.files == NoExe;
    facts.autoExecuteChecked = r.checked;
    facts.warningBlinking = r.blinking;
    facts.rememberedMatches = r.matches;
    facts.rememberedCanArm = r.canArm;
    if (r.pick >= 0) {
      facts.pickIndex = r.pick;
      facts.pickName = facts.ports[static_cast<size_t>(r.pick)];
    }
    const ScanOutcome out = DecideScan(facts);
    CHECK_EQ_AT(r.what, out.warning, r.warning);
    CHECK_EQ_AT(r.what, Tri(out.hint), r.hint);
    CHECK_EQ_AT(r.what, out.runEnabled, r.run);
    CHECK_EQ_AT(r.what, Tri(out.autoExecuteEnabled), r.chkEnabled);
    CHECK_EQ_AT(r.what, out.armed, r.armed);
    CHECK_EQ_AT(r.what, out.armedForConverter, r.forConverter);
    // The count shows every port, whatever is armed; files found means both.
    CHECK_EQ_AT(r.what, out.portCount, r.ports);
    CHECK_EQ_AT(r.what, out.filesFound, r.files == Both);
  }
}

TEST_CASE("the selected port's text: its name, its device, and whether it was used last") {
  struct Row {
    const char* what;
    Names ports;
    Names descriptions;
    Names matches;
    bool canArm;
    std::string text;
  };
  const Row rows[] = {
      {"a described port", {"COM7"}, {"USB-SERIAL CH340"}, {}, true, "COM7: USB-SERIAL CH340"},
      {"no device entry: the name alone", {"COM7"}, {""}, {}, true, "COM7"},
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
    facts.descriptions = r.descriptions;
    facts.rememberedMatches = r.matches;
    facts.rememberedCanArm = r.canArm;
    CHECK_EQ_AT(r.what, DecideScan(facts).selectionText, r.text);
  }
}

TESTKIT_MAIN
