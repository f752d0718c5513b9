// Reading, writing and updating converter.txt, the kit of converters used before.
#include "ports/converter_memory.h"

#include <cstdio>
#include <exception>

#include "platform/file_names.h"
#include "platform/held_files.h"
#include "platform/text_lines.h"
#include "platform/utf8_check.h"
#include "ports/case_blind.h"

namespace ports {

namespace {

const char kMemoryName[] = "converter.txt";
const char kMemoryTempName[] = "converter-new.txt";
// A full kit of the longest entries (about 450 bytes each) fits four times over.
constexpr size_t kLargestText = 16384;
constexpr size_t kLongestSerial = 128;
constexpr size_t kLongestPort = 255;

bool IsSerial(const std::string& text) {
  if (text.empty() || text.size() > kLongestSerial) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
  }
  return true;
}

bool IsPortName(const std::string& text) {
  if (text.empty() || text.size() > kLongestPort || !text::IsValidUtf8(text)) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return false;
  }
  return true;
}

// The number in `digits` when it is all digits and lies in [low, high]; -1 otherwise.
int Number(const std::string& digits, int low, int high) {
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high ? value : -1;
}

// "2026-12-18 09:30": the shape UsedText writes, with a month, day, hour and minute that
// can be. Which days a month has is not checked: the time is for the user to read.
bool IsUsedText(const std::string& text) {
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
    return false;
  return Number(text.substr(0, 4), 1601, 9999) >= 0 && Number(text.substr(5, 2), 1, 12) >= 0 &&
         Number(text.substr(8, 2), 1, 31) >= 0 && Number(text.substr(11, 2), 0, 23) >= 0 &&
         Number(text.substr(14, 2), 0, 59) >= 0;
}

// The rules that hold across an entry's values.
bool IsWhole(const DeviceIdentity& id) {
  if (id.vid.empty() != id.pid.empty()) return false;
  if (!id.serial.empty() && id.vid.empty()) return false;
  return !id.vid.empty() || !id.portName.empty();
}

// Puts a line's value in its slot, once, when it keeps the rules; false otherwise.
bool Take(const std::string& line, RememberedConverter& read, bool seen[5]) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  const std::string key = line.substr(0, equals);
  const std::string value = line.substr(equals + 1);
  DeviceIdentity& id = read.identity;
  int slot;
  if (key == "vid" && IsHex4(value)) {
    slot = 0;
    id.vid = UpperCase(value);
  } else if (key == "pid" && IsHex4(value)) {
    slot = 1;
    id.pid = UpperCase(value);
  } else if (key == "serial" && IsSerial(value)) {
    slot = 2;
    id.serial = value;
  } else if (key == "port" && IsPortName(value)) {
    slot = 3;
    id.portName = value;
  } else if (key == "used" && IsUsedText(value)) {
    slot = 4;
    read.used = value;
  } else {
    return false;
  }
  if (seen[slot]) return false;
  seen[slot] = true;
  return true;
}

// One entry's lines read; false when any of them, or the whole, breaks the rules.
bool ReadEntry(const std::vector<std::string>& lines, RememberedConverter& out) {
  RememberedConverter read;
  bool seen[5] = {false, false, false, false, false};
  for (const std::string& line : lines) {
    if (!Take(line, read, seen)) return false;
  }
  if (!IsWhole(read.identity)) return false;
  out = read;
  return true;
}

bool Holds(const ConverterKit& kit, const DeviceIdentity& identity) {
  for (const RememberedConverter& entry : kit) {
    if (SameConverter(entry.identity, identity)) return true;
  }
  return false;
}

}  // namespace

std::vector<DeviceIdentity> KitIdentities(const ConverterKit& kit) {
  std::vector<DeviceIdentity> identities;
  identities.reserve(kit.size());
  for (const RememberedConverter& entry : kit) identities.push_back(entry.identity);
  return identities;
}

