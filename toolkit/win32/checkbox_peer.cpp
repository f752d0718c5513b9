// The check box: a plain BS_CHECKBOX, which Windows never toggles itself; the
// user's click goes to the model, which toggles and then runs the handler.
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

void CheckBoxPeer::Create(HWND parent, int id) {
  DWORD style = BS_CHECKBOX | BS_NOTIFY | (Model().TabStop() ? WS_TABSTOP : 0);
  CreateChild(0, L"BUTTON", style, parent, id);
  SyncAll();
}

void CheckBoxPeer::SyncOwn(Prop prop) {
  if (prop != Prop::Checked) return;
  const bool checked = Model().Checked();
  // BM_SETCHECK notifies nobody: setting from code fires nothing.
  ::SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBoxPeer::OnCommand(WORD code) {
  // With BS_NOTIFY a double click also sends BN_DBLCLK between its two BN_CLICKED;
  // only the clicks toggle.
  if (code == BN_CLICKED) {
    Model().UserClick();
  } else if (code == BN_SETFOCUS) {
    ReportFocus();
  }
}

HBRUSH CheckBoxPeer::OnCtlColor(HDC dc) { return PaintColours(dc); }

}  // namespace win32
}  // namespace tk
