// The Ports-class and the USB-enumerated devices through SetupAPI: instance id, hardware
// and compatible ids, names, Windows' problem code, removal policy and the COM name a
// port's device key holds.
#include "platform/win32/device_list.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
// The class GUIDs are only declared unless <initguid.h> comes first (its own block,
// so that sorting the includes keeps it there).
#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace os {

namespace {

using win32::DeviceList;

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

// DEVPKEY_Device_ProblemCode, written out: <devpkey.h> after <initguid.h> would define
// every one of its hundreds of keys in the exe.
constexpr DEVPROPKEY kProblemCodeKey = {
    {0x4340a6c5, 0x93fa, 0x4706, {0x97, 0x2c, 0x7b, 0x64, 0x80, 0x08, 0xa5, 0xa7}}, 3};

// Windows' problem code (28: no driver, 10: could not start, 22: disabled), 0 when the
// device has none or it cannot be read: a code we cannot read names nothing.
std::uint32_t ProblemCode(HDEVINFO list, SP_DEVINFO_DATA& device) {
  DEVPROPTYPE type = 0;
  ULONG code = 0;
  DWORD size = 0;
  if (!::SetupDiGetDevicePropertyW(list, &device, &kProblemCodeKey, &type, reinterpret_cast<BYTE*>(&code),
                                   sizeof code, &size, 0) ||
      type != DEVPROP_TYPE_UINT32 || size != sizeof code) {
    return 0;
  }
  return code;
}

// SPDRP_REMOVAL_POLICY; kRemovalUnknown when the device has none (Wine keeps none).
std::uint32_t RemovalPolicy(HDEVINFO list, SP_DEVINFO_DATA& device) {
  DWORD type = 0;
  DWORD policy = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(list, &device, SPDRP_REMOVAL_POLICY, &type,
                                           reinterpret_cast<BYTE*>(&policy), sizeof policy, nullptr) ||
      type != REG_DWORD) {
    return kRemovalUnknown;
  }
  return policy;
}

// One entry per device of the listing SetupDiGetClassDevsW gives for these arguments,
// in order, with what both kinds of entry hold: first what decides whether the device
// matters (`more` adds its own such fields), then, where `named` says it does, its names
// and removal policy. False, leaving no
// entry, when the listing or a step of it failed, or a property claimed an absurd size
// (out of memory): the caller then shows what it can without devices.
template <typename Entry, typename More, typename Named>
bool ListDevices(std::vector<Entry>& devices, const GUID* classGuid, const wchar_t* enumerator, DWORD flags,
                 More more, Named named) {
  devices.clear();
  try {
    DeviceList list(::SetupDiGetClassDevsW(classGuid, enumerator, nullptr, flags));
    if (!list) return false;
    for (DWORD index = 0;; ++index) {
      SP_DEVINFO_DATA device = {};
      device.cbSize = sizeof device;
      if (!::SetupDiEnumDeviceInfo(list.Get(), index, &device)) {
        if (::GetLastError() == ERROR_NO_MORE_ITEMS) return true;
        devices.clear();
        return false;
      }
      Entry entry;
      entry.instanceId = InstanceId(list.Get(), device);
      entry.hardwareIds = PropertyStrings(list.Get(), device, SPDRP_HARDWAREID);
      entry.problemCode = ProblemCode(list.Get(), device);
      more(list.Get(), device, entry);
      if (named(static_cast<const Entry&>(entry))) {
        entry.friendlyName = PropertyText(list.Get(), device, SPDRP_FRIENDLYNAME);
        entry.deviceDesc = PropertyText(list.Get(), device, SPDRP_DEVICEDESC);
        entry.removalPolicy = RemovalPolicy(list.Get(), device);
      }
      devices.push_back(std::move(entry));
    }
  } catch (const std::exception&) {
    devices.clear();
    return false;
  }
}

}  // namespace

bool Win32Platform::ListPortDevices(std::vector<PortDevice>& devices) {
  // Every Ports device is named: a listed port is shown by its device's name, and any
  // other with a COM name may be a converter without a working port. They are few.
  return ListDevices(
      devices, &GUID_DEVCLASS_PORTS, nullptr, DIGCF_PRESENT,
      [](HDEVINFO list, SP_DEVINFO_DATA& device, PortDevice& entry) {
        entry.portName = PortName(list, device);
      },
      [](const PortDevice&) { return true; });
}

bool Win32Platform::ListUsbDevices(std::vector<UsbDevice>& devices,
                                   FunctionRef<bool(const UsbDevice&)> named) {
  // Every class: a converter without its driver is in no class of its own yet
  // ("Other devices"), and one whose driver refused it may still be a Ports device.
  return ListDevices(
      devices, nullptr, L"USB", DIGCF_ALLCLASSES | DIGCF_PRESENT,
      [](HDEVINFO list, SP_DEVINFO_DATA& device, UsbDevice& entry) {
        entry.compatibleIds = PropertyStrings(list, device, SPDRP_COMPATIBLEIDS);
        entry.portsClass = ::IsEqualGUID(device.ClassGuid, GUID_DEVCLASS_PORTS) != 0;
      },
      named);
}

}  // namespace os
