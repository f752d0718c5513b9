// The settings file as text: its one table of keys, splitting it into lines, reading it
// into one Settings value, building the text a save writes, and what a value means for
// the window.
#pragma once

#include <cstdint>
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

// The text the COM_TEXT edit takes from the file: none, leaving the edit's own text,
// for no line or an empty value.
std::optional<std::string> ComTextOnLoad(const std::optional<std::string>& comText);

// The countdown as a loaded TIMEOUT sets it up.
struct LoadedTimeout {
  std::int32_t position;  // the up-down's value
  bool armed;             // the box ticked and the count started; else the count stopped, the box left
  std::string caption;    // the count's text when armed: as written ("07"), not its value
};

// No TIMEOUT line reads as 0; below 2 leaves the countdown stopped at the default 5, and
// 2 or more arms it. Throws std::invalid_argument for text that is no whole number, so
// the window converts it only once the edits are set.
LoadedTimeout TimeoutOnLoad(const std::optional<std::string>& timeout);

// The configuration box's index: -1 (no selection) for no line, 0 for text that is no
// whole number. An index beyond the box's entries is the box's to ignore.
std::int32_t ConfigurationOnLoad(const std::optional<std::string>& configuration);

// What a save writes for TIMEOUT: the up-down's value when the box is ticked and 0 when
// it is not, also while the box is disabled (several ports, a converter without its
// port, a lone port that is no converter): the user's choice outlives the scan that
// could not arm it.
std::string TimeoutToSave(bool boxChecked, std::int32_t position);

}  // namespace settings
