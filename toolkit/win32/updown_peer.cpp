// The up-down control: a vertical UPDOWN_CLASS that reports which arrow was pressed
// and never moves itself; its position is whatever the model holds.
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

void UpDownPeer::Create(HWND parent, int id) {
  CreateChild(0, UPDOWN_CLASSW, 0, parent, id);
  SyncAll();
}

void UpDownPeer::SyncOwn(Prop prop) {
  const UpDown& upDown = Model();
  if (prop == Prop::Range) {
    // The range only orients the arrows (up is towards Max); the model keeps the limits.
    ::SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(upDown.Min()),
                   static_cast<LPARAM>(upDown.Max()));
  } else if (prop == Prop::Position) {
    ::SendMessageW(hwnd_, UDM_SETPOS32, 0, static_cast<LPARAM>(upDown.Position()));
  }
}

bool UpDownPeer::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.code != UDN_DELTAPOS) return false;
  const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
  // Non-zero keeps Windows from moving the position; the model moves it instead.
  result = TRUE;
  if (change.iDelta == 0) return true;
  Model().UserArrow(change.iDelta > 0 ? UpDownButton::Up : UpDownButton::Down);
  return true;
}

}  // namespace win32
}  // namespace tk
