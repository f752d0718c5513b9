// The settings file as text: splitting it into lines, reading one KEY=VALUE line, and
// building the text a save writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace settings {

// The remembered settings, in the order a line's beginning is compared with them.
enum class SettingsKey { Version, ComText, ExeFile, IniFile, Timeout, Configuration };

struct SettingsLine {
  SettingsKey key;
  std::string value;
};

// Removes every byte up to 32 (blanks and control characters) from both ends.
std::string TrimBlanks(const std::string& text);

// One line of the file: nothing for blanks, comments, lines without "=" and lines that
// begin with none of the keys; otherwise the key and the trimmed text after the first "=".
std::optional<SettingsLine> ParseSettingsLine(const std::string& line);

// What a save writes, taken from the window.
struct SettingsSnapshot {
  std::string version;
  std::string exeFile;
  std::string iniFile;
  std::string comText;
  int configuration = -1;
  std::optional<int> timeout;  // no TIMEOUT line when empty
};

// The whole file: one KEY=VALUE line per setting and a closing empty line, CR LF each.
std::string BuildSettingsText(const SettingsSnapshot& s);

}  // namespace settings
