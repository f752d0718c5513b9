// Finding and answering a message box of the program under test: a top-level dialog of
// class #32770 of its process, its text in the static of id 0xFFFF.
#include <windows.h>

#include <algorithm>

#include "e2e/driver.h"
#include "e2e/win32/text.h"

namespace e2e {

namespace {
constexpr int kMessageTextId = 0xFFFF;
HWND H(Window w) { return reinterpret_cast<HWND>(w.handle); }
}  // namespace

std::optional<MessageBoxInfo> FindMessageBox(std::uint32_t processId) {
  for (Window w : TopWindows(processId)) {
    try {
      if (ClassName(w) != "#32770" || !IsVisible(w)) continue;
      MessageBoxInfo box;
      box.window = w;
      box.caption = Text(w);
      if (HWND text = GetDlgItem(H(w), kMessageTextId))
        box.text = Text(Window{reinterpret_cast<std::uintptr_t>(text)});
      std::vector<std::pair<int, int>> placed;  // left edge, id
      for (Window c : Children(w))
        if (ClassName(c) == "Button" && IsVisible(c)) placed.emplace_back(PlaceInParent(c).left, ControlId(c));
      std::sort(placed.begin(), placed.end());
      for (auto& p : placed) box.buttons.push_back(p.second);
      return box;
    } catch (const std::runtime_error&) {
      // The box closed while being read: look again on the next poll.
    }
  }
  return std::nullopt;
}

std::optional<MessageBoxInfo> WaitForMessageBox(const Process& process, int timeoutMs) {
  std::optional<MessageBoxInfo> box;
  WaitUntil([&] { return (box = FindMessageBox(process.Id())).has_value(); }, timeoutMs);
  return box;
}

bool Answer(const MessageBoxInfo& box, int buttonId, int timeoutMs) {
  HWND button = GetDlgItem(H(box.window), buttonId);
  if (!button) throw std::runtime_error("the message box has no button " + std::to_string(buttonId));
  if (!PostMessageW(button, BM_CLICK, 0, 0)) ThrowWin32("PostMessage BM_CLICK");
  return WaitUntil([&] { return !IsWindow(H(box.window)) || !IsWindowVisible(H(box.window)); }, timeoutMs);
}

}  // namespace e2e
