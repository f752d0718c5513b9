// The settings file's text handling without the window: reading one line, building
// the saved text, whole numbers and the UTF-8 test.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8_check.h"
#include "settings/settings_parser.h"
#include "settings/whole_number.h"
#include "support/testkit.h"

namespace {

// The key a one-line file sets, with its value; "(ignored)" when it sets none.
std::string SetBy(const std::string& line) {
  const settings::Settings read = settings::ReadSettings(line);
  for (const settings::SettingsKey& key : settings::kSettingsKeys) {
    if (const std::optional<std::string>& value = read.*(key.value))
      return std::string(key.name) + "=" + *value;
  }
  return "(ignored)";
}

// The keys a Settings value holds, as KEY='VALUE' pairs in the table's order; "(none)"
// when it holds none. A key no row sets is left out, so that a new key changes no row.
std::string Describe(const settings::Settings& s) {
  std::string out;
  for (const settings::SettingsKey& key : settings::kSettingsKeys) {
    if (const std::optional<std::string>& value = s.*(key.value))
      out += std::string(key.name) + "='" + *value + "' ";
  }
  return out.empty() ? "(none)" : out;
}

// What loading puts in the window from `read`: the COM_TEXT edit, the countdown and the
// configuration index; "refused: " and the message when the TIMEOUT conversion throws.
std::string Applied(const settings::Settings& read) {
  const std::optional<std::string> comText = settings::ComTextOnLoad(read.comText);
  std::string countdown;
  try {
    const settings::LoadedTimeout timeout = settings::TimeoutOnLoad(read.timeout);
    countdown = (timeout.armed ? "armed at " : "off at ") + std::to_string(timeout.position) +
                (timeout.armed ? " showing '" + timeout.caption + "'" : "");
  } catch (const std::invalid_argument& e) {
    return std::string("refused: ") + e.what();
  }
  return (comText ? "COM_TEXT='" + *comText + "'" : std::string("COM_TEXT kept")) + ", " + countdown +
         ", index " + std::to_string(settings::ConfigurationOnLoad(read.configuration));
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
    const std::string key = r.key;
    CHECK_EQ_AT(r.line, SetBy(r.line), key == "(ignored)" ? key : key + "=" + r.value);
  }
}

TEST_CASE("the saved text: seven lines with CR LF, the TIMEOUT line only when given") {
  settings::Settings s;
  s.version = "0.9.0.0";
  s.exeFile = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  s.iniFile = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
  s.comText = "ser_port=COM";
  s.configuration = "1";
  s.timeout = "5";
  CHECK_EQ(settings::BuildSettingsText(s),
           std::string("VERSION=0.9.0.0\r\n"
                       "EXE_FILE=C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe\r\n"
                       "INI_FILE=C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini\r\n"
                       "COM_TEXT=ser_port=COM\r\n"
                       "CONFIGURATION=1\r\n"
                       "TIMEOUT=5\r\n"
                       "\r\n"));

  s.timeout.reset();
  s.configuration = "-1";
  s.exeFile = "a=b";  // values are written unchanged
  s.iniFile = "";
  CHECK_EQ(settings::BuildSettingsText(s), std::string("VERSION=0.9.0.0\r\n"
                                                       "EXE_FILE=a=b\r\n"
                                                       "INI_FILE=\r\n"
                                                       "COM_TEXT=ser_port=COM\r\n"
                                                       "CONFIGURATION=-1\r\n"
                                                       "\r\n"));
}

