// Links: a SysLink (COMCTL32 6) that shows the model's links one after another; Tab
// reaches each, and a click or Enter on one opens it. The window text without its markup
// is the row's caption, which names it for a screen reader.
#include <string>

#include "platform/win32/wide.h"
#include "toolkit/win32/peers.h"

namespace tk {
namespace win32 {

namespace {

// The SysLink text: each link in its anchor, three spaces apart; the control numbers
// them in this order. Its markup has no escapes (the names are devices', which hold none).
os::win32::WideString Markup(const std::vector<std::string>& links) {
  std::string text;
  for (const std::string& link : links) {
    if (!text.empty()) text += "   ";
    text += "<a>";
    text += link;
    text += "</a>";
  }
  return os::win32::Widen(text);
}

}  // namespace

void LinkPeer::Create(HWND parent, int id) {
  CreateChild(0, WC_LINK, Model().TabStop() ? WS_TABSTOP : 0, parent, id);
  SyncAll();
}

void LinkPeer::SyncOwn(Prop prop) {
  // After the plain caption that every window takes: the same text with its anchors.
  if (prop == Prop::Caption) ::SetWindowTextW(hwnd_, Markup(Model().Links()).c_str());
}

bool LinkPeer::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.code != NM_CLICK && header.code != NM_RETURN) return false;
  const auto& link = reinterpret_cast<const NMLINK&>(header);
  result = 0;
  Model().UserOpenLink(link.item.iLink);
  return true;
}

}  // namespace win32
}  // namespace tk
