// Holds files open for reading as another program would (an editor, a virus scanner,
// an indexer), with the sharing it is told, for as long as it is told. Arguments: a
// marker file it creates once every file is held; the sharing, "none", "r", "rw" or
// "rwd" (read, write, delete); how many milliseconds to hold them, 0 for until it is
// ended; then the files. With only a file and a marker: read sharing, until ended.
#include <string>
#include <vector>

#include "platform/win32/handle.h"  // <windows.h> and <shellapi.h> come with it

namespace {

bool SharingOf(const std::wstring& name, DWORD& sharing) {
  if (name == L"none") {
    sharing = 0;
  } else if (name == L"r") {
    sharing = FILE_SHARE_READ;
  } else if (name == L"rw") {
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (name == L"rwd") {
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 2;
  std::wstring marker;
  DWORD sharing = FILE_SHARE_READ;
  DWORD holdMs = INFINITE;
  std::vector<std::wstring> files;
  if (argc == 3) {
    files.emplace_back(argv[1]);
    marker = argv[2];
  } else {
    marker = argv[1];
    if (argc < 5 || !SharingOf(argv[2], sharing)) return 2;
    const unsigned long ms = std::wcstoul(argv[3], nullptr, 10);
    holdMs = ms == 0 ? INFINITE : static_cast<DWORD>(ms);
    for (int i = 4; i < argc; ++i) files.emplace_back(argv[i]);
  }
  LocalFree(static_cast<HLOCAL>(argv));

  std::vector<os::win32::FileHandle> held;
  for (const std::wstring& file : files) {
    held.emplace_back(CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.back()) return 3;
  }
  {
    const os::win32::FileHandle made(CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made) return 4;
  }
  // The files stay held this long, or until the test ends this process. Waiting on
  // the message queue makes the process idle for a starter that waits for that
  // (WaitForInputIdle), which a plain Sleep never does.
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD passed = GetTickCount() - start;
    if (holdMs != INFINITE && passed >= holdMs) return 0;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, holdMs == INFINITE ? INFINITE : holdMs - passed,
                              QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}
