// The owner of a SetupAPI device listing (HDEVINFO), destroyed when it goes.
#pragma once

#include "platform/win32/handle.h"
#include "platform/win32/windows_api.h"

#include <setupapi.h>

namespace os {
namespace win32 {

struct DeviceListTraits {
  using Type = HDEVINFO;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::SetupDiDestroyDeviceInfoList(h); }
};
using DeviceList = UniqueHandle<DeviceListTraits>;

}  // namespace win32
}  // namespace os
