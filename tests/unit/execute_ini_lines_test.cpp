// The INI line functions: joining with CR LF, the port-line rewrite with multi-digit
// port numbers, and the file-name part.
#include <string>
#include <vector>

#include "execute/ini_lines.h"
#include "platform/text_lines.h"
#include "support/testkit.h"

namespace {

using Lines = std::vector<std::string>;

std::string Show(const Lines& lines) {
  std::string out = "[";
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + testkit::Show(lines[i]);
  return out + "]";
}

}  // namespace

TEST_CASE("joining puts CR LF after every line, the last included") {
  CHECK_EQ(ini::JoinLines({}), std::string());
  CHECK_EQ(ini::JoinLines({""}), std::string("\r\n"));
  CHECK_EQ(ini::JoinLines({"a", "", "b "}), std::string("a\r\n\r\nb \r\n"));
  // A CR LF file survives a split and a join byte for byte.
  const std::string crlf = "[port]\r\nser_port=COM1\r\n\r\nbaud=9600\r\n";
  CHECK_EQ(ini::JoinLines(text::SplitLines(crlf)), crlf);
}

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

TEST_CASE("port lines are rewritten to the selected port, whole, and only when they differ") {
  const std::string p = "ser_port=COM";
  struct Row {
    const char* note;
    std::string prefix;
    std::string port;
    Lines before;
    Lines after;
    bool changed;
  };
  const Row rows[] = {
      {"other port", p, "COM3", {"ser_port=COM1"}, {"ser_port=COM3"}, true},
      {"same port", p, "COM3", {"ser_port=COM3"}, {"ser_port=COM3"}, false},
      {"two digits carried whole", p, "COM12", {"ser_port=COM1"}, {"ser_port=COM12"}, true},
      {"same two-digit port", p, "COM12", {"ser_port=COM12"}, {"ser_port=COM12"}, false},
      {"COM13 is not COM3", p, "COM3", {"ser_port=COM13"}, {"ser_port=COM3"}, true},
      {"COM2 is not COM12", p, "COM12", {"ser_port=COM2"}, {"ser_port=COM12"}, true},
      {"leading zero compared as text", p, "COM3", {"ser_port=COM03"}, {"ser_port=COM3"}, true},
      {"trailing blank", p, "COM3", {"ser_port=COM3 "}, {"ser_port=COM3"}, true},
      {"remark after it", p, "COM3", {"ser_port=COM1 ; laptop"}, {"ser_port=COM3"}, true},
      {"commented out becomes active", p, "COM3", {";ser_port=COM1"}, {"ser_port=COM3"}, true},
      {"commented out, already that port", p, "COM3", {";ser_port=COM3"}, {";ser_port=COM3"}, false},
      {"case-sensitive", p, "COM3", {"SER_PORT=COM1"}, {"SER_PORT=COM1"}, false},
      {"no such line", p, "COM3", {"[serial]", "baud=9600"}, {"[serial]", "baud=9600"}, false},
      {"empty prefix matches nothing", "", "COM3", {"ser_port=COM1", ""}, {"ser_port=COM1", ""}, false},
      {"empty port name gives the prefix alone",
       p,
       "",
       {"ser_port=COM1", "x=1"},
       {"ser_port=COM", "x=1"},
       true},
      {"name without a number: last character", p, "COMX", {"ser_port=COMY"}, {"ser_port=COMX"}, true},
      {"name without a number, same last character", p, "COMX", {"ser_port=COMX"}, {"ser_port=COMX"}, false},
      {"each matching line on its own, others kept",
       p,
       "COM4",
       {"[a]", "ser_port=COM4", " x ", "ser_port=COM9", "#ser_port=COM14", "", "tail"},
       {"[a]", "ser_port=COM4", " x ", "ser_port=COM4", "ser_port=COM4", "", "tail"},
       true},
      {"other prefix", "port=", "COM5", {"port=1", "ser_port=COM1"}, {"port=5", "port=5"}, true},
  };
  for (const Row& r : rows) {
    Lines lines = r.before;
    const bool changed = ini::RewritePortLines(lines, r.prefix, r.port);
    CHECK_EQ_AT(r.note, changed, r.changed);
    CHECK_EQ_AT(r.note, Show(lines), Show(r.after));
  }
}

TEST_CASE("the file-name part follows the last backslash, slash or colon") {
  struct Row {
    const char* path;
    const char* name;
  };
  const Row rows[] = {
      {"C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini", "ostrel.ini"},
      {"C:/Ostrel/ostrel.ini", "ostrel.ini"},
      {"C:\\a/b\\c.ini", "c.ini"},
      {"C:ostrel.ini", "ostrel.ini"},
      {"ostrel.ini", "ostrel.ini"},
      {"C:\\Ostrel\\", ""},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.path, ini::FileNamePart(r.path), std::string(r.name));
}

TESTKIT_MAIN
