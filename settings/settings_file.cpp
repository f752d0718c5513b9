// Loading the settings file into the window at start-up, and saving it from the window
// whenever the user changes a remembered setting.
#include <optional>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/text_lines.h"
#include "settings/settings_parser.h"
#include "settings/utf8_check.h"
#include "settings/whole_number.h"

namespace {

const char kSettingsName[] = "\\config.txt";
const char kSettingsTempName[] = "\\config-new.txt";

// Holds FLoading for as long as loading runs, so that it is cleared however loading
// ends, an invalid TIMEOUT included.
class LoadingFlag {
 public:
  explicit LoadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingFlag() { flag_ = false; }
  LoadingFlag(const LoadingFlag&) = delete;
  LoadingFlag& operator=(const LoadingFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TfrmOstrelLoader::LoadSettings() {
  LoadingFlag loading(FLoading);
  FCfgTimeout = "0";
  FCfgConfiguration = "-1";
  FConfigDir = GetConfigFolder(true);
  // An unknown folder holds no settings; the root of the drive is not ours to read.
  if (FConfigDir.empty()) return;
  const std::string path = FConfigDir + kSettingsName;
  if (!FPlatform.FileExists(path)) return;

  std::string text;
  try {
    text = FPlatform.ReadFile(path);
  } catch (const os::FileError&) {
    return;  // an unreadable file leaves the window as described, without a message
  }
  // Decided for the whole file: older releases wrote the ANSI code page, and a file
  // that is valid UTF-8 throughout was written by this one (or only holds ASCII).
  if (!settings::IsValidUtf8(text)) text = FPlatform.AnsiToUtf8(text);

  for (const std::string& line : text::SplitLines(text)) {
    App().ProcessMessages();
    const std::optional<settings::SettingsLine> parsed = settings::ParseSettingsLine(line);
    if (!parsed) continue;
    switch (parsed->key) {
      case settings::SettingsKey::Version:
        FCfgVersion = parsed->value;
        break;
      case settings::SettingsKey::ComText:
        FCfgComText = parsed->value;
        break;
      case settings::SettingsKey::ExeFile:
        FCfgExeFile = parsed->value;
        break;
      case settings::SettingsKey::IniFile:
        FCfgIniFile = parsed->value;
        break;
      case settings::SettingsKey::Timeout:
        FCfgTimeout = parsed->value;
        break;
      case settings::SettingsKey::Configuration:
        FCfgConfiguration = parsed->value;
        break;
    }
  }

  edtExecutable.SetText(FCfgExeFile);
  edtINI.SetText(FCfgIniFile);
  if (!FCfgComText.empty()) edtCOM.SetText(FCfgComText);

  const std::int32_t timeout = settings::ParseWholeNumber(FCfgTimeout);
  if (timeout < 2) {
    lblAutoExecuteTimeOut.SetCaption("5");
    lblAutoExecuteTimeOut.SetFontColour(tk::colours::kBlack);
    UpDown1.SetPosition(5);
  } else {
    // The caption keeps the text as written ("07"); the count uses its value.
    lblAutoExecuteTimeOut.SetCaption(FCfgTimeout);
    chkAutoExucute.SetChecked(true);
    UpDown1.SetPosition(timeout);
    FCountdown = UpDown1.Position();
    UpDown1.Hide();
    lblAutoExecuteTimeOut.SetFontColour(FCountdown > 3 ? tk::colours::kGreen : tk::colours::kRed);
    lblAutoExecuteTimeOut.SetColour(tk::colours::kBtnFace);
    lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::None);
    tmr1sec.SetEnabled(true);
  }

  std::int32_t configuration = 0;
  if (!settings::TryParseWholeNumber(FCfgConfiguration, configuration)) configuration = 0;
  cmbConfig.SetItemIndex(configuration);  // an index out of range leaves the selection
  App().ProcessMessages();
}

void TfrmOstrelLoader::SaveSettings() {
  if (FLoading) return;
  EnsureConfigDir();
  settings::SettingsSnapshot snapshot;
  snapshot.version = FProgramVersion;
  snapshot.exeFile = edtExecutable.Text();
  snapshot.iniFile = edtINI.Text();
  snapshot.comText = edtCOM.Text();
  snapshot.configuration = cmbConfig.ItemIndex();
  // A disabled check box means the last scan could not arm the countdown; leaving the
  // line out starts the next run with the countdown off.
  if (chkAutoExucute.Enabled()) snapshot.timeout = chkAutoExucute.Checked() ? UpDown1.Position() : 0;
  // Written to the temporary file, flushed and moved over config.txt in one step, so
  // that a full disk or a crash leaves the old settings or the new ones, never a part.
  FPlatform.ReplaceFileAtomically(FConfigDir + kSettingsName, FConfigDir + kSettingsTempName,
                                  settings::BuildSettingsText(snapshot));
}
