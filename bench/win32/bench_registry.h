// The serial-port key as the benchmark sets it up: emptied, then filled with a chosen
// number of ports, as Windows lists converters (\Device\... = COMn).
#pragma once

#include <string>

namespace bench {

constexpr wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Removes every value of the key (creating it, volatile, when it is missing).
void ClearPorts();
// Empties the key, then adds COM1..COMn.
void SetPorts(int count);
// Adds or removes one value.
void AddPort(const std::wstring& valueName, const std::wstring& port);
void RemovePort(const std::wstring& valueName);

}  // namespace bench
