// Creating and removing devices through SetupAPI for the tests.
#include "e2e/win32/devices.h"

#include <windows.h>
// The class GUIDs are only declared unless <initguid.h> comes first (its own block,
// so that sorting the includes keeps it there).
#include <initguid.h>

#include <devguid.h>
#include <devpkey.h>
#include <setupapi.h>

#include <utility>

#include "e2e/win32/text.h"
#include "platform/win32/device_list.h"
#include "platform/win32/handle.h"

// Documented for Vista and later, but not declared by MinGW's <setupapi.h>.
extern "C" DECLSPEC_IMPORT BOOL WINAPI SetupDiSetDevicePropertyW(HDEVINFO, PSP_DEVINFO_DATA,
                                                                 const DEVPROPKEY*, DEVPROPTYPE, const BYTE*,
                                                                 DWORD, DWORD);

namespace e2e {

namespace {

using os::win32::DeviceList;

// Wraps a new, empty device information set limited to the given class in a DeviceList, and throws
// instead of returning a list that holds no handle.
DeviceList NewList(const GUID& deviceClass) {
  DeviceList list(SetupDiCreateDeviceInfoList(&deviceClass, nullptr));
  if (!list) ThrowWin32("SetupDiCreateDeviceInfoList");
  return list;
}

// Strings as a REG_SZ or REG_MULTI_SZ property wants them: each with its NUL, and one
// more NUL closing a multi-string.
std::wstring PropertyText(const std::vector<std::string>& strings, bool multi) {
  // For example {"A", "BC"} with multi gives L"A\0BC\0\0", six wide characters, and {"COM7"}
  // without multi gives L"COM7\0". std::wstring counts the embedded NULs in its size, so the byte
  // count taken from it covers them.
  std::wstring text;
  for (const std::string& s : strings) {
    text += Widen(s);
    text += L'\0';
  }
  if (multi) text += L'\0';
  return text;
}

void SetProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property, const std::wstring& text,
                 const char* what) {
  // The size is in bytes, so two per wide character, with every NUL from PropertyText included.
  // `what` only names the property in the thrown message.
  if (!SetupDiSetDeviceRegistryPropertyW(list, &device, property, reinterpret_cast<const BYTE*>(text.data()),
                                         static_cast<DWORD>(text.size() * sizeof(wchar_t)))) {
    ThrowWin32(std::string("SetupDiSetDeviceRegistryProperty ") + what);
  }
}

// Removes a device of this id left by an earlier run that ended before its cleanup.
void RemoveLeftover(const std::wstring& instanceId, const GUID& deviceClass) {
  // The set is opened for this call only. When no device has the id, SetupDiOpenDeviceInfoW fails
  // and nothing is done. A failed removal is not reported either, so the creation that follows
  // meets the device instead.
  DeviceList list = NewList(deviceClass);
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  if (SetupDiOpenDeviceInfoW(list.Get(), instanceId.c_str(), nullptr, 0, &device)) {
    SetupDiRemoveDevice(list.Get(), &device);
  }
}

}  // namespace

// The device data only means something with the set it was created in, so the two are owned and
// removed together.
struct PortDeviceEntry::State {
  DeviceList list;
  SP_DEVINFO_DATA device = {};
};

PortDeviceEntry::PortDeviceEntry() = default;
// A moved unique_ptr is left null, so the moved-from entry's destructor and Remove do nothing.
PortDeviceEntry::PortDeviceEntry(PortDeviceEntry&&) noexcept = default;
PortDeviceEntry& PortDeviceEntry::operator=(PortDeviceEntry&& other) noexcept {
  if (this != &other) {
    // The device this entry already owns is removed first, or it would stay in the prefix with no
    // owner. The self-move check stops it from removing the device it is about to keep.
    Remove();
    state_ = std::move(other.state_);
  }
  return *this;
}
PortDeviceEntry::~PortDeviceEntry() { Remove(); }

void PortDeviceEntry::Remove() {
  // A null state_ means nothing is owned: default-constructed, moved from, or already removed. The
  // reset below is what makes a second call do nothing.
  if (!state_) return;
  SetupDiRemoveDevice(state_->list.Get(), &state_->device);
  state_.reset();
}

