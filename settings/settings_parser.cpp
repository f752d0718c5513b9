// Reading and writing the settings file's lines.
#include "settings/settings_parser.h"

namespace settings {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

struct KeyRule {
  const char* name;
  SettingsKey key;
};

// Compared in this order against the beginning of the whole line, so that a longer
// spelling such as VERSIONS still sets VERSION.
const KeyRule kKeys[] = {
    {"VERSION", SettingsKey::Version},  {"COM_TEXT", SettingsKey::ComText},
    {"EXE_FILE", SettingsKey::ExeFile}, {"INI_FILE", SettingsKey::IniFile},
    {"TIMEOUT", SettingsKey::Timeout},  {"CONFIGURATION", SettingsKey::Configuration},
};

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::optional<SettingsLine> ParseSettingsLine(const std::string& line) {
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed[0] == '#') return std::nullopt;
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return std::nullopt;
  for (const KeyRule& rule : kKeys) {
    if (trimmed.compare(0, std::char_traits<char>::length(rule.name), rule.name) == 0) {
      return SettingsLine{rule.key, TrimBlanks(trimmed.substr(eq + 1))};
    }
  }
  return std::nullopt;
}

std::string BuildSettingsText(const SettingsSnapshot& s) {
  const std::string kEnd = "\r\n";
  std::string text;
  text += "VERSION=" + s.version + kEnd;
  text += "EXE_FILE=" + s.exeFile + kEnd;
  text += "INI_FILE=" + s.iniFile + kEnd;
  text += "COM_TEXT=" + s.comText + kEnd;
  text += "CONFIGURATION=" + std::to_string(s.configuration) + kEnd;
  if (s.timeout) text += "TIMEOUT=" + std::to_string(*s.timeout) + kEnd;
  text += kEnd;
  return text;
}

}  // namespace settings
