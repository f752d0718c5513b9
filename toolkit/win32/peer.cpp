// What every control's window shares: visibility, enabled state, place, font,
// cursor and hint follow the model; notifications come back through the parent.
#include "toolkit/win32/peer.h"

#include <stdexcept>
#include <string>

#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "toolkit/form.h"
#include "toolkit/win32/form_peer.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/win32_application.h"

namespace tk {
namespace win32 {

HWND WindowPeer::CreateChild(DWORD exStyle, const wchar_t* className, DWORD style, HWND parent, int id) {
  const RECT r = PlaceOf();
  hwnd_ =
      ::CreateWindowExW(exStyle, className, os::win32::Widen(control_.Caption()).c_str(),
                        style | WS_CHILD | WS_CLIPSIBLINGS | (control_.Visible() ? WS_VISIBLE : 0) |
                            (control_.Enabled() ? 0 : WS_DISABLED),
                        r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
  // A window with a control missing (Execute, the port box) would fail the user
  // without a word: the program does not start instead.
  if (!hwnd_) {
    throw std::runtime_error("Unable to create the control \"" + control_.Name() +
                             "\": " + os::win32::LastErrorMessage());
  }
  placed_ = r;
  placedKnown_ = true;
  return hwnd_;
}

void WindowPeer::SyncAll() {
  creating_ = true;
  for (Prop p : {Prop::Font, Prop::Caption, Prop::Enabled, Prop::Bounds, Prop::Hint, Prop::Checked,
                 Prop::Items, Prop::ItemDetails, Prop::ItemIndex, Prop::Position, Prop::Range}) {
    Sync(p);
  }
  creating_ = false;
}

int WindowPeer::Dpi() const {
  // Before its form has a window there is nothing to be laid out yet.
  const FormPeer* form = OwnerFormPeer();
  return form ? form->Dpi() : kDesignDpi;
}

RECT WindowPeer::PlaceOf() const {
  const Rect& b = control_.Bounds();
  RECT r;
  r.left = Scale(b.left);
  r.top = Scale(b.top);
  r.right = r.left + Scale(b.width);
  r.bottom = r.top + Scale(b.height);
  return r;
}

void WindowPeer::ApplyBounds() {
  const RECT r = PlaceOf();
  if (placedKnown_ && KeepsPlaceGiven() && r.left == placed_.left && r.top == placed_.top &&
      r.right == placed_.right && r.bottom == placed_.bottom)
    return;
  ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  placed_ = r;
  placedKnown_ = true;
}

void WindowPeer::ApplyFont(bool redraw) {
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(app_.Gdi().FontFor(control_.GetFont(), Dpi())),
                 redraw ? TRUE : FALSE);
}

FormPeer* WindowPeer::OwnerFormPeer() const {
  const Form* form = control_.OwnerForm();
  return form ? app_.FormPeerOf(*form) : nullptr;
}

void WindowPeer::ReportFocus() {
  if (Form* form = control_.OwnerForm()) form->FocusChangedTo(&control_);
}

HBRUSH WindowPeer::PaintColours(HDC dc) {
  const Colour background = BackgroundOf(control_);
  ::SetTextColor(dc,
                 control_.Enabled() ? ToColorRef(control_.GetFont().colour) : ::GetSysColor(COLOR_GRAYTEXT));
  ::SetBkColor(dc, ToColorRef(background));
  return app_.Gdi().BrushFor(background);
}

void WindowPeer::Sync(Prop prop) {
  if (!hwnd_ || detached_) return;
  switch (prop) {
    case Prop::Caption:
      // A combo box's text is its selected entry, kept by its own sync.
      if (!creating_ && control_.GetKind() != Kind::ComboBox) {
        ::SetWindowTextW(hwnd_, os::win32::Widen(control_.Caption()).c_str());
      }
      break;
    case Prop::Visible:
      ::ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Prop::Enabled:
      if (!creating_) ::EnableWindow(hwnd_, control_.Enabled() ? TRUE : FALSE);
      break;
    case Prop::Bounds:
      ApplyBounds();
      break;
    case Prop::Font:
      // A window just made has not been painted: its first paint uses the font.
      ApplyFont(!creating_);
      if (!creating_) ::InvalidateRect(hwnd_, nullptr, TRUE);
      // Children that follow this font have changed too.
      for (Control* child : control_.Children()) {
        if (child->ParentFont() && child->Peer()) child->Peer()->Sync(Prop::Font);
      }
      break;
    case Prop::Colour:
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      for (Control* child : control_.Children()) {
        if (child->ParentColour() && child->Peer()) child->Peer()->Sync(Prop::Colour);
      }
      break;
    case Prop::Cursor: {
      // Windows asks for the cursor on the next mouse move; ask now, so that a
      // change made while the mouse rests over the window shows at once.
      POINT pt;
      if (::GetCursorPos(&pt) && ::WindowFromPoint(pt) == hwnd_) {
        ::SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      }
      break;
    }
    case Prop::Hint:
      if (FormPeer* form = OwnerFormPeer()) form->UpdateHint(hwnd_, control_);
      break;
    default:
      break;
  }
  SyncOwn(prop);
}

void WindowPeer::Focus() {
  if (!hwnd_ || detached_) return;
  FormPeer* form = OwnerFormPeer();
  // Focusing a child of an inactive window would activate it behind the user's
  // back; the form gives the focus on its next activation instead.
  if (form && ::GetActiveWindow() != form->Hwnd()) {
    form->FocusWhenActive(hwnd_);
    return;
  }
  ::SetFocus(hwnd_);
}

bool ReflectToChild(Win32Application& app, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      WindowPeer* peer = lParam ? app.PeerOf(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (!peer || peer->Detached()) return false;
      peer->OnCommand(HIWORD(wParam));
      result = 0;
      return true;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      WindowPeer* peer = header ? app.PeerOf(header->hwndFrom) : nullptr;
      if (!peer || peer->Detached()) return false;
      return peer->OnNotify(*header, result);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      WindowPeer* peer = item ? app.PeerOf(item->hwndItem) : nullptr;
      if (!peer || peer->Detached() || !peer->OnDrawItem(*item)) return false;
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      WindowPeer* peer = app.PeerOf(reinterpret_cast<HWND>(lParam));
      if (!peer || peer->Detached()) return false;
      HBRUSH brush = peer->OnCtlColor(reinterpret_cast<HDC>(wParam));
      if (!brush) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win32
}  // namespace tk
