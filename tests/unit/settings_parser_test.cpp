// The settings file's text handling without the window: reading one line, building
// the saved text, whole numbers and the UTF-8 test.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/settings_parser.h"
#include "settings/utf8_check.h"
#include "settings/whole_number.h"
#include "support/testkit.h"

using settings::SettingsKey;

namespace {

std::string KeyName(std::optional<settings::SettingsLine> line) {
  if (!line) return "(ignored)";
  switch (line->key) {
    case SettingsKey::Version:
      return "VERSION";
    case SettingsKey::ComText:
      return "COM_TEXT";
    case SettingsKey::ExeFile:
      return "EXE_FILE";
    case SettingsKey::IniFile:
      return "INI_FILE";
    case SettingsKey::Timeout:
      return "TIMEOUT";
    case SettingsKey::Configuration:
      return "CONFIGURATION";
  }
  return "?";
}

}  // namespace

TEST_CASE("a line sets the first key its beginning matches, with the trimmed text after the first =") {
  struct Row {
    const char* line;
    const char* key;  // "(ignored)" when the line sets nothing
    const char* value;
  };
  const Row rows[] = {
      {"VERSION=0.9.0.0", "VERSION", "0.9.0.0"},
      {"VERSIONS=1", "VERSION", "1"},         // keys match by prefix
      {"VERSION_TIMEOUT=3", "VERSION", "3"},  // the first key in order wins
      {"timeout=7", "(ignored)", ""},         // and by case
      {"Timeout=7", "(ignored)", ""},
      {"TIMEOUT = 7", "TIMEOUT", "7"},  // blanks around "="
      {"TIMEOUT_S=7", "TIMEOUT", "7"},
      {"TIMEOUT=7 # note", "TIMEOUT", "7 # note"},  // no comments after a value
      {"   # TIMEOUT=7", "(ignored)", ""},          // a comment is recognised after trimming
      {"#TIMEOUT=7", "(ignored)", ""},
      {"COM_TEXT=ser_port=COM", "COM_TEXT", "ser_port=COM"},  // split at the first "="
      {"EXE_FILE=", "EXE_FILE", ""},
      {"EXE_FILE", "(ignored)", ""},  // no "="
      {"INI_FILE  ", "(ignored)", ""},
      {"\t INI_FILE=C:\\a b\\x.ini \t", "INI_FILE", "C:\\a b\\x.ini"},
      {"TIMEOUT=\x01 5\x1f", "TIMEOUT", "5"},  // control characters trimmed too
      {"EXE_FILE=C:\\Users\\Jos\xc3\xa9", "EXE_FILE", "C:\\Users\\Jos\xc3\xa9"},  // high bytes kept
      {"\xa0TIMEOUT=4", "(ignored)", ""},  // a byte above 32 is not a blank
      {"CONFIGURATION=1", "CONFIGURATION", "1"},
      {"CONFIGURATIONS=2", "CONFIGURATION", "2"},
      {"CONFIG=1", "(ignored)", ""},  // shorter than the key
      {"COM=1", "(ignored)", ""},
      {"SPEED=9600", "(ignored)", ""},  // unknown key
      {"=5", "(ignored)", ""},
      {"", "(ignored)", ""},
      {" \t\r", "(ignored)", ""},
  };
  for (const Row& r : rows) {
    const std::optional<settings::SettingsLine> parsed = settings::ParseSettingsLine(r.line);
    CHECK_EQ_AT(r.line, KeyName(parsed), std::string(r.key));
    if (parsed) CHECK_EQ_AT(r.line, parsed->value, std::string(r.value));
  }
}

TEST_CASE("the saved text: seven lines with CR LF, the TIMEOUT line only when given") {
  settings::SettingsSnapshot s;
  s.version = "0.9.0.0";
  s.exeFile = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  s.iniFile = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
  s.comText = "ser_port=COM";
  s.configuration = 1;
  s.timeout = 5;
  CHECK_EQ(settings::BuildSettingsText(s),
           std::string("VERSION=0.9.0.0\r\n"
                       "EXE_FILE=C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe\r\n"
                       "INI_FILE=C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini\r\n"
                       "COM_TEXT=ser_port=COM\r\n"
                       "CONFIGURATION=1\r\n"
                       "TIMEOUT=5\r\n"
                       "\r\n"));

  s.timeout.reset();
  s.configuration = -1;
  s.exeFile = "a=b";  // values are written unchanged
  s.iniFile.clear();
  CHECK_EQ(settings::BuildSettingsText(s), std::string("VERSION=0.9.0.0\r\n"
                                                       "EXE_FILE=a=b\r\n"
                                                       "INI_FILE=\r\n"
                                                       "COM_TEXT=ser_port=COM\r\n"
                                                       "CONFIGURATION=-1\r\n"
                                                       "\r\n"));
}

TEST_CASE("whole decimal numbers: optional sign and digits within 32 bits") {
  struct Row {
    const char* text;
    bool valid;
    std::int32_t value;
  };
  const Row rows[] = {
      {"0", true, 0},
      {"7", true, 7},
      {"07", true, 7},
      {"+5", true, 5},
      {"-3", true, -3},
      {"-0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"0000000000015", true, 15},
      {"2147483648", false, 0},  // beyond the range: refused rather than wrapped
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"x", false, 0},
      {"7 # note", false, 0},
      {"2.5", false, 0},
      {" 7", false, 0},
      {"7 ", false, 0},
      {"--7", false, 0},
      {"$10", false, 0},
      {"0x10", false, 0},
  };
  for (const Row& r : rows) {
    std::int32_t value = -99;
    const bool valid = settings::TryParseWholeNumber(r.text, value);
    CHECK_EQ_AT(r.text, valid, r.valid);
    if (r.valid) {
      CHECK_EQ_AT(r.text, value, r.value);
      CHECK_EQ_AT(r.text, settings::ParseWholeNumber(r.text), r.value);
    } else {
      CHECK_EQ_AT(r.text, value, -99);  // left alone on failure
      CHECK_THROWS_WITH(settings::ParseWholeNumber(r.text),
                        std::string("\"") + r.text + "\" is an invalid integer");
    }
  }
}

TEST_CASE("UTF-8 test: well-formed text passes, ANSI bytes and malformed sequences do not") {
  struct Row {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const Row rows[] = {
      {"ASCII", "TIMEOUT=5\r\n", true},
      {"empty", "", true},
      {"e acute", "Jos\xc3\xa9", true},
      {"euro sign", "\xe2\x82\xac", true},
      {"four bytes", "\xf0\x9f\x98\x80", true},
      {"highest code point", "\xf4\x8f\xbf\xbf", true},
      {"1252 e acute", "Jos\xe9", false},
      {"1252 u umlaut before ASCII", "M\xfcller", false},
      {"stray continuation", "\x80", false},
      {"truncated at the end", "\xe2\x82", false},
      {"truncated by ASCII",
       "\xc3"
       "A",
       false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false},
      {"F5 lead", "\xf5\x80\x80\x80", false},
      {"FF", "\xff", false},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.name, settings::IsValidUtf8(r.bytes), r.valid);
}

TESTKIT_MAIN
