// DPI from the newest call Windows offers: GetDpiForWindow and friends from Windows
// 10 on, the screen's LOGPIXELSY before that.
#include "toolkit/win32/dpi.h"

#include "toolkit/win32/scale.h"

namespace tk {
namespace win32 {

namespace {

// Looked up once; null where this Windows lacks the call.
template <typename Fn>
Fn User32Call(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  // A function pointer cast: GetProcAddress returns a generic one. It goes through
  // void (*)(), the pointer type that compilers accept for any function without a
  // warning; an object pointer (void*) is no place for a function's address.
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)))
                : nullptr;
}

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
  static const auto call = User32Call<GetDpiForSystemFn>("GetDpiForSystem");
  if (call) {
    const UINT dpi = call();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int WindowDpi(HWND hwnd) {
  static const auto call = User32Call<GetDpiForWindowFn>("GetDpiForWindow");
  if (call && hwnd) {
    const UINT dpi = call(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto call = User32Call<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (call && call(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace win32
}  // namespace tk
