// Window classes of our own, registered once per process.
#include "toolkit/win32/window_class.h"

namespace tk {
namespace win32 {

void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HICON icon, HICON smallIcon) {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(module, name, &existing)) return;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = module;
  wc.hIcon = icon;
  wc.hIconSm = smallIcon;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // No class brush: each window paints its own background in its model's colour.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
}

}  // namespace win32
}  // namespace tk
