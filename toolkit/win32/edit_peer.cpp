// Edits: an EDIT, read-only as the model says (also when it changes), in the window
// colour.
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

void EditPeer::Create(HWND parent, int id) {
  const auto& edit = Model();
  DWORD style = ES_AUTOHSCROLL | (edit.ReadOnly() ? ES_READONLY : 0) | (edit.TabStop() ? WS_TABSTOP : 0);
  CreateChild(WS_EX_CLIENTEDGE, L"EDIT", style, parent, id);
  SyncAll();
}

void EditPeer::SyncOwn(Prop prop) {
  if (prop == Prop::ReadOnly) ::SendMessageW(hwnd_, EM_SETREADONLY, Model().ReadOnly() ? TRUE : FALSE, 0);
}

void EditPeer::OnCommand(WORD code) {
  if (code == EN_SETFOCUS) ReportFocus();
}

// A read-only edit asks with WM_CTLCOLORSTATIC and would come out grey; it keeps
// the colour of an edit, as its text is still meant to be read and copied.
HBRUSH EditPeer::OnCtlColor(HDC dc) { return PaintColours(dc); }

}  // namespace win32
}  // namespace tk
