// Small helpers for the tests that drive real windows under Wine: where a window
// is, what it shows, and pumping the message loop until something happened.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/wide.h"
#include "toolkit/win32/win32_application.h"

namespace win32test {

// A window's place in its parent's client area.
inline tk::Rect PlaceOf(HWND hwnd) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return tk::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline std::string TextOf(HWND hwnd) {
  wchar_t buffer[512] = {};
  const int n = ::GetWindowTextW(hwnd, buffer, 512);
  return os::win32::Narrow(buffer, static_cast<size_t>(n));
}

inline bool HasStyle(HWND hwnd, LONG_PTR bits) {
  return (::GetWindowLongPtrW(hwnd, GWL_STYLE) & bits) == bits;
}

// Runs the application's pending messages until `done` or the deadline; Wine needs
// real time for timers and activation, so tests wait this way and never sleep blind.
inline bool PumpUntil(tk::win32::Win32Application& app, const std::function<bool()>& done,
                      DWORD timeoutMs = 5000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    app.ProcessMessages();
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Pumps for a fixed while, for checks that something does NOT happen.
inline void PumpFor(tk::win32::Win32Application& app, DWORD ms) {
  PumpUntil(
      app, [] { return false; }, ms);
}

// Shows the form and waits until Windows made it the active window.
inline bool ShowActive(tk::win32::Win32Application& app, tk::Form& form) {
  form.Show();
  HWND hwnd = app.WindowOf(form);
  ::SetForegroundWindow(hwnd);
  return PumpUntil(app, [hwnd] { return ::GetActiveWindow() == hwnd; });
}

// The program's window built with real windows, on the fake services.
struct RealWindow {
  os::FakePlatform os;
  tk::win32::Win32Application app;
  TfrmOstrelLoader w{app, os};

  RealWindow() {
    app.SetTitle("Ostrel USB Loader");
    app.SetMessageBox(
        [this](const std::string& t, const std::string& c, unsigned f) { return os.MessageBox(t, c, f); });
    app.CreateForm(w);
  }
  HWND Win(const tk::Control& c) { return app.WindowOf(c); }
};

}  // namespace win32test
