// The settings file as text: its one table of keys, splitting it into lines, reading it
// into one Settings value, and building the text a save writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace settings {

// The remembered settings as the file spells them: what loading found (none for a key
// no line sets) and what a save writes (no line for none).
struct Settings {
  std::optional<std::string> version, exeFile, iniFile, comText, configuration, timeout;
};

// Each key and its value, in the order a save writes them. No name begins another, so a
// line's beginning matches one key at most (and VERSIONS still sets VERSION).
struct SettingsKey {
  const char* name;
  std::optional<std::string> Settings::*value;
};
inline constexpr SettingsKey kSettingsKeys[] = {{"VERSION", &Settings::version},
                                                {"EXE_FILE", &Settings::exeFile},
                                                {"INI_FILE", &Settings::iniFile},
                                                {"COM_TEXT", &Settings::comText},
                                                {"CONFIGURATION", &Settings::configuration},
                                                {"TIMEOUT", &Settings::timeout}};

// Removes every byte up to 32 (blanks and control characters) from both ends.
std::string TrimBlanks(const std::string& text);

// The whole file. A line sets the key its beginning matches to the trimmed text after
// its first "=", a later line replacing an earlier one; blanks, comments and lines
// without "=" set nothing. `beforeLine` runs before each line (the window lets pending
// events run there).
Settings ReadSettings(const std::string& text, const std::function<void()>& beforeLine = {});

// What a save writes: one KEY=VALUE line per value held and a closing empty line, CR LF each.
std::string BuildSettingsText(const Settings& s);

}  // namespace settings
