// The two browse buttons: choose the served program's executable or INI file with
// the standard open-file dialog and remember the choice at once.
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"

namespace {

// Shows the dialog titled with the button's hint and starting at the edit's path;
// true when the user confirmed a file, which the edit then holds.
bool BrowseInto(tk::Form& owner, const tk::BitBtn& button, tk::Edit& edit, const char* filter) {
  tk::OpenDialog dialog;
  dialog.Title = button.Hint();
  dialog.Filter = filter;
  // Only an existing file makes sense here: the port scan tests these paths.
  dialog.Options = tk::OpenDialog::kFileMustExist;
  dialog.FileName = edit.Text();
  if (!owner.App().ExecuteOpenDialog(owner, dialog)) return false;
  edit.SetText(dialog.FileName);
  return true;
}

}  // namespace

void TfrmOstrelLoader::btnExecutableClick(tk::Control*) {
  if (BrowseInto(*this, btnExecutable, edtExecutable, "Executable files|*.exe")) SaveSettings();
  edtExecutable.SetFocus();
}

void TfrmOstrelLoader::btnIniFileClick(tk::Control*) {
  if (BrowseInto(*this, btnIniFile, edtINI, "Configuration files|*.ini")) SaveSettings();
  edtINI.SetFocus();
}
