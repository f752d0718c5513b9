// The INI line functions: the port-line rewrite with multi-digit port numbers.
#include <string>
#include <vector>

#include "execute/ini_lines.h"
#include "support/testkit.h"

namespace {

using Lines = std::vector<std::string>;
using testkit::Show;

}  // namespace

// The suffix is the run of digits at the end of the name, kept as text, so COM03 gives 03 rather
// than 3. A name that ends in anything else gives only its last character: COM1A gives A, not 1A.
// An empty name gives an empty suffix.
TEST_CASE("the port suffix is the trailing number, else the last character") {
  struct Row {
    const char* port;
    const char* suffix;
  };
  const Row rows[] = {
      {"COM3", "3"}, {"COM12", "12"}, {"COM256", "256"}, {"COM03", "03"},
      {"7", "7"},    {"COMX", "X"},   {"COM1A", "A"},    {"", ""},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.port, ini::PortSuffix(r.port), std::string(r.suffix));
}

TEST_CASE(
    "the port-line rule: a line holding the prefix becomes the selected port, whole, unless it names it") {
  const std::string p = "ser_port=COM";
  using ini::PortLines;
  const PortLines none = PortLines::kNone, set = PortLines::kAlreadySet, replaced = PortLines::kReplaced;
  struct Row {
    const char* note;
    std::string prefix;
    std::string port;
    std::string before;
    std::string after;
    PortLines found;
  };
  // Read across the rows, a line that holds the prefix anywhere is replaced whole by the prefix
  // plus the suffix. That drops a leading ';' or 'ser_' and any trailing blank or remark. The line
  // is kept, as already set, only when the text after the prefix is exactly the suffix, whatever
  // stands before it. So ';ser_port=COM3' stays commented out for COM3, while 'ser_port=COM13' for
  // COM3 compares '13' with '3' and is replaced.
  const Row rows[] = {
      {"other port", p, "COM3", "ser_port=COM1", "ser_port=COM3", replaced},
      {"same port", p, "COM3", "ser_port=COM3", "ser_port=COM3", set},
      {"two digits carried whole", p, "COM12", "ser_port=COM1", "ser_port=COM12", replaced},
      {"same two-digit port", p, "COM12", "ser_port=COM12", "ser_port=COM12", set},
      {"COM13 is not COM3", p, "COM3", "ser_port=COM13", "ser_port=COM3", replaced},
      {"COM2 is not COM12", p, "COM12", "ser_port=COM2", "ser_port=COM12", replaced},
      {"leading zero compared as text", p, "COM3", "ser_port=COM03", "ser_port=COM3", replaced},
      {"trailing blank", p, "COM3", "ser_port=COM3 ", "ser_port=COM3", replaced},
      {"remark after it", p, "COM3", "ser_port=COM1 ; laptop", "ser_port=COM3", replaced},
      {"commented out becomes active", p, "COM3", ";ser_port=COM1", "ser_port=COM3", replaced},
      {"commented out, already that port", p, "COM3", ";ser_port=COM3", ";ser_port=COM3", set},
      {"case-sensitive", p, "COM3", "SER_PORT=COM1", "SER_PORT=COM1", none},
      {"no such line", p, "COM3", "baud=9600", "baud=9600", none},
      {"an empty line", p, "COM3", "", "", none},
      {"empty prefix matches nothing", "", "COM3", "ser_port=COM1", "ser_port=COM1", none},
      {"empty prefix, empty line", "", "COM3", "", "", none},
      {"empty port name gives the prefix alone", p, "", "ser_port=COM1", "ser_port=COM", replaced},
      {"name without a number: last character", p, "COMX", "ser_port=COMY", "ser_port=COMX", replaced},
      {"name without a number, same last character", p, "COMX", "ser_port=COMX", "ser_port=COMX", set},
      {"other prefix", "port=", "COM5", "port=1", "port=5", replaced},
      {"other prefix inside another key", "port=", "COM5", "ser_port=COM1", "port=5", replaced},
  };
  // Each row rewrites its own copy, since the function changes the line in place and returns only
  // what it found.
  for (const Row& r : rows) {
    std::string line = r.before;
    const PortLines found = ini::RewritePortLine(line, r.prefix, r.port);
    CHECK_EQ_AT(r.note, static_cast<int>(found), static_cast<int>(r.found));
    CHECK_EQ_AT(r.note, line, r.after);
  }
}

TEST_CASE("every line goes through the rule on its own; changed when any was replaced") {
  const std::string p = "ser_port=COM";
  struct Row {
    const char* note;
    std::string port;
    Lines before;
    Lines after;
    bool changed;
  };
  // In the first row, the line already naming COM4 counts as set. COM9 and the commented-out
  // #ser_port=COM14 both become ser_port=COM4, and that is enough for changed to be true. A list
  // where every port line is already set, where no line holds the prefix, or that is empty reports
  // false.
  const Row rows[] = {
      {"each matching line on its own, others kept",
       "COM4",
       {"[a]", "ser_port=COM4", " x ", "ser_port=COM9", "#ser_port=COM14", "", "tail"},
       {"[a]", "ser_port=COM4", " x ", "ser_port=COM4", "ser_port=COM4", "", "tail"},
       true},
      {"all already set",
       "COM4",
       {"ser_port=COM4", "x", ";ser_port=COM4"},
       {"ser_port=COM4", "x", ";ser_port=COM4"},
       false},
      {"no port line", "COM4", {"[serial]", "baud=9600"}, {"[serial]", "baud=9600"}, false},
      {"no lines", "COM4", {}, {}, false},
  };
  for (const Row& r : rows) {
    Lines lines = r.before;
    const bool changed = ini::RewritePortLines(lines, p, r.port);
    CHECK_EQ_AT(r.note, changed, r.changed);
    CHECK_EQ_AT(r.note, Show(lines), Show(r.after));
  }
}
