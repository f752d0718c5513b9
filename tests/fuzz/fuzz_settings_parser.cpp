// Fuzz target for the settings file: its lines, each line's key and value, the whole
// numbers, the UTF-8 test that picks the code page, and a save that loads back as it
// was written. Input: the file's bytes (the save's values are drawn from them too).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "settings/settings_parser.h"
#include "settings/utf8_check.h"
#include "settings/whole_number.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using fuzzcheck::Show;
using settings::SettingsKey;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

const struct {
  const char* name;
  SettingsKey key;
} kKeys[] = {{"VERSION", SettingsKey::Version},  {"COM_TEXT", SettingsKey::ComText},
             {"EXE_FILE", SettingsKey::ExeFile}, {"INI_FILE", SettingsKey::IniFile},
             {"TIMEOUT", SettingsKey::Timeout},  {"CONFIGURATION", SettingsKey::Configuration}};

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
  const std::optional<settings::SettingsLine> parsed = settings::ParseSettingsLine(line);
  const std::string trimmed = settings::TrimBlanks(line);
  FUZZ_CHECK(settings::TrimBlanks(trimmed) == trimmed, Show(line));
  FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())), Show(line));
  FUZZ_CHECK(line.find(trimmed) != std::string::npos, Show(line));

  // Which key the line sets: the first whose name begins the trimmed line, if the
  // line is no comment and holds an "=".
  std::optional<SettingsKey> key;
  if (!trimmed.empty() && trimmed[0] != '#' && trimmed.find('=') != std::string::npos) {
    for (const auto& k : kKeys) {
      if (StartsWith(trimmed, k.name)) {
        key = k.key;
        break;
      }
    }
  }
  FUZZ_CHECK(parsed.has_value() == key.has_value(), Show(line));
  if (!parsed) return;
  FUZZ_CHECK(parsed->key == *key, Show(line));
  const std::string afterEquals = trimmed.substr(trimmed.find('=') + 1);
  const std::string& value = parsed->value;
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
  settings::SettingsSnapshot saved;
  saved.version = DrawValue(input);
  saved.exeFile = DrawValue(input);
  saved.iniFile = DrawValue(input);
  saved.comText = DrawValue(input);
  saved.configuration = input.ConsumeIntegral<int>();
  if (input.ConsumeBool()) saved.timeout = input.ConsumeIntegral<int>();

  const std::string text = settings::BuildSettingsText(saved);
  FUZZ_CHECK(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0, Show(text));
  std::optional<std::string> values[6];
  for (const std::string& line : text::SplitLines(text)) {
    const std::optional<settings::SettingsLine> parsed = settings::ParseSettingsLine(line);
    if (parsed) values[static_cast<int>(parsed->key)] = parsed->value;
  }
  auto loaded = [&](SettingsKey key) { return values[static_cast<int>(key)]; };
  FUZZ_CHECK(loaded(SettingsKey::Version) == settings::TrimBlanks(saved.version), Show(text));
  FUZZ_CHECK(loaded(SettingsKey::ExeFile) == settings::TrimBlanks(saved.exeFile), Show(text));
  FUZZ_CHECK(loaded(SettingsKey::IniFile) == settings::TrimBlanks(saved.iniFile), Show(text));
  FUZZ_CHECK(loaded(SettingsKey::ComText) == settings::TrimBlanks(saved.comText), Show(text));
  const std::optional<std::string> configuration = loaded(SettingsKey::Configuration);
  FUZZ_CHECK(configuration && settings::ParseWholeNumber(*configuration) == saved.configuration, Show(text));
  const std::optional<std::string> timeout = loaded(SettingsKey::Timeout);
  FUZZ_CHECK(timeout.has_value() == saved.timeout.has_value(), Show(text));
  if (timeout) FUZZ_CHECK(settings::ParseWholeNumber(*timeout) == *saved.timeout, Show(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(settings::IsValidUtf8(text) == DecodesAsUtf8(text), Show(text));
  CheckLines(text);
  for (const std::string& line : text::SplitLines(text)) {
    CheckLine(line);
    if (const auto parsed = settings::ParseSettingsLine(line)) CheckWholeNumber(parsed->value);
  }
  CheckWholeNumber(text.substr(0, 16));

  FuzzedDataProvider input(data, size);
  CheckSaveLoadsBack(input);
  return 0;
}
