// Combo boxes: a drop-down-list COMBOBOX as tall as the model says, its entries and
// selection from the model; a pick by the user goes to the model's UserSelect. A box
// that shows item details draws its entries itself: the entry, and in the open list a
// second column with its detail, the list widened to fit.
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

namespace {
// Entries shown at once when the list drops down.
constexpr int kDropDownCount = 8;
// Room at each side of an entry's text, and between the entry and its detail.
constexpr int kTextMargin = 2;
constexpr int kColumnGap = 12;

int TextWidth(HDC dc, const std::string& text) {
  const os::win32::WideString wide = os::win32::Widen(text);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}
}  // namespace

void ComboPeer::Create(HWND parent, int id) {
  const auto& combo = Model();
  DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | (combo.TabStop() ? WS_TABSTOP : 0);
  // Owner-drawn with its strings kept: the entries' text (what CB_GETLBTEXT and screen
  // readers give) stays the entry alone; the detail is only drawn.
  if (combo.ShowItemDetails()) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  CreateChild(0, L"COMBOBOX", style, parent, id);
  SyncAll();
}

// The window height given to a drop-down combo box is the height of its open list;
// the closed box takes its height from the selection field.
RECT ComboPeer::PlaceOf() const {
  RECT r = WindowPeer::PlaceOf();
  const int itemHeight = Scale(Model().ItemHeight());
  r.bottom += itemHeight * kDropDownCount + 2;
  return r;
}

void ComboPeer::FitSelectionHeight() {
  const auto& combo = Model();
  ::SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale(combo.ItemHeight()));
  RECT now;
  ::GetWindowRect(hwnd_, &now);
  const int wanted = Scale(combo.Bounds().height);
  const int delta = wanted - (now.bottom - now.top);
  if (delta == 0) return;
  const LRESULT field = ::SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR || field + delta <= 0) return;
  ::SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + delta);
}

void ComboPeer::FillItems() {
  const auto& combo = Model();
  ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : combo.Items()) {
    ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(os::win32::Widen(item).c_str()));
  }
}

int ComboPeer::DetailColumn(HDC dc) const {
  const auto& combo = Model();
  int widest = 0;
  for (const std::string& item : combo.Items()) widest = std::max(widest, TextWidth(dc, item));
  return Scale(kTextMargin) + widest + Scale(kColumnGap);
}

// The open list as wide as its widest entry with its detail, never narrower than the
// box; a list that scrolls needs room for its scroll bar too.
void ComboPeer::FitDroppedWidth() {
  const auto& combo = Model();
  if (!combo.ShowItemDetails()) return;
  ClientDc dc(hwnd_);
  SelectGuard font(dc.Get(), App().Gdi().FontFor(combo.GetFont(), Dpi()));
  const int column = DetailColumn(dc.Get());
  int widest = 0;
  for (size_t i = 0; i < combo.Items().size(); ++i) {
    const int detail = i < combo.ItemDetails().size() ? TextWidth(dc.Get(), combo.ItemDetails()[i]) : 0;
    widest = std::max(widest, detail ? column + detail : column - Scale(kColumnGap));
  }
  widest += Scale(kTextMargin) + 2 * ::GetSystemMetrics(SM_CXBORDER);
  if (static_cast<int>(combo.Items().size()) > kDropDownCount) widest += ::GetSystemMetrics(SM_CXVSCROLL);
  ::SendMessageW(hwnd_, CB_SETDROPPEDWIDTH,
                 static_cast<WPARAM>(std::max(widest, Scale(combo.Bounds().width))), 0);
}

bool ComboPeer::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const auto& combo = Model();
  HDC dc = item.hDC;
  const RECT rc = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  ::FillRect(dc, &rc, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int index = static_cast<int>(item.itemID);
  if (index >= 0 && index < static_cast<int>(combo.Items().size())) {
    SelectGuard font(dc, App().Gdi().FontFor(combo.GetFont(), Dpi()));
    ::SetBkMode(dc, TRANSPARENT);
    const COLORREF text = ::GetSysColor(disabled   ? COLOR_GRAYTEXT
                                        : selected ? COLOR_HIGHLIGHTTEXT
                                                   : COLOR_WINDOWTEXT);
    ::SetTextColor(dc, text);
    const os::win32::WideString entry = os::win32::Widen(combo.Items()[static_cast<size_t>(index)]);
    RECT place{rc.left + Scale(kTextMargin), rc.top, rc.right - Scale(kTextMargin), rc.bottom};
    ::DrawTextW(dc, entry.c_str(), static_cast<int>(entry.size()), &place,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The closed box shows the entry alone: the label beside the window says the rest.
    const bool inList = (item.itemState & ODS_COMBOBOXEDIT) == 0;
    const size_t at = static_cast<size_t>(index);
    if (inList && at < combo.ItemDetails().size() && !combo.ItemDetails()[at].empty()) {
      const os::win32::WideString detail = os::win32::Widen(combo.ItemDetails()[at]);
      RECT column{rc.left + DetailColumn(dc), rc.top, rc.right - Scale(kTextMargin), rc.bottom};
      if (!selected && !disabled) ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
      ::DrawTextW(dc, detail.c_str(), static_cast<int>(detail.size()), &column,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) ::DrawFocusRect(dc, &rc);
  return true;
}

void ComboPeer::SyncOwn(Prop prop) {
  const auto& combo = Model();
  // Right after creation the list is empty and nothing is drawn: the entries' sync
  // fills it, selects and fits the open list's width, once for all.
  if (Creating()) {
    if (prop == Prop::Items) {
      FillItems();
      ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      FitDroppedWidth();
    } else if (prop == Prop::Font || prop == Prop::Bounds) {
      FitSelectionHeight();
    }
    return;
  }
  switch (prop) {
    case Prop::Items:
      FillItems();
      ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      FitDroppedWidth();
      break;
    case Prop::ItemDetails:
      FitDroppedWidth();
      // The open list shows the details: draw it again with the new ones.
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    case Prop::ItemIndex:
    case Prop::Caption:
      // CB_SETCURSEL sends no CBN_SELCHANGE: setting from code fires nothing.
      ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      break;
    case Prop::Font:
    case Prop::Bounds:
      FitSelectionHeight();
      FitDroppedWidth();
      break;
    default:
      break;
  }
}

void ComboPeer::OnCommand(WORD code) {
  if (code == CBN_SETFOCUS) {
    ReportFocus();
  } else if (code == CBN_SELCHANGE) {
    const LRESULT index = ::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
    Model().UserSelect(index == CB_ERR ? -1 : static_cast<int>(index));
  }
}

}  // namespace win32
}  // namespace tk
