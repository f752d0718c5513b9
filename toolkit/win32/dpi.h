// What Windows says about DPI: the system's, a window's, and a frame's size at a DPI.
// The per-monitor calls are looked up at run time, so the program still starts on
// Windows 7, where the screen's DPI is the only one.
#pragma once

#include "platform/win32/windows_api.h"

namespace tk {
namespace win32 {

// The DPI of the primary monitor, for sizing a window before it exists.
int SystemDpi();
// The DPI of the monitor the window is on.
int WindowDpi(HWND hwnd);
// Grows a client rectangle to the window rectangle of this style at `dpi`.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

}  // namespace win32
}  // namespace tk
