// Window classes of our own, registered once per process.
#include "toolkit/win32/window_class.h"

#include <stdexcept>
#include <string>

#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"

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
  // Without its class no window of ours can be made: the program cannot go on.
  if (!::RegisterClassExW(&wc)) {
    throw std::runtime_error("Unable to register the window class \"" + os::win32::Narrow(name) +
                             "\": " + os::win32::LastErrorMessage());
  }
}

}  // namespace win32
}  // namespace tk
