// Fuzz target for the settings file: its lines, each line's key and value, the whole
// numbers, the UTF-8 test that picks the code page, and a save that loads back as it
// was written. Input: the file's bytes (the save's values are drawn from them too).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "platform/utf8_check.h"
#include "settings/settings_parser.h"
#include "settings/whole_number.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using fuzzcheck::Show;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The keys as the file has always spelled them, kept apart from the program's table.
const char* const kKeys[] = {"VERSION", "COM_TEXT", "EXE_FILE", "INI_FILE", "TIMEOUT", "CONFIGURATION"};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

void CheckLines(const std::string& text) {
  const std::vector<std::string> lines = text::SplitLines(text);
  std::string withoutBreaks;
  for (char c : text) {
    if (c != '\r' && c != '\n') withoutBreaks += c;
  }
  std::string joined;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, Show(line));
    joined += line;
  }
  // Lines are cut at the breaks and nothing else is dropped.
  FUZZ_CHECK(joined == withoutBreaks, Show(text));
}

void CheckLine(const std::string& line) {
  // What a file of this one line sets: one key at most.
  const settings::Settings read = settings::ReadSettings(line);
  std::optional<settings::SettingsKey> parsed;
  for (const settings::SettingsKey& k : settings::kSettingsKeys) {
    if (!(read.*(k.value))) continue;
    FUZZ_CHECK(!parsed, Show(line));
    parsed = k;
  }
  const std::string trimmed = settings::TrimBlanks(line);
  FUZZ_CHECK(settings::TrimBlanks(trimmed) == trimmed, Show(line));
  FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())), Show(line));
  FUZZ_CHECK(line.find(trimmed) != std::string::npos, Show(line));

  // Which key the line sets: the first whose name begins the trimmed line, if the
  // line is no comment and holds an "=".
  std::optional<std::string> key;
  if (!trimmed.empty() && trimmed[0] != '#' && trimmed.find('=') != std::string::npos) {
    for (const char* k : kKeys) {
      if (StartsWith(trimmed, k)) {
        key = k;
        break;
      }
    }
  }
  FUZZ_CHECK(parsed.has_value() == key.has_value(), Show(line));
  if (!parsed) return;
  FUZZ_CHECK(parsed->name == *key, Show(line));
  const std::string afterEquals = trimmed.substr(trimmed.find('=') + 1);
  const std::string& value = *(read.*(parsed->value));
  FUZZ_CHECK(value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())), Show(line));
  FUZZ_CHECK(afterEquals.find(value) != std::string::npos, Show(line) + " gave " + Show(value));
  FUZZ_CHECK(settings::TrimBlanks(afterEquals) == value, Show(line) + " gave " + Show(value));
}

// Whether `text` names a 32-bit signed whole number, by comparing digit texts.
bool IsWholeNumber(const std::string& text, std::int64_t& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  const std::string digits = text.substr(i);
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return false;
  value = std::stoll(digits) * (negative ? -1 : 1);
  return true;
}

void CheckWholeNumber(const std::string& text) {
  std::int32_t got = 0;
  std::int64_t want = 0;
  const bool accepted = settings::TryParseWholeNumber(text, got);
  FUZZ_CHECK(accepted == IsWholeNumber(text, want), Show(text));
  if (accepted) FUZZ_CHECK(got == want, Show(text) + " read as " + std::to_string(got));
  bool threw = false;
  try {
    FUZZ_CHECK(settings::ParseWholeNumber(text) == got, Show(text));
  } catch (const std::invalid_argument& e) {
    threw = true;
    // Compared as C strings: the message of a text holding a NUL ends there.
    const std::string message = "\"" + text + "\" is an invalid integer";
    FUZZ_CHECK(std::strcmp(e.what(), message.c_str()) == 0, e.what());
  }
  FUZZ_CHECK(threw != accepted, Show(text));
}

// Whether `bytes` is UTF-8, by decoding each sequence to its code point.
bool DecodesAsUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned lead = static_cast<unsigned char>(bytes[i]);
    size_t length;
    std::uint32_t point;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// A save's values drawn from the input. Windows paths hold no line breaks, so none
// are drawn; blanks at the ends are, and loading trims them.
std::string DrawValue(FuzzedDataProvider& input) {
  std::string value = input.ConsumeRandomLengthString(48);
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return value;
}

void CheckSaveLoadsBack(FuzzedDataProvider& input) {
  settings::Settings saved;
  saved.version = DrawValue(input);
  saved.exeFile = DrawValue(input);
  saved.iniFile = DrawValue(input);
  saved.comText = DrawValue(input);
  const int configuration = input.ConsumeIntegral<int>();
  saved.configuration = std::to_string(configuration);
  std::optional<int> timeout;
  if (input.ConsumeBool()) timeout = input.ConsumeIntegral<int>();
  if (timeout) saved.timeout = std::to_string(*timeout);

  const std::string text = settings::BuildSettingsText(saved);
  FUZZ_CHECK(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0, Show(text));
  // Read back line by line, each line a file of its own, apart from the whole text.
  std::map<std::string, std::string> values;
  for (const std::string& line : text::SplitLines(text)) {
    const settings::Settings read = settings::ReadSettings(line);
    for (const settings::SettingsKey& k : settings::kSettingsKeys) {
      if (read.*(k.value)) values[k.name] = *(read.*(k.value));
    }
  }
  FUZZ_CHECK(values["VERSION"] == settings::TrimBlanks(*saved.version), Show(text));
  FUZZ_CHECK(values["EXE_FILE"] == settings::TrimBlanks(*saved.exeFile), Show(text));
  FUZZ_CHECK(values["INI_FILE"] == settings::TrimBlanks(*saved.iniFile), Show(text));
  FUZZ_CHECK(values["COM_TEXT"] == settings::TrimBlanks(*saved.comText), Show(text));
  FUZZ_CHECK(settings::ParseWholeNumber(values["CONFIGURATION"]) == configuration, Show(text));
  FUZZ_CHECK(values.count("TIMEOUT") == (timeout ? 1U : 0U), Show(text));
  if (timeout) FUZZ_CHECK(settings::ParseWholeNumber(values["TIMEOUT"]) == *timeout, Show(text));
  // The whole-text reader agrees with the lines.
  const settings::Settings read = settings::ReadSettings(text);
  FUZZ_CHECK(read.version == values["VERSION"] && read.comText == values["COM_TEXT"], Show(text));
  FUZZ_CHECK(read.timeout.has_value() == timeout.has_value(), Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(text::IsValidUtf8(text) == DecodesAsUtf8(text), Show(text));
  CheckLines(text);
  for (const std::string& line : text::SplitLines(text)) {
    CheckLine(line);
    const settings::Settings read = settings::ReadSettings(line);
    for (const settings::SettingsKey& k : settings::kSettingsKeys) {
      if (read.*(k.value)) CheckWholeNumber(*(read.*(k.value)));
    }
  }
  CheckWholeNumber(text.substr(0, 16));

  FuzzedDataProvider input(data, size);
  CheckSaveLoadsBack(input);
  return 0;
}
