// Holds a file open as an editor would, reading it and denying others write and delete
// access, until it is ended. Arguments: the file, then a marker file it creates once
// the file is held.
#include "platform/win32/handle.h"  // <windows.h> and <shellapi.h> come with it

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 3) return 2;
  const os::win32::FileHandle held(CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return 3;
  {
    const os::win32::FileHandle marker(
        CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!marker) return 4;
  }
  LocalFree(static_cast<HLOCAL>(argv));
  // The file stays held until the test ends this process.
  Sleep(INFINITE);
  return 0;
}
