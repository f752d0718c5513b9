// Finding another process's windows and reading what they show. Text goes through
// WM_GETTEXT with a timeout: GetWindowText does not read a control of another process.
#include <windows.h>

#include "e2e/driver.h"
#include "e2e/win32/text.h"

namespace e2e {

namespace {

// Long enough for a busy program to answer, short enough that a hung one fails the test.
constexpr UINT kAnswerMs = 5000;

HWND H(Window w) { return reinterpret_cast<HWND>(w.handle); }
Window W(HWND h) { return Window{reinterpret_cast<std::uintptr_t>(h)}; }

LRESULT Ask(Window w, UINT message, WPARAM wParam, LPARAM lParam, const char* what) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(H(w), message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs, &result))
    ThrowWin32(std::string(what) + " to the window");
  return static_cast<LRESULT>(result);
}

BOOL CALLBACK CollectTop(HWND h, LPARAM param) {
  auto* out = reinterpret_cast<std::pair<DWORD, std::vector<Window>>*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == out->first) out->second.push_back(W(h));
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM param) {
  reinterpret_cast<std::vector<Window>*>(param)->push_back(W(h));
  return TRUE;
}

}  // namespace

std::vector<Window> TopWindows(std::uint32_t processId) {
  std::pair<DWORD, std::vector<Window>> found{processId, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

Window FindTopWindow(std::uint32_t processId, const std::string& caption) {
  for (Window w : TopWindows(processId)) {
    // A window may go away between listing and asking; it is simply not the one.
    try {
      if (Text(w) == caption) return w;
    } catch (const std::runtime_error&) {
    }
  }
  return {};
}

Window WaitForTopWindow(const Process& process, const std::string& caption, int timeoutMs) {
  Window found;
  WaitUntil([&] { return static_cast<bool>(found = FindTopWindow(process.Id(), caption)); }, timeoutMs);
  return found;
}

std::vector<Window> Children(Window parent) {
  std::vector<Window> out;
  EnumChildWindows(H(parent), CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

Window FindChild(Window parent, const std::string& className, const std::string& text) {
  for (Window w : Children(parent))
    if ((className.empty() || ClassName(w) == className) && Text(w) == text) return w;
  return {};
}

Window FindChildAt(Window parent, const std::string& className, int x, int y) {
  for (HWND h = GetWindow(H(parent), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    Window w = W(h);
    if (!className.empty() && ClassName(w) != className) continue;
    Rect r = PlaceInParent(w);
    if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return w;
  }
  return {};
}

bool Exists(Window window) { return window && IsWindow(H(window)); }

std::string ClassName(Window window) {
  wchar_t name[256];
  int n = GetClassNameW(H(window), name, 256);
  if (n <= 0) ThrowWin32("GetClassName");
  return Narrow(std::wstring(name, static_cast<size_t>(n)));
}

std::string Text(Window window) {
  auto length = Ask(window, WM_GETTEXTLENGTH, 0, 0, "WM_GETTEXTLENGTH");
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  auto copied = Ask(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), "WM_GETTEXT");
  buffer.resize(static_cast<size_t>(copied));
  return Narrow(buffer);
}

bool IsVisible(Window window) { return IsWindowVisible(H(window)) != FALSE; }
bool IsEnabled(Window window) { return IsWindowEnabled(H(window)) != FALSE; }

bool Answers(Window window, unsigned timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(H(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

void MoveTo(Window topWindow, int x, int y) {
  SetWindowPos(H(topWindow), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Minimise(Window topWindow) {
  SendMessageTimeoutW(H(topWindow), WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_ABORTIFHUNG, kAnswerMs, nullptr);
}

void Restore(Window topWindow) {
  SendMessageTimeoutW(H(topWindow), WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, kAnswerMs, nullptr);
}

bool WindowExists(Window window) { return IsWindow(H(window)) != FALSE; }

Window OwnerOf(Window window) { return W(GetWindow(H(window), GW_OWNER)); }
int ControlId(Window window) { return GetDlgCtrlID(H(window)); }

Rect ClientRect(Window window) {
  RECT r{};
  if (!GetClientRect(H(window), &r)) ThrowWin32("GetClientRect");
  return Rect{0, 0, r.right - r.left, r.bottom - r.top};
}

Rect PlaceInParent(Window window) {
  RECT r{};
  if (!GetWindowRect(H(window), &r)) ThrowWin32("GetWindowRect");
  HWND parent = GetAncestor(H(window), GA_PARENT);
  if (parent && parent != GetDesktopWindow())
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect ScreenRect(Window window) {
  RECT r{};
  if (!GetWindowRect(H(window), &r)) ThrowWin32("GetWindowRect");
  return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int ComboCount(Window combo) { return static_cast<int>(Ask(combo, CB_GETCOUNT, 0, 0, "CB_GETCOUNT")); }

namespace {
// One pass over the list; empty when an item vanished or changed while it was read.
std::optional<std::vector<std::string>> ReadComboOnce(Window combo) {
  // CB_GETLBTEXT copies the whole item, whatever the buffer's size, and the program may
  // refill the list between our two messages, putting a longer item at the same place:
  // the buffer holds far more than any item the tests list (a registry value name has
  // at most 16,383 characters), and an item longer than its announced length counts as
  // changed.
  constexpr size_t kMostCharacters = 32768;
  std::wstring buffer(kMostCharacters, L'\0');
  std::vector<std::string> items;
  int count = ComboCount(combo);
  for (int i = 0; i < count; ++i) {
    auto length = Ask(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, "CB_GETLBTEXTLEN");
    if (length == CB_ERR || static_cast<size_t>(length) >= kMostCharacters) return std::nullopt;
    auto copied = Ask(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()),
                      "CB_GETLBTEXT");
    if (copied == CB_ERR || copied != length) return std::nullopt;
    items.push_back(Narrow(buffer.substr(0, static_cast<size_t>(copied))));
  }
  if (ComboCount(combo) != count) return std::nullopt;
  return items;
}
}  // namespace

std::vector<std::string> ComboItems(Window combo) {
  // The program may refill the list between our messages (a timer rescans), so one pass
  // can mix two lists: take the list once two passes in a row agree.
  std::optional<std::vector<std::string>> previous, current;
  bool stable = WaitUntil(
      [&] {
        previous = std::move(current);
        current = ReadComboOnce(combo);
        return current && previous && *current == *previous;
      },
      5000);
  if (!stable || !current) throw std::runtime_error("the combo box's items kept changing while being read");
  return *current;
}

std::vector<std::string> ComboItemsRetried(Window combo) {
  for (int attempt = 1;; ++attempt) {
    try {
      return ComboItems(combo);
    } catch (const std::runtime_error&) {
      if (attempt == 5) throw;
    }
  }
}

bool ComboItemsBecome(Window combo, const std::vector<std::string>& items, int timeoutMs) {
  return WaitUntil([&] { return ComboItemsRetried(combo) == items; }, timeoutMs);
}

int ComboDroppedWidth(Window combo) {
  return static_cast<int>(Ask(combo, CB_GETDROPPEDWIDTH, 0, 0, "CB_GETDROPPEDWIDTH"));
}

int ComboSelection(Window combo) { return static_cast<int>(Ask(combo, CB_GETCURSEL, 0, 0, "CB_GETCURSEL")); }

int CheckState(Window button) { return static_cast<int>(Ask(button, BM_GETCHECK, 0, 0, "BM_GETCHECK")); }

}  // namespace e2e
