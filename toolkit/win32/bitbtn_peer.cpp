// Bitmap buttons: an owner-drawn BUTTON with the glyph left of the caption, the two
// centred together; a glyph strip's second image stands for the disabled state.
#include "platform/win32/windows_api.h"
// After <windows.h>: these need its types.
#include <uxtheme.h>
#include <vsstyle.h>

#include "platform/win32/wide.h"
#include "toolkit/win32/gdi.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/win32_application.h"

namespace tk {
namespace win32 {

namespace {
// Between the glyph and the caption.
constexpr int kSpacing = 4;
// Inset of the focus rectangle from the button's edge.
constexpr int kFocusInset = 3;

void DrawFace(HWND hwnd, HDC dc, const RECT& rc, bool pressed, bool disabled) {
  ThemeHandle theme(::OpenThemeData(hwnd, L"BUTTON"));
  if (theme) {
    const int state = disabled ? PBS_DISABLED : pressed ? PBS_PRESSED : PBS_NORMAL;
    if (::IsThemeBackgroundPartiallyTransparent(theme.Get(), BP_PUSHBUTTON, state)) {
      RECT parentArea = rc;
      ::DrawThemeParentBackground(hwnd, dc, &parentArea);
    }
    ::DrawThemeBackground(theme.Get(), dc, BP_PUSHBUTTON, state, &rc, nullptr);
    return;
  }
  RECT face = rc;
  ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
}
}  // namespace

void BitBtnPeer::Create(HWND parent, int id) {
  // BS_NOTIFY for BN_SETFOCUS, so that the form learns where the focus is.
  DWORD style = BS_OWNERDRAW | BS_NOTIFY | (Model().TabStop() ? WS_TABSTOP : 0);
  CreateChild(0, L"BUTTON", style, parent, id);
  SyncAll();
}

void BitBtnPeer::SyncOwn(Prop prop) {
  // Right after creation the window holds its caption and has not been drawn: only a
  // glyph-only button's hint is still to be given to it.
  if (Creating()) {
    if (prop == Prop::Hint && Model().Caption().empty())
      ::SetWindowTextW(hwnd_, os::win32::Widen(Model().Hint()).c_str());
    return;
  }
  if (prop == Prop::Caption || prop == Prop::Hint) {
    // A screen reader reads a button's window text. A glyph-only button carries its
    // hint there, which the drawing below never shows: it draws the model's caption.
    const std::string& caption = Model().Caption();
    ::SetWindowTextW(hwnd_, os::win32::Widen(caption.empty() ? Model().Hint() : caption).c_str());
  }
  if (prop == Prop::Caption || prop == Prop::Font || prop == Prop::Enabled || prop == Prop::Glyph) {
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

void BitBtnPeer::OnCommand(WORD code) {
  // A double click arrives as BN_CLICKED, BN_DBLCLK, BN_CLICKED: the clicks count,
  // the double click does not.
  if (code == BN_CLICKED) {
    Model().UserClick();
  } else if (code == BN_SETFOCUS) {
    ReportFocus();
  }
}

bool BitBtnPeer::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const auto& button = Model();
  HDC dc = item.hDC;
  const RECT rc = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  DrawFace(hwnd_, dc, rc, pressed, disabled);

  const GlyphImages& glyph = App().Gdi().Glyphs(button.GlyphImage(), Dpi());
  const int glyphSize = glyph.list ? glyph.size : 0;
  const os::win32::WideString caption = os::win32::Widen(button.Caption());
  SelectGuard font(dc, App().Gdi().FontFor(button.GetFont(), Dpi()));
  SIZE text{};
  if (!caption.empty()) ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  const int spacing = (glyphSize && !caption.empty()) ? Scale(kSpacing) : 0;
  const int total = glyphSize + spacing + text.cx;
  const int shift = pressed ? 1 : 0;
  int x = rc.left + (rc.right - rc.left - total) / 2 + shift;
  const int midY = rc.top + (rc.bottom - rc.top) / 2 + shift;

  if (glyph.list) {
    const int index = (disabled && glyph.count > 1) ? 1 : 0;
    ::ImageList_Draw(glyph.list, index, dc, x, midY - glyphSize / 2, ILD_TRANSPARENT);
    x += glyphSize + spacing;
  }
  if (!caption.empty()) {
    RECT textRect{x, rc.top + shift, x + text.cx, rc.bottom + shift};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : ToColorRef(button.GetFont().colour));
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = rc;
    ::InflateRect(&focus, -Scale(kFocusInset), -Scale(kFocusInset));
    ::DrawFocusRect(dc, &focus);
  }
  return true;
}

}  // namespace win32
}  // namespace tk
