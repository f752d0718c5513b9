// Labels: a STATIC in the label's colours; an auto-sized label is as wide as its
// text and keeps the edge its alignment points at.
#include <algorithm>
#include <string>

#include "platform/win32/wide.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/win32_application.h"

namespace tk {
namespace win32 {

DWORD LabelPeer::AlignmentStyle() const {
  if (Model().GetAlignment() == Alignment::Right) return SS_RIGHT;
  if (Model().GetAlignment() == Alignment::Center) return SS_CENTER;
  return SS_LEFT;
}

void LabelPeer::Create(HWND parent, int id) {
  // SS_NOTIFY makes the label take the mouse itself, so that moving over it is not
  // movement over the bare window.
  CreateChild(0, L"STATIC", AlignmentStyle() | SS_NOPREFIX | SS_NOTIFY, parent, id);
  SyncAll();
}

RECT LabelPeer::PlaceOf() const {
  RECT r = WindowPeer::PlaceOf();
  const auto& label = Model();
  if (!hwnd_) return r;
  if (!label.AutoSize()) return label.CentreVertically() ? CentredIn(r) : r;
  // The stored widths were measured with the author's fonts; measuring again keeps
  // the text whole when this machine's font is wider, and lets the count grow.
  ClientDc dc(hwnd_);
  SelectGuard font(dc.Get(), App().Gdi().FontFor(label.GetFont(), Dpi()));
  const os::win32::WideString text = os::win32::Widen(label.Caption());
  SIZE size{};
  ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  if (label.GetAlignment() == Alignment::Right) {
    r.left = r.right - size.cx;
  } else {
    r.right = r.left + size.cx;
  }
  return r;
}

// The window shrinks to the lines the text takes at the label's width (never more
// than the label's height) and moves to the middle of the label's place: a STATIC
// draws its lines from its top.
RECT LabelPeer::CentredIn(RECT r) const {
  const auto& label = Model();
  ClientDc dc(hwnd_);
  SelectGuard font(dc.Get(), App().Gdi().FontFor(label.GetFont(), Dpi()));
  // An empty label keeps the height of one line, so that it stays where it is found.
  const os::win32::WideString text = label.Caption().empty() ? L" " : os::win32::Widen(label.Caption());
  RECT measured{0, 0, r.right - r.left, 0};
  ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  const int height = r.bottom - r.top;
  const int used = std::min(height, static_cast<int>(measured.bottom - measured.top));
  r.top += (height - used) / 2;
  r.bottom = r.top + used;
  return r;
}

void LabelPeer::SyncOwn(Prop prop) {
  if (prop == Prop::Alignment) {
    // A STATIC reads its alignment style each time it paints.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | static_cast<LONG_PTR>(AlignmentStyle()));
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
  // An auto-sized label keeps the edge its alignment points at. Right after creation
  // the bounds' own sync, which comes after font and caption, measures it once.
  if (Creating()) return;
  if (prop == Prop::Caption || prop == Prop::Font || prop == Prop::Alignment) ApplyBounds();
  if ((prop == Prop::Caption || prop == Prop::Visible) && Model().LiveRegion() && Model().Visible())
    live_.Announce(hwnd_);
}

HBRUSH LabelPeer::OnCtlColor(HDC dc) {
  HBRUSH brush = PaintColours(dc);
  ::SetBkMode(dc, TRANSPARENT);
  return brush;
}

}  // namespace win32
}  // namespace tk
