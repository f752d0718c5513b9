// Which window each kind of control gets.
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

std::unique_ptr<WindowPeer> MakePeer(Win32Application& app, Control& control) {
  switch (control.GetKind()) {
    case Kind::Label:
      return std::make_unique<LabelPeer>(app, control);
    case Kind::Edit:
      return std::make_unique<EditPeer>(app, control);
    case Kind::ComboBox:
      return std::make_unique<ComboPeer>(app, control);
    case Kind::BitBtn:
      return std::make_unique<BitBtnPeer>(app, control);
    case Kind::CheckBox:
      return std::make_unique<CheckBoxPeer>(app, control);
    case Kind::UpDown:
      return std::make_unique<UpDownPeer>(app, control);
    case Kind::Panel:
      return std::make_unique<PanelPeer>(app, control);
    case Kind::Memo:
    case Kind::Image:
    case Kind::Form:
      break;
  }
  return nullptr;
}

}  // namespace win32
}  // namespace tk