bool SameConverter(const DeviceIdentity& a, const DeviceIdentity& b) {
  if (CanArm(a) != CanArm(b)) return false;
  if (!CanArm(a)) return SameText(a.portName, b.portName);
  return SameText(a.vid, b.vid) && SameText(a.pid, b.pid) && SameText(a.serial, b.serial);
}

bool CanKeep(const DeviceIdentity& identity) {
  if (!identity.vid.empty() && !IsHex4(identity.vid)) return false;
  if (!identity.pid.empty() && !IsHex4(identity.pid)) return false;
  if (!identity.serial.empty() && !IsSerial(identity.serial)) return false;
  if (!identity.portName.empty() && !IsPortName(identity.portName)) return false;
  return IsWhole(identity);
}

std::string UsedText(const os::LocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute);
  return text;
}

ConverterKit WithConverterUsed(const ConverterKit& kit, const DeviceIdentity& used, const std::string& when) {
  if (!CanKeep(used)) return kit;
  ConverterKit updated{{used, IsUsedText(when) ? when : std::string()}};
  for (const RememberedConverter& entry : kit) {
    if (updated.size() == kKitSize) break;
    if (!SameConverter(entry.identity, used)) updated.push_back(entry);
  }
  return updated;
}

std::string BuildConverterMemoryText(const ConverterKit& kit) {
  std::string text;
  for (const RememberedConverter& entry : kit) {
    const DeviceIdentity& id = entry.identity;
    if (!CanKeep(id)) continue;
    // The blank line parts the entries; an earlier release's reader allowed blank lines
    // too, but no second entry: see the header.
    if (!text.empty()) text += "\r\n";
    if (!id.vid.empty()) text += "vid=" + id.vid + "\r\n";
    if (!id.pid.empty()) text += "pid=" + id.pid + "\r\n";
    if (!id.serial.empty()) text += "serial=" + id.serial + "\r\n";
    if (!id.portName.empty()) text += "port=" + id.portName + "\r\n";
    if (IsUsedText(entry.used)) text += "used=" + entry.used + "\r\n";
  }
  return text;
}

bool ParseConverterMemoryText(const std::string& bytes, ConverterKit& out) {
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const bool cut = bytes.size() - start > kLargestText;
  const std::vector<std::string> lines = text::SplitLines(bytes.substr(start, kLargestText));
  ConverterKit kit;
  std::vector<std::string> entry;
  // Each blank line, and the end, closes an entry; the text's end closes none when the
  // text was cut, since the entry there may have lost its last lines.
  auto close = [&] {
    RememberedConverter read;
    if (!entry.empty() && ReadEntry(entry, read) && !Holds(kit, read.identity)) kit.push_back(read);
    entry.clear();
  };
  for (const std::string& line : lines) {
    if (kit.size() == kKitSize) break;
    if (line.empty()) {
      close();
    } else {
      entry.push_back(line);
    }
  }
  if (!cut && kit.size() < kKitSize) close();
  if (kit.empty()) return false;
  out = kit;
  return true;
}

bool LoadConverterMemory(os::Platform& platform, const std::string& configDir, ConverterKit& out) {
  const std::string path = os::ConfigFile(configDir, kMemoryName);
  if (path.empty()) return false;
  try {
    if (!platform.FileExists(path)) return false;
    return ParseConverterMemoryText(platform.ReadFile(path), out);
  } catch (const std::exception&) {
    return false;  // unreadable, locked, or too large to hold: no memory
  }
}

bool SaveConverterMemory(os::Platform& platform, const std::string& configDir, const ConverterKit& kit) {
  if (configDir.empty()) return false;
  try {
    const std::string text = BuildConverterMemoryText(kit);
    os::RetryWhileHeld(platform, [&] {
      platform.ReplaceFileAtomically(os::ConfigFile(configDir, kMemoryName),
                                     os::ConfigFile(configDir, kMemoryTempName), text);
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ports
