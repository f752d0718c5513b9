// RewriteIniPortLine: backs up the served program's INI file twice, then points its
// port declaration lines at the selected port, replacing the file in one step where
// the folder and the file allow it and writing it in place where they do not; a file
// that another program holds for a moment is waited for, all files within the one
// wait of the action.
#include <string>
#include <utility>

#include "execute/ini_lines.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/file_names.h"
#include "platform/held_files.h"

namespace {

// Puts the new text in place; false when it could not, with the INI file as it was.
// The one-step replace (a new file beside it, flushed, renamed over it) is used
// wherever it can be: at every moment the INI file is the old one or the new one.
// It needs rights that a plain write does not (creating a file in the folder,
// replacing the INI file) and no other program holding the file without delete
// sharing; without them the text is written into the file itself and read back. A
// write that failed part-way is undone from the backup beside the file, which holds
// the old bytes exactly. While another program holds the file so that neither way
// works, both are tried again by the held files' schedule.
bool SaveIni(os::HeldFileWait& wait, const std::string& iniPath, const std::string& backupPath,
             const std::string& text) {
  os::Platform& platform = wait.Services();
  bool wroteInPlace = false;
  try {
    os::RetryWhileHeld(wait, [&] {
      if (platform.ReplaceFileInOneStep(iniPath, text)) return;
      wroteInPlace = true;
      platform.OverwriteFileInPlace(iniPath, text);
    });
    return true;
  } catch (const os::FileError&) {
    // Without a write in place the INI file is untouched: the new file of the
    // one-step replace could not be written (a full disk) and went again.
    if (!wroteInPlace) return false;
    try {
      platform.OverwriteFileInPlace(iniPath, platform.ReadFile(backupPath));
    } catch (const os::FileError&) {  // NOLINT(bugprone-empty-catch)
      // Nothing more can be done here; the caller tells the user, and the backups
      // hold the old file.
    }
    return false;
  }
}

}  // namespace

TfrmOstrelLoader::IniRewrite TfrmOstrelLoader::RewriteIniPortLine(os::HeldFileWait& wait) {
  const std::string iniPath = edtINI.Text();
  const std::string iniBackup = iniPath + ".bck";

  // Both backups are taken on every call, even when nothing will change, so that
  // they always hold the file as the latest attempt found it. The file is read once:
  // the backups are written from the same bytes and given its time, so each is an
  // exact copy, and the rewrite works on the very bytes they hold. Their errors, the
  // folder's and the read's go to the caller: without a backup nothing is touched.
  std::int64_t modified = 0;
  std::string original = FPlatform.ReadFileDated(iniPath, modified);
  os::RetryWhileHeld(wait, [&] { FPlatform.WriteFileDated(iniBackup, original, modified); });
  EnsureConfigDir();
  const std::string folderBackup = os::ConfigFile(FConfigDir, os::FileNamePart(iniPath) + ".bck");
  os::RetryWhileHeld(wait, [&] { FPlatform.WriteFileDated(folderBackup, original, modified); });

  ini::PortLines found = ini::PortLines::kNone;
  // The backups are written: the bytes are handed over, and a large file is rewritten
  // where it lies in memory instead of being copied.
  const std::string text = ini::RewritePortText(std::move(original), edtCOM.Text(), cbbPorts.Text(), found);
  // An unchanged file keeps its line breaks and its time: it is not written at all.
  // Without a port line there is nothing to write the port into, and the caller asks
  // the user before anything is started on a port the served program does not know.
  if (found == ini::PortLines::kNone) return IniRewrite::kNoPortLine;
  if (found == ini::PortLines::kAlreadySet) return IniRewrite::kUnchanged;

  return SaveIni(wait, iniPath, iniBackup, text) ? IniRewrite::kWritten : IniRewrite::kNotSaved;
}
