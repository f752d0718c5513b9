// Registry stand-ins: the values the program under test reads, set by the test while
// the program's wineserver (which the driver shares) is alive.
#include <windows.h>

#include "e2e/driver.h"
#include "e2e/win32/text.h"
#include "platform/win32/handle.h"

namespace e2e {

namespace {

// Only kLocalMachine gives HKEY_LOCAL_MACHINE; any other root means the current user.
HKEY RootKey(Root root) { return root == Root::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// A missing key gives an empty handle rather than an error, so the callers that read or clear
// values can treat it as holding nothing; any other failure throws with its status.
os::win32::KeyHandle Open(Root root, const std::string& key, REGSAM access) {
  HKEY h = nullptr;
  LSTATUS status = RegOpenKeyExW(RootKey(root), Widen(key).c_str(), 0, access, &h);
  if (status == ERROR_FILE_NOT_FOUND) return os::win32::KeyHandle();
  if (status != ERROR_SUCCESS) ThrowWin32("RegOpenKeyEx " + key, static_cast<DWORD>(status));
  return os::win32::KeyHandle(h);
}

// The key is created only when it is missing, and then as volatile: held in memory and not kept
// once its hive is unloaded.
os::win32::KeyHandle OpenOrCreate(Root root, const std::string& key) {
  if (os::win32::KeyHandle existing = Open(root, key, KEY_SET_VALUE)) return existing;
  HKEY h = nullptr;
  LSTATUS status = RegCreateKeyExW(RootKey(root), Widen(key).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &h, nullptr);
  if (status != ERROR_SUCCESS) ThrowWin32("RegCreateKeyEx " + key, static_cast<DWORD>(status));
  return os::win32::KeyHandle(h);
}

// Names of the key's values, read before any is changed: deleting while enumerating
// shifts the indexes.
std::vector<std::wstring> ValueNames(HKEY key) {
  std::vector<std::wstring> names;
  for (DWORD i = 0;; ++i) {
    // 16,384 characters: the longest value name, 16,383, plus its terminator.
    wchar_t name[16384];
    // Set again on each pass, because the call replaces it with the name's length, without the
    // terminator.
    DWORD length = 16384;
    LSTATUS status = RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Another process (an uninstaller, say) deleted the key after it was opened: it
    // holds no values any more, which is what a poll for its removal waits to see.
    if (status == ERROR_KEY_DELETED) return {};
    if (status != ERROR_SUCCESS) ThrowWin32("RegEnumValue", static_cast<DWORD>(status));
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace

// A missing key is left alone and the key itself stays. The first value that fails to delete
// throws, leaving the values after it.
void ClearRegistryValues(Root root, const std::string& key) {
  os::win32::KeyHandle k = Open(root, key, KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (!k) return;
  for (const std::wstring& name : ValueNames(k.Get())) {
    LSTATUS status = RegDeleteValueW(k.Get(), name.c_str());
    if (status != ERROR_SUCCESS) ThrowWin32("RegDeleteValue " + Narrow(name), static_cast<DWORD>(status));
  }
}

// The bytes are stored as given, under the given type, so any terminator must already be in data.
void SetRegistryValue(Root root, const std::string& key, const std::string& name, std::uint32_t type,
                      const std::string& data) {
  os::win32::KeyHandle k = OpenOrCreate(root, key);
  LSTATUS status =
      RegSetValueExW(k.Get(), Widen(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size()));
  if (status != ERROR_SUCCESS) ThrowWin32("RegSetValueEx " + name, static_cast<DWORD>(status));
}

void SetRegistryString(Root root, const std::string& key, const std::string& name, const std::string& value) {
  std::wstring wide = Widen(value);
  // The terminating null is included, as a REG_SZ value carries it: "COM1" becomes 10 bytes.
  std::string bytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
  SetRegistryValue(root, key, name, os::reg::kSz, bytes);
}

std::vector<std::pair<std::string, std::string>> RegistryStrings(Root root, const std::string& key) {
  std::vector<std::pair<std::string, std::string>> out;
  os::win32::KeyHandle k = Open(root, key, KEY_QUERY_VALUE);
  if (!k) return out;
  for (const std::wstring& name : ValueNames(k.Get())) {
    DWORD type = 0, size = 0;
    // A value that vanished since the names were read, or that could not be sized, is skipped.
    if (RegQueryValueExW(k.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    // Sized in characters with one to spare: "COM1" stored as 10 bytes gets 6 characters.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) != ERROR_SUCCESS)
      continue;
    // Cut to the bytes returned, then stripped of trailing nulls: 10 bytes give 5 characters, then
    // "COM1".
    data.resize(bytes / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0') data.pop_back();
    out.emplace_back(Narrow(name), Narrow(data));
  }
  return out;
}

void ClearSerialPorts() { ClearRegistryValues(Root::kLocalMachine, kSerialCommKey); }

// The device name becomes the value's name, and the port name becomes its string data.
void AddSerialPort(const std::string& deviceName, const std::string& portName) {
  SetRegistryString(Root::kLocalMachine, kSerialCommKey, deviceName, portName);
}

}  // namespace e2e
