// The open-file dialog: GetOpenFileNameW with the program's title, filter, options
// and starting file name, from comdlg32 loaded on the first browse.
#include "toolkit/win32/open_dialog.h"

#include "platform/win32/windows_api.h"
// After <windows.h>: it needs its types.
#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "platform/win32/wide.h"
#include "toolkit/win32/win32_application.h"

namespace tk {
namespace win32 {

namespace {
// Long enough for any path Windows accepts with the \\?\ prefix.
constexpr size_t kFileBufferChars = 32768;
}  // namespace

os::win32::WideString FilterList(const std::string& filter) {
  if (filter.empty()) return os::win32::WideString();
  os::win32::WideString list = os::win32::Widen(filter);
  for (wchar_t& c : list) {
    if (c == L'|') c = L'\0';
  }
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

bool Win32Application::ExecuteOpenDialog(Form& owner, OpenDialog& dialog) {
  const os::win32::WideString filter = FilterList(dialog.Filter);
  const os::win32::WideString title = os::win32::Widen(dialog.Title);
  // The starting file name in, the chosen one out; a longer start is cut.
  const os::win32::WideString start = os::win32::Widen(dialog.FileName);
  std::vector<wchar_t> file(kFileBufferChars, L'\0');
  std::copy_n(start.begin(), std::min(start.size(), file.size() - 1), file.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = WindowOf(owner);
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The program's one choice; everything else is the dialog's default.
  ofn.Flags = (dialog.Options & OpenDialog::kFileMustExist) ? OFN_FILEMUSTEXIST : 0;
  using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
  const auto getOpenFileName = commonDialogs_.Function<GetOpenFileNameFn>("GetOpenFileNameW");
  if (!getOpenFileName) throw std::runtime_error("The file dialog is not available on this system.");
  if (!getOpenFileName(&ofn)) return false;
  dialog.FileName = os::win32::Narrow(file.data(), wcslen(file.data()));
  return true;
}

}  // namespace win32
}  // namespace tk
