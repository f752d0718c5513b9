// <windows.h> for the services' own files, minus the A/W macros whose names are also
// names of os::Platform methods. Left defined, `MessageBox` in a file that sees them
// would silently declare or call `MessageBoxW` instead of the interface's method.
#pragma once

#include <windows.h>
// After <windows.h>: these need its types.
#include <shellapi.h>
#include <shlobj.h>

#undef CopyFile
#undef DeleteFile
#undef MessageBox
#undef ShellExecute
