// Combo boxes: a drop-down-list COMBOBOX as tall as the model says, its entries and
// selection from the model; a pick by the user goes to the model's UserSelect.
#include "platform/win32/wide.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/scale.h"

namespace tk {
namespace win32 {

namespace {
// Entries shown at once when the list drops down.
constexpr int kDropDownCount = 8;
}  // namespace

void ComboPeer::Create(HWND parent, int id) {
  DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | (Model().TabStop() ? WS_TABSTOP : 0);
  CreateChild(0, L"COMBOBOX", style, parent, id);
  SyncAll();
}

// The window height given to a drop-down combo box is the height of its open list;
// the closed box takes its height from the selection field.
RECT ComboPeer::PlaceOf() const {
  RECT r = WindowPeer::PlaceOf();
  const int itemHeight = Scale(static_cast<const ComboBox&>(Model()).ItemHeight);
  r.bottom += itemHeight * kDropDownCount + 2;
  return r;
}

void ComboPeer::FitSelectionHeight() {
  const auto& combo = static_cast<const ComboBox&>(Model());
  ::SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale(combo.ItemHeight));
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
  const auto& combo = static_cast<const ComboBox&>(Model());
  ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : combo.Items()) {
    ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(os::win32::Widen(item).c_str()));
  }
}

void ComboPeer::SyncOwn(Prop prop) {
  const auto& combo = static_cast<const ComboBox&>(Model());
  switch (prop) {
    case Prop::Items:
      FillItems();
      ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      break;
    case Prop::ItemIndex:
    case Prop::Caption:
      // CB_SETCURSEL sends no CBN_SELCHANGE: setting from code fires nothing.
      ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
      break;
    case Prop::Font:
    case Prop::Bounds:
      FitSelectionHeight();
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
    static_cast<ComboBox&>(Model()).UserSelect(index == CB_ERR ? -1 : static_cast<int>(index));
  }
}

}  // namespace win32
}  // namespace tk
