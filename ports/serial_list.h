// The serial ports present right now, read from the registry key where Windows lists
// them, handed over as one comma text.
#pragma once

#include <string>

#include "platform/platform.h"

namespace ports {

// The key of serial ports under HKEY_LOCAL_MACHINE, as the program names it: the
// leading "\" marks a path from the root.
inline constexpr const char kSerialCommKeyText[] = "\\HARDWARE\\DEVICEMAP\\SERIALCOMM\\";
// What is passed to open it: the same path without the leading "\" (the trailing
// one stays).
inline constexpr const char* kSerialCommSubKey = kSerialCommKeyText + 1;

// The port names in the key's enumeration order as comma text (JoinCommaText); empty
// when the key is missing or holds no values. Throws std::runtime_error
// "Invalid registry data type: "<name>"" for a value with data that is not a string,
// and "Failed to get data for value "<name>"" when a value's data cannot be read.
std::string ListSerialPorts(os::Platform& platform);

}  // namespace ports
