// Reading, writing and updating converter.txt, the kit of converters used before.
#include "ports/converter_memory.h"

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

// "2026-12-18 09:30": the shape UsedText writes, with a month, day, hour and minute that
// can be. Which days a month has is not checked: the time is for the user to read.
bool IsUsedText(const std::string& text) {
  static const char kShape[] = "dddd-dd-dd dd:dd";
  if (text.size() != sizeof kShape - 1) return false;
  int field[5] = {0, 0, 0, 0, 0};
  int at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] != 'd') {
      if (text[i] != kShape[i]) return false;
      ++at;
    } else if (text[i] < '0' || text[i] > '9') {
      return false;
    } else {
      field[at] = field[at] * 10 + (text[i] - '0');
    }
  }
  return field[0] >= 1601 && field[1] >= 1 && field[1] <= 12 && field[2] >= 1 && field[2] <= 31 &&
         field[3] <= 23 && field[4] <= 59;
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
  // By hand rather than through snprintf, whose MinGW implementation would add about
  // 23 KB to the exe for this one line.
  std::string text;
  auto put = [&](int value, int digits, char after) {
    std::string number(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value > 0; --i, value /= 10) {
      number[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    }
    text += number;
    if (after) text += after;
  };
  put(time.year, 4, '-');
  put(time.month, 2, '-');
  put(time.day, 2, ' ');
  put(time.hour, 2, ':');
  put(time.minute, 2, 0);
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
    // The blank line parts the entries (see the header for the release before the kit).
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
  ConverterKit kit;
  RememberedConverter entry;
  bool seen[5] = {false, false, false, false, false};
  bool lines = false, broken = false;  // the entry has lines; one of them broke the rules
  // Each blank line closes an entry, and so does the text's end unless the text was
  // cut there, since the entry may have lost its last lines.
  auto close = [&] {
    if (lines && !broken && IsWhole(entry.identity) && !Holds(kit, entry.identity)) kit.push_back(entry);
    entry = RememberedConverter();
    for (bool& s : seen) s = false;
    lines = broken = false;
  };
  for (const std::string& line : text::SplitLines(bytes.substr(start, kLargestText))) {
    if (kit.size() == kKitSize) break;
    if (line.empty()) {
      close();
    } else {
      lines = true;
      broken = broken || !Take(line, entry, seen);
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

bool SaveConverterMemory(os::HeldFileWait& wait, const std::string& configDir, const ConverterKit& kit) {
  if (configDir.empty()) return false;
  os::Platform& platform = wait.Services();
  try {
    const std::string text = BuildConverterMemoryText(kit);
    os::RetryWhileHeld(wait, [&] {
      platform.ReplaceFileAtomically(os::ConfigFile(configDir, kMemoryName),
                                     os::ConfigFile(configDir, kMemoryTempName), text);
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ports
