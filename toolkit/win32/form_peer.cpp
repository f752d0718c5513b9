// The form's top-level window: a fixed frame around a client area of the model's
// size, centred on its monitor's work area when first shown; activation, mouse,
// cursor, accelerators, timers and the children's notifications, and the system's word
// that devices came or went, are handled here.
#include "toolkit/win32/form_peer.h"

#include <dbt.h>
#include <windowsx.h>

#include <stdexcept>
#include <string>

#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "toolkit/placement.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/resource_ids.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/win32_application.h"
#include "toolkit/win32/window_class.h"

namespace tk {
namespace win32 {

namespace {
constexpr wchar_t kFormClass[] = L"OstrelForm";
// Single fixed border with system menu and minimise box: no sizing, no maximise.
constexpr DWORD kFormStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;
// Accelerator commands; control ids start far below, and WM_COMMAND tells the two
// apart anyway (an accelerator's notification code is 1 and it has no lParam).
constexpr WORD kFirstAccelerator = 0x7000;

HICON LoadAppIcon(HINSTANCE instance, int size) {
  // LR_SHARED: Windows owns the icon, so nothing must destroy it.
  return static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_OSTREL), IMAGE_ICON, size, size, LR_SHARED));
}
}  // namespace

void FormPeer::Create(HWND, int) {
  HINSTANCE instance = App().Instance();
  RegisterClassOnce(kFormClass, &PeerWindowProc<FormPeer>,
                    LoadAppIcon(instance, ::GetSystemMetrics(SM_CXICON)),
                    LoadAppIcon(instance, ::GetSystemMetrics(SM_CXSMICON)));
  // Sized for the primary monitor's DPI until Windows says which monitor it is on.
  dpi_ = SystemDpi();
  RECT r{0, 0, Scale(Model().ClientWidth()), Scale(Model().ClientHeight())};
  AdjustForDpi(r, kFormStyle, kFormExStyle, dpi_);
  HWND hwnd = ::CreateWindowExW(kFormExStyle, kFormClass, os::win32::Widen(Model().Caption()).c_str(),
                                kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  // Without it the program would wait for messages of a window that never came.
  if (!hwnd) {
    throw std::runtime_error("Unable to create the window \"" + Model().Caption() +
                             "\": " + os::win32::LastErrorMessage());
  }
  window_.Reset(hwnd);
  hwnd_ = hwnd;
  // The children are created after this at the window's own DPI.
  const int dpi = WindowDpi(hwnd);
  if (dpi != dpi_) {
    dpi_ = dpi;
    ApplyClientSize();
  }

  tooltip_ = ::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // The hints are a help, not a need: the window works without them.
  if (!tooltip_) App().Log("Unable to create the hint window: " + os::win32::LastErrorMessage());
  BuildAccelerators();
}

void FormPeer::BuildAccelerators() {
  std::vector<ACCEL> table;
  for (const ActionList* list : Model().ActionLists()) {
    for (const Action* action : list->Actions()) {
      const ShortCut& sc = action->Shortcut();
      if (sc.key == 0) continue;
      ACCEL accel{};
      accel.fVirt = static_cast<BYTE>(FVIRTKEY | (sc.ctrl ? FCONTROL : 0));
      accel.key = static_cast<WORD>(sc.key);
      accel.cmd = static_cast<WORD>(kFirstAccelerator + shortcuts_.size());
      table.push_back(accel);
      shortcuts_.push_back(sc);
    }
  }
  if (!table.empty()) accel_.Reset(::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

void FormPeer::UpdateHint(HWND control, const Control& model) {
  if (!tooltip_ || !control) return;
  // The V2 size is what every comctl32 version accepts.
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (!model.ShowHint() || model.Hint().empty()) return;
  os::win32::WideString text = os::win32::Widen(model.Hint());
  info.lpszText = &text[0];  // copied by the tooltip
  ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FormPeer::FocusWhenActive(HWND control) { focusOnActivate_ = control; }

void FormPeer::Sync(Prop prop) {
  if (!hwnd_ || Detached()) return;
  switch (prop) {
    case Prop::Caption:
      ::SetWindowTextW(hwnd_, os::win32::Widen(Model().Caption()).c_str());
      break;
    case Prop::Visible:
      if (Model().Visible()) {
        ShowFirstTimeCentred();
        ::ShowWindow(hwnd_, SW_SHOW);
      } else {
        ::ShowWindow(hwnd_, SW_HIDE);
      }
      break;
    case Prop::Bounds:
      ApplyClientSize();
      break;
    case Prop::Enabled:
    case Prop::Font:
    case Prop::Colour:
    case Prop::Cursor:
      WindowPeer::Sync(prop);
      break;
    default:
      break;
  }
}

void FormPeer::ApplyClientSize() {
  const int width = Scale(Model().ClientWidth());
  const int height = Scale(Model().ClientHeight());
  RECT frame{0, 0, width, height};
  AdjustForDpi(frame, kFormStyle, kFormExStyle, dpi_);
  if (::IsIconic(hwnd_)) {
    // A minimised window's own size is its button's: the size it comes back with is
    // its placement's, which takes the new one (a strip that appeared meanwhile is
    // whole after the restore, and WM_SIZE keeps it inside the work area then).
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(hwnd_, &placement)) {
      placement.rcNormalPosition.right = placement.rcNormalPosition.left + (frame.right - frame.left);
      placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + (frame.bottom - frame.top);
      ::SetWindowPlacement(hwnd_, &placement);
    }
    return;
  }
  RECT window, client;
  if (::GetWindowRect(hwnd_, &window) && ::GetClientRect(hwnd_, &client)) {
    // The frame as it is drawn now: right after a DPI change it may still be the old
    // monitor's until Windows redraws it, and the client area must come out exact.
    frame = RECT{0, 0, width + (window.right - window.left) - client.right,
                 height + (window.bottom - window.top) - client.bottom};
  }
  ::SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  KeepInsideWorkArea();
}

void FormPeer::KeepInsideWorkArea() {
  // Not before the first showing, which centres the window on the work area itself.
  if (!shown_ || ::IsIconic(hwnd_)) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT r;
  if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info) ||
      !::GetWindowRect(hwnd_, &r)) {
    return;
  }
  const RECT& work = info.rcWork;
  const Point at = KeptInside(Rect{work.left, work.top, work.right - work.left, work.bottom - work.top},
                              Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
  if (at.x != r.left || at.y != r.top)
    ::SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::ShowFirstTimeCentred() {
  if (shown_) return;
  shown_ = true;
  // Windows hides focus rectangles until the keyboard is used, when the user's
  // settings say so; a technician on a touchpad should always see where the focus is.
  ::SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  // On the monitor the user is looking at, the one holding the mouse (the primary
  // when there is no mouse), and on its work area: the whole screen would put the
  // window under the taskbar of a short screen or across two monitors.
  POINT mouse{};
  HMONITOR monitor = ::GetCursorPos(&mouse) ? ::MonitorFromPoint(mouse, MONITOR_DEFAULTTOPRIMARY)
                                            : ::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(monitor, &info)) ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  RECT r;
  ::GetWindowRect(hwnd_, &r);
  const RECT& work = info.rcWork;
  const Point at = CentredIn(Rect{work.left, work.top, work.right - work.left, work.bottom - work.top},
                             r.right - r.left, r.bottom - r.top);
  ::SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FormPeer::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT reflected = 0;
  if (ReflectToChild(App(), msg, wParam, lParam, reflected)) return reflected;
  switch (msg) {
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_MOUSEMOVE:
      // Only movement over the bare client area arrives here; controls take their own.
      Model().UserMouseMove(Unscale(GET_X_LPARAM(lParam)), Unscale(GET_Y_LPARAM(lParam)));
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      if (reinterpret_cast<HWND>(wParam) != hwnd_) return FALSE;
      break;
    case WM_TIMER:
      App().FireTimer(hwnd_, wParam);
      return 0;
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 1) OnAccelerator(LOWORD(wParam));
      // Enter and Esc make IsDialogMessage send IDOK and IDCANCEL: the form has no
      // default or cancel button, so they do nothing.
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      ::GetClientRect(hwnd_, &rc);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rc, App().Gdi().BrushFor(BackgroundOf(Model())));
      return 1;
    }
    case WM_DEVICECHANGE:
      // Windows sends every top-level window this for each device added or removed,
      // without saying which: the form looks again itself.
      if (wParam == DBT_DEVNODES_CHANGED) Model().UserDeviceChange();
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SIZE:
      // Back from minimised with the size it took meanwhile: inside the work area too.
      if (wParam == SIZE_RESTORED) KeepInsideWorkArea();
      break;
    case WM_NCDESTROY:
      // The user closed the window; closing the only window ends the program.
      window_.Release();
      App().FormWindowDestroyed(*this);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void FormPeer::OnActivate(WPARAM wParam) {
  const WORD state = LOWORD(wParam);
  if (state == WA_INACTIVE) {
    // Given back when the user returns, as a dialog does.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(hwnd_, focus)) focusOnActivate_ = focus;
    return;
  }
  const bool minimised = HIWORD(wParam) != 0;
  if (!minimised) {
    HWND target = focusOnActivate_;
    focusOnActivate_ = nullptr;
    if (!target || !::IsWindow(target) || !::IsChild(hwnd_, target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target)) {
      target = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    }
    ::SetFocus(target ? target : hwnd_);
  }
  Model().UserActivate();
}

void FormPeer::OnDpiChanged(int dpi, const RECT& suggested) {
  // Only this window and its children follow: another window keeps its monitor's DPI.
  dpi_ = dpi > 0 ? dpi : kDesignDpi;
  // Windows' suggestion keeps the window where the user dragged it; the exact client
  // size follows from the description, so the frame is fitted to it afterwards.
  ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyClientSize();
  RescaleChildren();
}

void FormPeer::RescaleChildren() {
  // Fonts first: an auto-sized label measures its text with the new font.
  for (Control* control : Model().AllControls()) {
    if (control == &Model() || !control->Peer()) continue;
    control->Peer()->Sync(Prop::Font);
    control->Peer()->Sync(Prop::Bounds);
  }
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

bool FormPeer::OnSetCursor(HWND under, WORD hitTest) {
  if (under != hwnd_ || hitTest != HTCLIENT) return false;
  if (Model().GetCursor() != Cursor::HandPoint) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void FormPeer::OnAccelerator(WORD id) {
  if (id < kFirstAccelerator) return;
  const size_t index = id - kFirstAccelerator;
  if (index < shortcuts_.size()) Model().UserShortcut(shortcuts_[index]);
}

}  // namespace win32
}  // namespace tk
