// Reading and writing converter.txt, the identity of the converter used last.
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
constexpr size_t kLargestFile = 4096;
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

// Puts a line's value in its slot, once, when it keeps the rules; false otherwise.
bool Take(const std::string& line, DeviceIdentity& read, bool seen[4]) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  const std::string key = line.substr(0, equals);
  const std::string value = line.substr(equals + 1);
  int slot;
  if (key == "vid" && IsHex4(value)) {
    slot = 0;
    read.vid = UpperCase(value);
  } else if (key == "pid" && IsHex4(value)) {
    slot = 1;
    read.pid = UpperCase(value);
  } else if (key == "serial" && IsSerial(value)) {
    slot = 2;
    read.serial = value;
  } else if (key == "port" && IsPortName(value)) {
    slot = 3;
    read.portName = value;
  } else {
    return false;
  }
  if (seen[slot]) return false;
  seen[slot] = true;
  return true;
}

}  // namespace

std::string BuildConverterMemoryText(const DeviceIdentity& identity) {
  std::string text;
  if (!identity.vid.empty()) text += "vid=" + identity.vid + "\r\n";
  if (!identity.pid.empty()) text += "pid=" + identity.pid + "\r\n";
  if (!identity.serial.empty()) text += "serial=" + identity.serial + "\r\n";
  if (!identity.portName.empty()) text += "port=" + identity.portName + "\r\n";
  return text;
}

bool ParseConverterMemoryText(const std::string& bytes, DeviceIdentity& out) {
  if (bytes.size() > kLargestFile) return false;
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  DeviceIdentity read;
  bool seen[4] = {false, false, false, false};
  for (const std::string& line : text::SplitLines(bytes.substr(start))) {
    if (line.empty()) continue;
    if (!Take(line, read, seen)) return false;
  }
  if (read.vid.empty() != read.pid.empty()) return false;
  if (!read.serial.empty() && read.vid.empty()) return false;
  if (read.vid.empty() && read.portName.empty()) return false;
  out = read;
  return true;
}

bool LoadConverterMemory(os::Platform& platform, const std::string& configDir, DeviceIdentity& out) {
  const std::string path = os::ConfigFile(configDir, kMemoryName);
  if (path.empty()) return false;
  try {
    if (!platform.FileExists(path)) return false;
    return ParseConverterMemoryText(platform.ReadFile(path), out);
  } catch (const std::exception&) {
    return false;  // unreadable, locked, or too large to hold: no memory
  }
}

bool SaveConverterMemory(os::HeldFileWait& wait, const std::string& configDir,
                         const DeviceIdentity& identity) {
  if (configDir.empty()) return false;
  os::Platform& platform = wait.Services();
  try {
    const std::string text = BuildConverterMemoryText(identity);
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
