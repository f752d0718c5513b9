// Registering our own window classes, their one window procedure, and the guard every
// window procedure of ours runs its body in, so that no exception crosses into Windows.
#pragma once

#include "platform/win32/windows_api.h"

#include "toolkit/application.h"

namespace tk {
namespace win32 {

// Registers the class on first use in this process; later calls do nothing. Throws
// std::runtime_error naming the class and the reason when Windows refuses it.
void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HICON icon = nullptr, HICON smallIcon = nullptr);

// Runs `body` through the application's dispatch point: an error that escapes it is
// reported with the default error box and the message gets the default handling.
template <typename Body>
LRESULT Guarded(Application& app, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Body body) {
  LRESULT result = 0;
  bool done = false;
  try {
    app.Dispatch([&] {
      result = body();
      done = true;
    });
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // Only the error box itself failing gets here; there is nobody left to tell.
  }
  return done ? result : ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window procedure of a class of ours whose windows each belong to a peer of type
// `Peer`: the peer comes as CreateWindowEx's last argument and is kept with the window
// from WM_NCCREATE on; every message then goes to its Handle, guarded. Before
// WM_NCCREATE, and once the peer is detached, Windows' default handling applies.
template <typename Peer>
LRESULT CALLBACK PeerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Peer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->Detached()) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  self->AdoptWindow(hwnd);
  return Guarded(self->App(), hwnd, msg, wParam, lParam, [&] { return self->Handle(msg, wParam, lParam); });
}

}  // namespace win32
}  // namespace tk
