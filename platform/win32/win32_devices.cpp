// The Ports-class devices through SetupAPI: instance id, hardware ids, names and the
// COM name their device key holds.
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
// The class GUIDs are only declared unless <initguid.h> comes first (its own block,
// so that sorting the includes keeps it there).
#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace os {

namespace {

struct DeviceListTraits {
  using Type = HDEVINFO;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::SetupDiDestroyDeviceInfoList(h); }
};
using DeviceList = win32::UniqueHandle<DeviceListTraits>;

// A property's raw bytes, asked for its size first: names have no fixed limit.
bool PropertyBytes(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property, DWORD& type,
                   std::vector<BYTE>& bytes) {
  DWORD size = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, nullptr, 0, &size) &&
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  if (size == 0) return false;
  bytes.assign(size, 0);
  return ::SetupDiGetDeviceRegistryPropertyW(list, &device, property, &type, bytes.data(), size, &size) != 0;
}

// The strings of a REG_SZ or REG_MULTI_SZ property, each up to its NUL; a property
// that is missing or of another type gives none.
std::vector<std::string> PropertyStrings(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  std::vector<std::string> strings;
  if (!PropertyBytes(list, device, property, type, bytes)) return strings;
  if (type != REG_SZ && type != REG_MULTI_SZ && type != REG_EXPAND_SZ) return strings;
  const size_t units = bytes.size() / sizeof(wchar_t);
  win32::WideString all(units, L'\0');
  std::memcpy(&all[0], bytes.data(), units * sizeof(wchar_t));
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find(L'\0', at), all.size());
    if (end == at) break;  // the empty string that ends a REG_MULTI_SZ
    strings.push_back(win32::Narrow(all.data() + at, end - at));
    if (type != REG_MULTI_SZ) break;
    at = end + 1;
  }
  return strings;
}

std::string PropertyText(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
  std::vector<std::string> strings = PropertyStrings(list, device, property);
  return strings.empty() ? std::string() : strings.front();
}

std::string InstanceId(HDEVINFO list, SP_DEVINFO_DATA& device) {
  DWORD chars = 0;
  ::SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &chars);
  if (chars == 0) return std::string();
  std::vector<wchar_t> id(chars + 1, L'\0');
  if (!::SetupDiGetDeviceInstanceIdW(list, &device, id.data(), chars + 1, nullptr)) return std::string();
  return win32::Narrow(win32::WideString(id.data()));
}

// The device key's PortName; empty when the key or the value cannot be read.
std::string PortName(HDEVINFO list, SP_DEVINFO_DATA& device) {
  HKEY opened = ::SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  // This call fails with INVALID_HANDLE_VALUE, not with a null key.
  if (opened == INVALID_HANDLE_VALUE) return std::string();
  win32::KeyHandle key(opened);
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key.Get(), L"PortName", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size < sizeof(wchar_t)) {
    return std::string();
  }
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key.Get(), L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
    return std::string();
  }
  return win32::Narrow(win32::WideString(text.data()));  // up to the first NUL, stored or added
}

}  // namespace

bool Win32Platform::ListPortDevices(std::vector<PortDevice>& devices) {
  devices.clear();
  try {
    DeviceList list(::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT));
    if (!list) return false;
    for (DWORD index = 0;; ++index) {
      SP_DEVINFO_DATA device = {};
      device.cbSize = sizeof device;
      if (!::SetupDiEnumDeviceInfo(list.Get(), index, &device)) {
        if (::GetLastError() == ERROR_NO_MORE_ITEMS) break;
        devices.clear();
        return false;
      }
      PortDevice entry;
      entry.instanceId = InstanceId(list.Get(), device);
      entry.hardwareIds = PropertyStrings(list.Get(), device, SPDRP_HARDWAREID);
      entry.friendlyName = PropertyText(list.Get(), device, SPDRP_FRIENDLYNAME);
      entry.deviceDesc = PropertyText(list.Get(), device, SPDRP_DEVICEDESC);
      entry.portName = PortName(list.Get(), device);
      devices.push_back(std::move(entry));
    }
    return true;
  } catch (const std::exception&) {
    // Out of memory for a property claiming an absurd size: the caller shows the ports
    // without names rather than an error.
    devices.clear();
    return false;
  }
}

}  // namespace os
