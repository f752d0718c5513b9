// The live-region mark through IAccPropServices, and the event.
#include "toolkit/win32/live_region.h"

// After <windows.h>: it needs its types.
#include <oleacc.h>

#include "platform/win32/system_library.h"

namespace tk {
namespace win32 {

namespace {

// Newer than the headers for Windows 7 declare: the event's number, the property's id and
// its polite value (UI Automation's LiveSetting).
constexpr DWORD kLiveRegionChanged = 0x8019;
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
constexpr GUID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

}  // namespace

void LiveRegion::Announce(HWND window) {
  if (!marked_) {
    marked_ = true;
    com_.emplace();
    using CreateFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    os::win32::SystemLibrary ole32(L"ole32.dll");
    const auto create = ole32.Function<CreateFn>("CoCreateInstance");
    IAccPropServices* services = nullptr;
    if (create &&
        SUCCEEDED(create(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, kAccPropServicesInterface,
                         reinterpret_cast<void**>(&services))) &&
        services) {
      VARIANT polite{};  // VariantInit's work, without oleaut32
      polite.vt = VT_I4;
      polite.lVal = kPolite;
      // E_NOTIMPL before Windows 8 and under Wine: the event below still tells.
      services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty,
                            polite);
      services->Release();
    }
  }
  ::NotifyWinEvent(kLiveRegionChanged, window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace win32
}  // namespace tk
