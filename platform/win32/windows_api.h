// <windows.h> for every file of ours that needs it, minus the A/W macros whose names
// are also names of os::Platform methods. Left defined, `MessageBox` in a file that
// sees them would silently declare or call `MessageBoxW` instead of the interface's
// method. Every file includes <windows.h> through this one, so the macros are gone
// whichever header comes first; the header check (cmake/header_check.cmake) fails for
// a header after which one of them is still defined. No header that defines one of the
// macros may be included after this one: <shellapi.h> is included here for that.
#pragma once

#include <windows.h>
// After <windows.h>: it needs its types.
#include <shellapi.h>

#undef MessageBox
#undef ShellExecute
