// Panels: a window class of our own that paints background, single-line border,
// bevel and centred caption, takes clicks and mouse moves for its control, and
// passes its children's notifications on to their peers.
#include <windowsx.h>

#include "platform/win32/wide.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/win32_application.h"
#include "toolkit/win32/window_class.h"

namespace tk {
namespace win32 {

namespace {
constexpr wchar_t kPanelClass[] = L"OstrelPanel";
}  // namespace

void PanelPeer::Create(HWND parent, int id) {
  RegisterClassOnce(kPanelClass, &PeerWindowProc<PanelPeer>);
  // WS_EX_CONTROLPARENT: Tab goes into the panel's own controls.
  CreateChild(WS_EX_CONTROLPARENT, kPanelClass, WS_CLIPCHILDREN, parent, id);
  SyncAll();
}

void PanelPeer::SyncOwn(Prop prop) {
  if (Creating()) return;  // not drawn yet: its first paint shows every property
  switch (prop) {
    case Prop::Caption:
    case Prop::Bevel:
    case Prop::Border:
    case Prop::Alignment:
    case Prop::Enabled:
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    default:
      break;
  }
}

LRESULT PanelPeer::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT reflected = 0;
  if (ReflectToChild(App(), msg, wParam, lParam, reflected)) return reflected;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
      // A click is a press and a release both on the panel.
      pressed_ = true;
      ::SetCapture(hwnd_);
      return 0;
    case WM_LBUTTONUP: {
      if (!pressed_) return 0;
      pressed_ = false;
      ::ReleaseCapture();
      RECT client;
      ::GetClientRect(hwnd_, &client);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (::PtInRect(&client, pt)) Model().UserClick();
      return 0;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return 0;
    case WM_MOUSEMOVE:
      Model().UserMouseMove(Unscale(GET_X_LPARAM(lParam)), Unscale(GET_Y_LPARAM(lParam)));
      return 0;
    case WM_SETCURSOR:
      // Asked on behalf of a child: the child's own cursor applies.
      if (reinterpret_cast<HWND>(wParam) != hwnd_) return FALSE;
      if (LOWORD(lParam) == HTCLIENT && Model().GetCursor() == Cursor::HandPoint) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void PanelPeer::Paint() {
  const auto& panel = Model();
  PaintDc paint(hwnd_);
  HDC dc = paint.Get();
  RECT rc;
  ::GetClientRect(hwnd_, &rc);
  ::FillRect(dc, &rc, App().Gdi().BrushFor(BackgroundOf(panel)));

  if (panel.Border() == BorderStyle::Single) {
    ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOWFRAME));
    ::InflateRect(&rc, -1, -1);
  }
  if (panel.BevelOuter() == Bevel::Lowered) {
    ::DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else if (panel.BevelOuter() == Bevel::Raised) {
    ::DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }

  const os::win32::WideString caption = os::win32::Widen(panel.Caption());
  if (caption.empty()) return;
  UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (panel.GetAlignment() == Alignment::Center) format |= DT_CENTER;
  if (panel.GetAlignment() == Alignment::Right) format |= DT_RIGHT;
  SelectGuard font(dc, App().Gdi().FontFor(panel.GetFont(), Dpi()));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, panel.Enabled() ? ToColorRef(panel.GetFont().colour) : ::GetSysColor(COLOR_GRAYTEXT));
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc, format);
}

}  // namespace win32
}  // namespace tk
