// Loading the settings file into the window at start-up, and saving it from the window
// whenever the user changes a remembered setting.
#include <optional>
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/file_names.h"
#include "platform/held_files.h"
#include "platform/msgbox.h"
#include "platform/scope_exit.h"
#include "platform/utf8_check.h"
#include "settings/settings_parser.h"

namespace {

const char kSettingsName[] = "config.txt";
const char kSettingsTempName[] = "config-new.txt";

// What the user reads when another program keeps the settings file past the wait:
// which file, that nothing was lost, and what to do.
std::string HeldSettingsText(const std::string& path) {
  return "The setting could not be saved: another program is using the file\r\n\"" + path +
         "\"\r\n(a virus scanner, a search indexer, a sync client or an editor).\r\n\r\n"
         "The settings saved before are kept. Wait a moment and change the setting again; "
         "if this keeps happening, close the program that has the file open.";
}

}  // namespace

void TfrmOstrelLoader::LoadSettings() {
  // FLoading holds for as long as loading runs, however it ends (an invalid TIMEOUT too).
  FLoading = true;
  const os::ScopeExit loaded([this] { FLoading = false; });
  const std::string path = os::ConfigFile(FConfigDir, kSettingsName);
  // An unknown folder holds no settings; the root of the drive is not ours to read.
  if (path.empty() || !FPlatform.FileExists(path)) return;

  std::string text;
  try {
    text = FPlatform.ReadFile(path);
  } catch (const os::FileError&) {
    return;  // an unreadable file leaves the window as described, without a message
  }
  // Decided for the whole file: older releases wrote the ANSI code page, and a file
  // that is valid UTF-8 throughout was written by this one (or only holds ASCII).
  if (!text::IsValidUtf8(text)) text = FPlatform.AnsiToUtf8(text);
  const settings::Settings read = settings::ReadSettings(text, [this] { App().ProcessMessages(); });

  FCfgVersion = read.version.value_or("");
  edtExecutable.SetText(read.exeFile.value_or(""));
  edtINI.SetText(read.iniFile.value_or(""));
  if (const std::optional<std::string> comText = settings::ComTextOnLoad(read.comText))
    edtCOM.SetText(*comText);
  // Converted after the edits are set: an invalid TIMEOUT goes to the error box with
  // the paths already in place.
  const settings::LoadedTimeout timeout = settings::TimeoutOnLoad(read.timeout);
  UpDown1.SetPosition(timeout.position);
  if (timeout.armed) {
    chkAutoExucute.SetChecked(true);
    StartCountdown();
    lblAutoExecuteTimeOut.SetCaption(timeout.caption);  // over the count's own digits
  } else {
    StopCountdown();
  }
  cmbConfig.SetItemIndex(settings::ConfigurationOnLoad(read.configuration));  // out of range: no change
  App().ProcessMessages();
}

void TfrmOstrelLoader::SaveSettings() {
  if (FLoading) return;
  EnsureConfigDir();
  settings::Settings saved;
  saved.version = FProgramVersion;
  saved.exeFile = edtExecutable.Text();
  saved.iniFile = edtINI.Text();
  saved.comText = edtCOM.Text();
  saved.configuration = std::to_string(cmbConfig.ItemIndex());
  saved.timeout = settings::TimeoutToSave(chkAutoExucute.Checked(), UpDown1.Position());
  // Written to the temporary file, flushed and moved over config.txt in one step, so
  // that a full disk or a crash leaves the old settings or the new ones, never a part.
  // A file held for a moment is waited for; one held past the wait is no fault of
  // ours or the disk's and gets a box that says so, every other failure the error box.
  const std::string path = os::ConfigFile(FConfigDir, kSettingsName);
  const std::string temp = os::ConfigFile(FConfigDir, kSettingsTempName);
  const std::string text = settings::BuildSettingsText(saved);
  os::HeldFileWait wait(FPlatform);
  try {
    os::RetryWhileHeld(wait, [&] { FPlatform.ReplaceFileAtomically(path, temp, text); });
  } catch (const os::FileError& e) {
    // Only a last refusal that was a hold is another program's doing; any other (no
    // rights, a full disk, a file the create may not replace) is the error box's.
    if (!e.Held()) throw;
    wait.End();
    FPlatform.MessageBox(HeldSettingsText(path), App().Title(), os::mb::kOk | os::mb::kIconWarning);
  }
}
