// A small window program whose every reaction is known, so that the driver's own test
// can show each driver call works under Wine before real tests rely on it: a status
// line, a button that asks through a message box, a disabled button, a check box, a
// hidden label, a port list read from the registry, F5 and Ctrl+F12 shortcuts, and a
// button that quits with exit code 3. Client area 525x280, like the real window.
#include <windows.h>

#include <string>

#include "platform/win32/handle.h"
#include "toolkit/win32/handle.h"

namespace {

// Control ids count up from 100 and accelerator commands from 200, so a command can never be
// mistaken for a control's notification in WM_COMMAND.
enum : int {
  kStatusId = 100,
  kAskId,
  kDisabledId,
  kOptionId,
  kHiddenId,
  kPortsId,
  kQuitId,
  kCmdRescan = 200,
  kCmdCtrlF12,
  kCmdF12,
};

constexpr wchar_t kCaption[] = L"Driver Fixture";
// Without WS_THICKFRAME and a maximize box the user cannot resize the window. The same style goes
// to AdjustWindowRectEx and CreateWindowExW, and they must match or the client area will not be
// 525x280.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Set once in WM_CREATE and used by SetStatus and ListPorts; the program has only this one window.
HWND gStatus, gPorts;
int gRescans = 0;
// Stays 0 unless "Quit 3" is pressed. PostQuitMessage carries it, and wWinMain returns it through
// WM_QUIT's wParam.
int gExitCode = 0;

void SetStatus(const std::wstring& text) { SetWindowTextW(gStatus, text.c_str()); }

// Lists the data of every value under the serial-port key, as the real program does.
void ListPorts() {
  // The list is cleared first, so a rescan never doubles entries. A missing key leaves it empty.
  SendMessageW(gPorts, CB_RESETCONTENT, 0, 0);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS)
    return;
  os::win32::KeyHandle key(opened);
  for (DWORD i = 0;; ++i) {
    wchar_t name[256], data[256];
    // dataBytes keeps one wide character in reserve for the terminator below: 512 bytes of buffer
    // allow 510, so the index below is at most 255.
    DWORD nameLength = 256, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
    LSTATUS status = RegEnumValueW(key.Get(), i, name, &nameLength, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &dataBytes);
    // Any status other than success ends the listing, and the end of the values is one of them.
    if (status != ERROR_SUCCESS) break;
    if (type != REG_SZ) continue;
    // Registry string data need not end in a NUL, so one is written after what was read.
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    SendMessageW(gPorts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data));
  }
  // Selects the first port; with none listed, nothing gets selected.
  SendMessageW(gPorts, CB_SETCURSEL, 0, 0);
}

HWND Make(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
          int id) {
  // For a child window the HMENU argument carries the control id that WM_COMMAND later reports.
  return CreateWindowExW(0, cls, text, WS_CHILD | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                         nullptr);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      gStatus = Make(hwnd, L"STATIC", L"ready", WS_VISIBLE, 10, 10, 300, 20, kStatusId);
      Make(hwnd, L"BUTTON", L"Ask", WS_VISIBLE | WS_TABSTOP, 10, 40, 80, 25, kAskId);
      EnableWindow(Make(hwnd, L"BUTTON", L"Disabled", WS_VISIBLE, 100, 40, 80, 25, kDisabledId), FALSE);
      Make(hwnd, L"BUTTON", L"Option", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 190, 40, 100, 25,
           kOptionId);
      // No WS_VISIBLE, so this label exists but is never shown.
      Make(hwnd, L"STATIC", L"Hidden", 0, 300, 40, 80, 20, kHiddenId);
      // For a drop-down list the height of 200 includes the opened list, not just the closed box.
      gPorts = Make(hwnd, L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 80,
                    200, 200, kPortsId);
      Make(hwnd, L"BUTTON", L"Quit 3", WS_VISIBLE | WS_TABSTOP, 430, 240, 80, 25, kQuitId);
      ListPorts();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAskId: {
          // MessageBoxW runs its own modal loop until the box is answered. The status line then
          // shows which button closed it.
          int answer = MessageBoxW(hwnd, L"Proceed with the test?", kCaption, MB_OKCANCEL | MB_ICONQUESTION);
          SetStatus(answer == IDOK       ? L"answer: OK"
                    : answer == IDCANCEL ? L"answer: Cancel"
                                         : L"answer: other");
          return 0;
        }
        case kQuitId:
          gExitCode = 3;
          // Destroying the window leads to WM_DESTROY, which posts the quit with gExitCode set to
          // 3.
          DestroyWindow(hwnd);
          return 0;
        case kCmdRescan:
          ListPorts();
          SetStatus(L"rescans: " + std::to_wstring(++gRescans));
          return 0;
        case kCmdCtrlF12:
          SetStatus(L"Ctrl+F12");
          return 0;
        case kCmdF12:
          SetStatus(L"F12");
          return 0;
        default:
          break;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(gExitCode);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int nShowCmd) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // Class brushes take a system colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"DriverFixtureWindow";
  RegisterClassW(&wc);

  // The wanted client size, grown by AdjustWindowRectEx into the outer size CreateWindowExW needs.
  RECT frame{0, 0, 525, 280};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                              nullptr);
  ShowWindow(hwnd, nShowCmd);

  ACCEL keys[] = {
      {FVIRTKEY, VK_F5, kCmdRescan}, {FVIRTKEY | FCONTROL, VK_F12, kCmdCtrlF12}, {FVIRTKEY, VK_F12, kCmdF12}};
  tk::win32::AccelHandle table(CreateAcceleratorTableW(keys, 3));
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Accelerators go first, so F5 and the F12 keys reach the window whatever control has the
    // focus. IsDialogMessageW then handles Tab between the WS_TABSTOP controls.
    if (TranslateAcceleratorW(hwnd, table.Get(), &msg)) continue;
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // After GetMessageW returns 0, msg holds WM_QUIT, whose wParam is the code given to
  // PostQuitMessage.
  return static_cast<int>(msg.wParam);
}
