// DPI from the newest call Windows offers: GetDpiForWindow and friends from Windows
// 10 on, the screen's LOGPIXELSY before that. The calls are looked up each time (a few
// per window, at creation and on a DPI change), so a test's stand-in lookup holds.
#include "toolkit/win32/dpi.h"

#include "platform/win32/system_function.h"
#include "toolkit/win32/scale.h"

namespace tk {
namespace win32 {

namespace {

using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return kDesignDpi;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int SystemDpi() {
  const auto call = os::win32::SystemFunction<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
  if (call) {
    const UINT dpi = call();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int WindowDpi(HWND hwnd) {
  const auto call = os::win32::SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (call && hwnd) {
    const UINT dpi = call(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  const auto call =
      os::win32::SystemFunction<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (call && call(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace win32
}  // namespace tk
