// The configuration folder: where it is, moving it from its older name at start-up,
// and creating it when a file is about to be written there.
#include "mainwindow/uOstrelUSBLoader.h"

namespace {

const char kCurrentFolderName[] = "\\Ostrel USB Loader";
const char kOldFolderName[] = "\\OstrelLoader";

// The box after a failed rename. The trailing blanks of the fourth line are part of the
// text as users have always seen it.
const char kMigrationFailedText[] =
    "Old configuration detected but cannot be converted!!!\r\n"
    "\r\n"
    "The old configuration is probably used by another application\r\n"
    "Please close that application and press \"OK\" to try again. Press \"Cancel\" to abort      \r\n"
    "\r\n"
    "If nothing seems to work, please press \"Cancel\" and reboot your computer";

}  // namespace

std::string TfrmOstrelLoader::GetConfigFolder(bool current) {
  // An empty base would put the folder at the root of the current drive, so an empty
  // answer counts as no answer. The environment's value is the profile Windows set up
  // for this user, the best remaining guess when the shell cannot tell.
  std::string base;
  if (!FPlatform.LocalAppDataFolder(base) || base.empty()) {
    if (!FPlatform.GetEnv("LOCALAPPDATA", base) || base.empty()) return std::string();
  }
  return base + (current ? kCurrentFolderName : kOldFolderName);
}

bool TfrmOstrelLoader::MigrateConfigFolder() {
  const std::string oldFolder = GetConfigFolder(false);
  FConfigDir = GetConfigFolder(true);
  // FolderExists is false for a file of the old name, so such a file is left alone.
  while (!oldFolder.empty() && FPlatform.FolderExists(oldFolder)) {
    if (FPlatform.RenameFolder(oldFolder, FConfigDir)) continue;
    const int answer =
        FPlatform.MessageBox(kMigrationFailedText, App().Title(), os::mb::kOkCancel | os::mb::kIconWarning);
    if (answer == os::mb::kIdCancel) return false;
  }
  return true;
}

void TfrmOstrelLoader::EnsureConfigDir() {
  // Without a known folder every file name would point at the root of the current
  // drive; refusing is better than scattering files there.
  if (FConfigDir.empty()) {
    throw os::FileError(
        "The configuration folder is unknown: neither Windows nor LOCALAPPDATA names a local "
        "application-data folder");
  }
  if (!FPlatform.FolderExists(FConfigDir)) FPlatform.CreateFolder(FConfigDir);
}
