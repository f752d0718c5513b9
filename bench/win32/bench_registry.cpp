// Writes the serial-port key for the benchmark runs.
#include "bench_registry.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/win32/handle.h"

namespace bench {

namespace {

// Creates the key when absent, as volatile so it is not kept across a restart; a failure throws,
// so no caller below writes nowhere unnoticed.
os::win32::KeyHandle OpenForWriting() {
  os::win32::KeyHandle key;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
    key.Release();  // after a failure the out-value is nothing we may close
    throw std::runtime_error("cannot open the serial-port key for writing");
  }
  return key;
}

}  // namespace

void ClearPorts() {
  os::win32::KeyHandle key = OpenForWriting();
  // Deletes index 0 each time because every delete shifts the rest down; stops when nothing is
  // left or a delete fails, so an undeletable value cannot loop forever.
  for (;;) {
    wchar_t name[256];
    DWORD length = 256;
    if (::RegEnumValueW(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (::RegDeleteValueW(key.Get(), name) != ERROR_SUCCESS) break;
  }
}

// SetPorts(2), for example, leaves \Device\BenchSerial0 = COM1 and \Device\BenchSerial1 = COM2;
// zero leaves the key empty.
void SetPorts(int count) {
  ClearPorts();
  for (int i = 0; i < count; ++i)
    AddPort(L"\\Device\\BenchSerial" + std::to_wstring(i), L"COM" + std::to_wstring(i + 1));
}

void AddPort(const std::wstring& valueName, const std::wstring& port) {
  os::win32::KeyHandle key = OpenForWriting();
  // Counts the terminating null, as REG_SZ needs: "COM9" is 5 wide chars, 10 bytes.
  const DWORD bytes = static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t));
  ::RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                   bytes);
}

void RemovePort(const std::wstring& valueName) {
  os::win32::KeyHandle key = OpenForWriting();
  ::RegDeleteValueW(key.Get(), valueName.c_str());
}

}  // namespace bench
