// Reading and writing the settings file's lines.
#include "settings/settings_parser.h"

#include "platform/text_lines.h"
#include "settings/whole_number.h"

namespace settings {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void ReadLine(const std::string& line, Settings& read) {
  const std::string trimmed = TrimBlanks(line);
  const size_t eq = trimmed.find('=');
  if (trimmed.empty() || trimmed[0] == '#' || eq == std::string::npos) return;
  for (const SettingsKey& key : kSettingsKeys) {
    // Only the key's length is compared, so a longer word still matches: "TIMEOUT =5" sets timeout
    // to "5", and "VERSIONS=2" sets version.
    if (trimmed.compare(0, std::char_traits<char>::length(key.name), key.name) == 0) {
      // The value starts after the first "=", so "EXE_FILE=a=b" yields "a=b".
      read.*(key.value) = TrimBlanks(trimmed.substr(eq + 1));
      return;
    }
  }
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

Settings ReadSettings(const std::string& text, const std::function<void()>& beforeLine) {
  Settings read;
  for (const std::string& line : text::SplitLines(text)) {
    if (beforeLine) beforeLine();
    ReadLine(line, read);
  }
  return read;
}

std::string BuildSettingsText(const Settings& s) {
  std::string text;
  for (const SettingsKey& key : kSettingsKeys) {
    if (const std::optional<std::string>& value = s.*(key.value)) text += key.name + ("=" + *value) + "\r\n";
  }
  // The closing CR LF follows the last key line, or stands alone when no value is held.
  return text + "\r\n";
}

std::optional<std::string> ComTextOnLoad(const std::optional<std::string>& comText) {
  if (!comText || comText->empty()) return std::nullopt;
  return comText;
}

LoadedTimeout TimeoutOnLoad(const std::optional<std::string>& timeout) {
  // No line reads as "0", giving position 5, unarmed. "07" parses to 7, arming with caption "07".
  // Non-numeric text throws from ParseWholeNumber.
  const std::string text = timeout.value_or("0");
  const std::int32_t value = ParseWholeNumber(text);
  if (value < 2) return {5, false, ""};
  return {value, true, text};
}

std::int32_t ConfigurationOnLoad(const std::optional<std::string>& configuration) {
  std::int32_t index = 0;
  // No line becomes "-1" and parses to -1. "abc" fails to parse and falls back to 0.
  if (!TryParseWholeNumber(configuration.value_or("-1"), index)) index = 0;
  return index;
}

// Unticked saves "0", which TimeoutOnLoad reads back as stopped.
std::string TimeoutToSave(bool boxChecked, std::int32_t position) {
  return std::to_string(boxChecked ? position : 0);
}

}  // namespace settings
