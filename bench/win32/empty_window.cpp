// The floor of the start-up figure: the least a Win32 program does to show a window
// of the program's size (client 525 x 535, fixed single border) and wait for input.
// With --load-dlls REPORT DLL... it shows nothing: it loads those DLLs at its entry,
// writes the milliseconds each took to REPORT, one a line, and exits (the start-up
// phases of the benchmark: what the program's imports cost a new process).
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "platform/win32/handle.h"

namespace {

// The next blank-separated word of a command line, quotes taken off; null at its end.
const wchar_t* NextWord(wchar_t*& cursor) {
  while (*cursor == L' ') ++cursor;
  if (!*cursor) return nullptr;
  const wchar_t end = *cursor == L'"' ? L'"' : L' ';
  if (end == L'"') ++cursor;
  const wchar_t* word = cursor;
  while (*cursor && *cursor != end) ++cursor;
  if (*cursor) *cursor++ = L'\0';
  return word;
}

bool LoadDllsIfAsked() {
  static wchar_t commandLine[32768];
  std::wcsncpy(commandLine, ::GetCommandLineW(), 32767);
  wchar_t* cursor = commandLine;
  NextWord(cursor);  // the program's own path
  const wchar_t* option = NextWord(cursor);
  if (!option || std::wcscmp(option, L"--load-dlls") != 0) return false;
  const wchar_t* report = NextWord(cursor);
  if (!report) return true;
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  char lines[4096] = "";
  size_t used = 0;
  while (const wchar_t* dll = NextWord(cursor)) {
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    ::LoadLibraryW(dll);  // kept until the process ends, as the program's imports are
    ::QueryPerformanceCounter(&t1);
    const double ms =
        static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    const int n = std::snprintf(lines + used, sizeof lines - used, "%.3f\n", ms);
    if (n > 0 && static_cast<size_t>(n) < sizeof lines - used) used += static_cast<size_t>(n);
  }
  const os::win32::FileHandle file(
      ::CreateFileW(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) ::WriteFile(file.Get(), lines, static_cast<DWORD>(used), &written, nullptr);
  return true;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (LoadDllsIfAsked()) return 0;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"EmptyWindow";
  ::RegisterClassW(&windowClass);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, 525, 535};
  ::AdjustWindowRect(&frame, style, FALSE);
  HWND window = ::CreateWindowExW(0, L"EmptyWindow", L"Empty window", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  instance, nullptr);
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
