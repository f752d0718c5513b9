// Reads the serial-port registry key value by value into the comma text.
#include "ports/serial_list.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ports/comma_text.h"

namespace ports {

namespace {

std::vector<std::string> ValueNames(os::RegistryKey* key) {
  std::vector<std::string> names;
  std::uint32_t count = 0;
  std::uint32_t longest = 0;
  // No key (it is missing or may not be read) lists like a key without values.
  if (!key || !key->QueryInfo(count, longest)) return names;
  for (std::uint32_t index = 0; index < count; ++index) {
    std::string name;
    // A value removed since the count was taken leaves nothing to read at its index:
    // it is skipped, so that only names really read from the key are used.
    if (key->EnumValueName(index, longest + 1, name)) names.push_back(name);
  }
  return names;
}

std::string ReadPortName(os::RegistryKey& key, const std::string& name) {
  std::uint32_t type = os::reg::kNone;
  std::uint32_t size = 0;
  // A value that vanished since its name was read, or one without data, is an empty
  // port name whatever its type.
  if (!key.QueryValueInfo(name, type, size) || size == 0) return std::string();
  if (type != os::reg::kSz && type != os::reg::kExpandSz) {
    throw std::runtime_error("Invalid registry data type: \"" + name + "\"");
  }
  std::string data;
  if (!key.QueryValueData(name, size, data)) {
    // Gone between its size and its data, as when the converter is pulled out at that
    // moment: the same as gone before its size was read, not an error to report.
    if (!key.QueryValueInfo(name, type, size)) return std::string();
    throw std::runtime_error("Failed to get data for value \"" + name + "\"");
  }
  // The name ends at the first NUL: the terminator and whatever an embedded NUL hides
  // are dropped; data stored without a terminator is taken whole. Environment
  // references in REG_EXPAND_SZ data stay as stored.
  return data.substr(0, data.find('\0'));
}

}  // namespace

std::string ListSerialPorts(os::Platform& platform) {
  // The key is released on every way out, the errors below included.
  const std::unique_ptr<os::RegistryKey> key = platform.OpenLocalMachineKey(kSerialCommSubKey);
  std::vector<std::string> portNames;
  for (const std::string& name : ValueNames(key.get())) portNames.push_back(ReadPortName(*key, name));
  return JoinCommaText(portNames);
}

}  // namespace ports
