// Acting on another process's windows: clicks, keys and closing. Clicks and keys are
// posted so that a handler which opens a modal box does not block the driver.
#include <windows.h>

#include <dbt.h>

#include <stdexcept>
#include <string>

#include "e2e/driver.h"
#include "e2e/win32/text.h"

namespace e2e {

namespace {
// Window keeps the HWND as an integer; this turns it back into a handle for the Win32 calls.
HWND H(Window w) { return reinterpret_cast<HWND>(w.handle); }

// Returns once the message is queued, before the target handles it; a failed post throws with the
// system error.
void Post(Window w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(H(w), message, wParam, lParam)) ThrowWin32("PostMessage");
}

// One keyboard event for SendInput, carrying both the virtual key and its scan code; up chooses a
// release.
INPUT Key(WORD virtualKey, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = virtualKey;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}
}  // namespace

void Click(Window button) { Post(button, BM_CLICK, 0, 0); }

// CB_SETCURSEL answers the index it chose, so an index out of range or a hung box throws here. It
// sends no CBN_SELCHANGE, so the parent's notification is posted by hand.
void PickComboItem(Window combo, int index) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(H(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 5000,
                           &result) ||
      static_cast<LRESULT>(result) != index)
    throw std::runtime_error("the box did not select entry " + std::to_string(index));
  HWND parent = GetParent(H(combo));
  const WPARAM notification = MAKEWPARAM(GetDlgCtrlID(H(combo)), CBN_SELCHANGE);
  if (!PostMessageW(parent, WM_COMMAND, notification, reinterpret_cast<LPARAM>(H(combo))))
    ThrowWin32("PostMessage CBN_SELCHANGE");
}

void ShowComboList(Window combo, bool show) { Post(combo, CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0); }

void PostKey(Window target, int virtualKey) {
  UINT scan = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
  // lParam: repeat count 1 and the scan code; the key-up also sets the previous-state
  // and transition bits, as a real release does.
  LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  // With scan code 30, down is 0x001E0001 and up is 0xC01E0001.
  LPARAM up = down | static_cast<LPARAM>(UINT_PTR{3} << 30);
  Post(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), down);
  Post(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), up);
}

// SendInput goes to the foreground window, so topWindow is brought forward first; the result is
// false when it is not in the foreground within 5 seconds. The keys go Ctrl down, key down, key
// up, Ctrl up.
bool TypeCtrlKey(Window topWindow, int virtualKey) {
  SetForegroundWindow(H(topWindow));
  if (!WaitUntil([&] { return GetForegroundWindow() == H(topWindow); }, 5000)) return false;
  INPUT keys[] = {Key(VK_CONTROL, false), Key(static_cast<WORD>(virtualKey), false),
                  Key(static_cast<WORD>(virtualKey), true), Key(VK_CONTROL, true)};
  if (SendInput(4, keys, sizeof(INPUT)) != 4) ThrowWin32("SendInput");
  return true;
}

void Repaint(Window topWindow) {
  RedrawWindow(H(topWindow), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Posted, so it returns at once even if the program asks a question before closing.
void Close(Window topWindow) { Post(topWindow, WM_CLOSE, 0, 0); }

// False when the window does not answer within 5 seconds or is hung.
bool SendDevicesChanged(Window topWindow) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(H(topWindow), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, 5000,
                             &result) != 0;
}

}  // namespace e2e
