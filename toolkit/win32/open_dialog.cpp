// The open-file dialog: GetOpenFileNameW with the program's title, filter, options
// and starting file name.
#include "toolkit/win32/open_dialog.h"

#include <windows.h>
// After <windows.h>: these need its types.
#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/win32/wide.h"
#include "toolkit/win32/win32_application.h"

namespace tk {
namespace win32 {

namespace {
// Long enough for any path Windows accepts with the \\?\ prefix.
constexpr size_t kFileBufferChars = 32768;

bool RunDialog(HWND owner, const OpenDialog& dialog, const std::wstring& filter, const std::wstring& title,
               std::vector<wchar_t>& file) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The program's one choice; everything else is the dialog's default.
  ofn.Flags = (dialog.Options & OpenDialog::kFileMustExist) ? OFN_FILEMUSTEXIST : 0;
  return ::GetOpenFileNameW(&ofn) != FALSE;
}

void StartWith(std::vector<wchar_t>& file, const std::wstring& name) {
  std::fill(file.begin(), file.end(), L'\0');
  std::copy_n(name.begin(), std::min(name.size(), file.size() - 1), file.begin());
}
}  // namespace

std::wstring FilterList(const std::string& filter) {
  if (filter.empty()) return std::wstring();
  std::wstring list = os::win32::Widen(filter);
  for (wchar_t& c : list) {
    if (c == L'|') c = L'\0';
  }
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

bool Win32Application::ExecuteOpenDialog(Form& owner, OpenDialog& dialog) {
  const std::wstring filter = FilterList(dialog.Filter);
  const std::wstring title = os::win32::Widen(dialog.Title);
  std::vector<wchar_t> file(kFileBufferChars, L'\0');
  StartWith(file, os::win32::Widen(dialog.FileName));
  HWND window = WindowOf(owner);
  bool chosen = RunDialog(window, dialog, filter, title, file);
  if (!chosen && ::CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // A stored path with characters a file name cannot have keeps the dialog from
    // opening at all; the user still gets to choose, from an empty name.
    StartWith(file, std::wstring());
    chosen = RunDialog(window, dialog, filter, title, file);
  }
  if (!chosen) return false;
  dialog.FileName = os::win32::Narrow(file.data(), wcslen(file.data()));
  return true;
}

}  // namespace win32
}  // namespace tk
