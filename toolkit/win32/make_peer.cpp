// Which window each kind of control gets: the one place where a control is taken as
// its kind, which the switch has just told.
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

std::unique_ptr<WindowPeer> MakePeer(Win32Application& app, Control& control) {
  switch (control.GetKind()) {
    case Kind::Label:
      return std::make_unique<LabelPeer>(app, static_cast<Label&>(control));
    case Kind::Edit:
      return std::make_unique<EditPeer>(app, static_cast<Edit&>(control));
    case Kind::ComboBox:
      return std::make_unique<ComboPeer>(app, static_cast<ComboBox&>(control));
    case Kind::BitBtn:
      return std::make_unique<BitBtnPeer>(app, static_cast<BitBtn&>(control));
    case Kind::CheckBox:
      return std::make_unique<CheckBoxPeer>(app, static_cast<CheckBox&>(control));
    case Kind::UpDown:
      return std::make_unique<UpDownPeer>(app, static_cast<UpDown&>(control));
    case Kind::Panel:
      return std::make_unique<PanelPeer>(app, static_cast<Panel&>(control));
    case Kind::Link:
      return std::make_unique<LinkPeer>(app, static_cast<Link&>(control));
    case Kind::Memo:
    case Kind::Image:
    case Kind::Form:
      break;
  }
  return nullptr;
}

}  // namespace win32
}  // namespace tk