TEST_CASE("the whole text read into one value, and what loading puts in the window from it") {
  struct Row {
    const char* name;
    std::string text;
    std::string read;
    std::string applied;
  };
  const Row rows[] = {
      {"empty file", "", "(none)", "COM_TEXT kept, off at 5, index -1"},
      {"the saved example",
       "VERSION=0.9.0.0\r\nEXE_FILE=C:\\o.exe\r\nINI_FILE=C:\\o.ini\r\nCOM_TEXT=ser_port=COM\r\n"
       "CONFIGURATION=1\r\nTIMEOUT=5\r\n\r\n",
       "VERSION='0.9.0.0' EXE_FILE='C:\\o.exe' INI_FILE='C:\\o.ini' COM_TEXT='ser_port=COM' "
       "CONFIGURATION='1' TIMEOUT='5' ",
       "COM_TEXT='ser_port=COM', armed at 5 showing '5', index 1"},
      {"later lines, prefixes, comments, case",
       "VERSION=0.8.1.0\r\n  # TIMEOUT=9\r\ntimeout=8\r\nTIMEOUT=3\r\nTIMEOUT_S = "
       "6\r\nEXE_FILE=C:\\first.exe\r\n"
       "EXE_FILE=\r\ngarbage without equals\r\nSPEED=9600\r\nCOM_TEXT=\r\nINI_FILE=D:\\o=1.ini\r\n",
       "VERSION='0.8.1.0' EXE_FILE='' INI_FILE='D:\\o=1.ini' COM_TEXT='' TIMEOUT='6' ",
       "COM_TEXT kept, armed at 6 showing '6', index -1"},  // an empty COM_TEXT keeps the edit's text
      {"every line ending, no end at last", "VERSION=1\rEXE_FILE=a\nINI_FILE=b\r\n\r\nCOM_TEXT=c",
       "VERSION='1' EXE_FILE='a' INI_FILE='b' COM_TEXT='c' ", "COM_TEXT='c', off at 5, index -1"},
      {"values kept as written", "TIMEOUT=07\r\nCONFIGURATION=x\r\nTIMEOUT=+6 \r\n",
       "CONFIGURATION='x' TIMEOUT='+6' ",
       "COM_TEXT kept, armed at 6 showing '+6', index 0"},  // a CONFIGURATION that is no number is 0
      // TIMEOUT: below 2 stops the count at the default 5, 2 is the least that arms it,
      // and the count shows the text as written.
      {"TIMEOUT 1", "TIMEOUT=1", "TIMEOUT='1' ", "COM_TEXT kept, off at 5, index -1"},
      {"TIMEOUT negative", "TIMEOUT=-3", "TIMEOUT='-3' ", "COM_TEXT kept, off at 5, index -1"},
      {"TIMEOUT 2", "TIMEOUT=2", "TIMEOUT='2' ", "COM_TEXT kept, armed at 2 showing '2', index -1"},
      {"TIMEOUT with a leading zero", "TIMEOUT=07", "TIMEOUT='07' ",
       "COM_TEXT kept, armed at 7 showing '07', index -1"},
      // A TIMEOUT that is no whole number is refused, an empty one too; no line is 0.
      {"TIMEOUT not a number", "TIMEOUT=x", "TIMEOUT='x' ", "refused: \"x\" is an invalid integer"},
      {"TIMEOUT empty", "TIMEOUT=", "TIMEOUT='' ", "refused: \"\" is an invalid integer"},
      // CONFIGURATION: any whole number is the index, even one beyond the box's entries.
      {"CONFIGURATION -1", "CONFIGURATION=-1", "CONFIGURATION='-1' ", "COM_TEXT kept, off at 5, index -1"},
      {"CONFIGURATION 7", "CONFIGURATION=7", "CONFIGURATION='7' ", "COM_TEXT kept, off at 5, index 7"},
      {"CONFIGURATION empty", "CONFIGURATION=", "CONFIGURATION='' ", "COM_TEXT kept, off at 5, index 0"},
      {"CONFIGURATION beyond 32 bits", "CONFIGURATION=2147483648", "CONFIGURATION='2147483648' ",
       "COM_TEXT kept, off at 5, index 0"},
  };
  for (const Row& r : rows) {
    const settings::Settings read = settings::ReadSettings(r.text);
    CHECK_EQ_AT(r.name, Describe(read), r.read);
    CHECK_EQ_AT(r.name, Applied(read), r.applied);
  }

  // The hook runs once before each line, the closing empty one included.
  int calls = 0;
  settings::ReadSettings("VERSION=1\r\nTIMEOUT=4\r\n\r\n", [&] { ++calls; });
  CHECK_EQ(calls, 3);
}

TEST_CASE("the saved TIMEOUT follows the check box: the length while ticked, 0 while not") {
  struct Row {
    bool checked;
    std::int32_t position;
    const char* saved;
  };
  const Row rows[] = {{true, 7, "7"}, {true, 2, "2"}, {false, 7, "0"}, {false, 0, "0"}};
  for (const Row& r : rows) {
    const std::string note =
        std::string(r.checked ? "ticked" : "unticked") + ", at " + std::to_string(r.position);
    CHECK_EQ_AT(note, settings::TimeoutToSave(r.checked, r.position), std::string(r.saved));
  }
}

TEST_CASE("one table serves both ways: what a save writes reads back as the same value") {
  // No key's name begins another's, or a line of the longer one would set the shorter.
  for (const settings::SettingsKey& a : settings::kSettingsKeys) {
    for (const settings::SettingsKey& b : settings::kSettingsKeys) {
      if (&a != &b)
        CHECK_EQ_AT(std::string(a.name) + " " + b.name, std::string(b.name).rfind(a.name, 0),
                    std::string::npos);
    }
  }
  settings::Settings all;
  for (const settings::SettingsKey& key : settings::kSettingsKeys)
    all.*(key.value) = std::string(key.name) + " value";
  settings::Settings some;
  some.exeFile = "";
  some.configuration = "-1";
  for (const settings::Settings& s : {all, some, settings::Settings{}}) {
    CHECK_EQ_AT(Describe(s), Describe(settings::ReadSettings(settings::BuildSettingsText(s))), Describe(s));
  }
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
  for (const Row& r : rows) CHECK_EQ_AT(r.name, text::IsValidUtf8(r.bytes), r.valid);
}