PortDeviceEntry CreateDevice(const DeviceToMake& wanted) {
  const GUID& deviceClass = wanted.portsClass ? GUID_DEVCLASS_PORTS : GUID_DEVCLASS_UNKNOWN;
  const std::wstring id = Widen(wanted.instanceId);
  // Creating the id only after any older device of that id is gone.
  RemoveLeftover(id, deviceClass);
  auto state = std::make_unique<PortDeviceEntry::State>();
  state->list = NewList(deviceClass);
  // SetupAPI needs cbSize set before it fills the structure in.
  state->device.cbSize = sizeof state->device;
  HDEVINFO list = state->list.Get();
  SP_DEVINFO_DATA& device = state->device;
  if (!SetupDiCreateDeviceInfoW(list, id.c_str(), &deviceClass, nullptr, nullptr, 0, &device)) {
    ThrowWin32("SetupDiCreateDeviceInfo " + wanted.instanceId);
  }
  // Until now the device exists only in the set, and a throw above just drops the set. Registering
  // makes it a device of the system, which is why the entry takes ownership next.
  if (!SetupDiRegisterDeviceInfo(list, &device, 0, nullptr, nullptr, nullptr)) {
    ThrowWin32("SetupDiRegisterDeviceInfo " + wanted.instanceId);
  }
  // Owned from here: a failure below removes the half-made device.
  PortDeviceEntry entry;
  // From here a throw out of SetProperty or the registry calls unwinds `entry`, and its destructor
  // removes the registered device.
  entry.state_ = std::move(state);
  // An empty field sets no property at all, rather than an empty value.
  if (!wanted.hardwareIds.empty())
    SetProperty(list, device, SPDRP_HARDWAREID, PropertyText(wanted.hardwareIds, true), "hardware ids");
  if (!wanted.compatibleIds.empty())
    SetProperty(list, device, SPDRP_COMPATIBLEIDS, PropertyText(wanted.compatibleIds, true),
                "compatible ids");
  if (!wanted.friendlyName.empty())
    SetProperty(list, device, SPDRP_FRIENDLYNAME, PropertyText({wanted.friendlyName}, false),
                "friendly name");
  if (!wanted.deviceDesc.empty())
    SetProperty(list, device, SPDRP_DEVICEDESC, PropertyText({wanted.deviceDesc}, false), "description");
  if (wanted.problemCode != 0) {
    const ULONG code = wanted.problemCode;
    // The problem code goes through the device property API as a 32-bit unsigned value, copied
    // into a ULONG first.
    if (!SetupDiSetDevicePropertyW(list, &device, &DEVPKEY_Device_ProblemCode, DEVPROP_TYPE_UINT32,
                                   reinterpret_cast<const BYTE*>(&code), sizeof code, 0)) {
      ThrowWin32("SetupDiSetDeviceProperty problem code " + wanted.instanceId);
    }
  }
  if (!wanted.portName.empty()) {
    // Creates or opens the device's hardware key. On failure it returns INVALID_HANDLE_VALUE, not
    // null, hence that test. KeyHandle then closes the key however the block is left.
    HKEY created = SetupDiCreateDevRegKeyW(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
    if (created == INVALID_HANDLE_VALUE) ThrowWin32("SetupDiCreateDevRegKey " + wanted.instanceId);
    os::win32::KeyHandle key(created);
    // REG_SZ data with its NUL counted: "COM7" is five wide characters, ten bytes.
    const std::wstring port = PropertyText({wanted.portName}, false);
    LSTATUS status =
        RegSetValueExW(key.Get(), L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.data()),
                       static_cast<DWORD>(port.size() * sizeof(wchar_t)));
    // The registry functions return their error instead of setting the last error, so the status
    // is passed on explicitly.
    if (status != ERROR_SUCCESS) ThrowWin32("RegSetValueEx PortName", static_cast<DWORD>(status));
  }
  return entry;
}

PortDeviceEntry CreatePortDevice(const std::string& instanceId, const std::vector<std::string>& hardwareIds,
                                 const std::string& friendlyName, const std::string& deviceDesc,
                                 const std::string& portName) {
  // The other fields keep their defaults: Ports class, no compatible ids, no problem code.
  DeviceToMake wanted;
  wanted.instanceId = instanceId;
  wanted.hardwareIds = hardwareIds;
  wanted.friendlyName = friendlyName;
  wanted.deviceDesc = deviceDesc;
  wanted.portName = portName;
  return CreateDevice(wanted);
}

}  // namespace e2e
