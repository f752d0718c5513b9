// RewriteIniPortLine: backs up the served program's INI file twice, then points its
// port declaration lines at the selected port, replacing the file in one step.
#include <string>

#include "execute/ini_lines.h"
#include "mainwindow/uOstrelUSBLoader.h"

TfrmOstrelLoader::IniRewrite TfrmOstrelLoader::RewriteIniPortLine() {
  const std::string iniPath = edtINI.Text();

  // Both backups are taken on every call, even when nothing will change, so that
  // they always hold the file as the latest attempt found it. Their errors, the
  // folder's and the read's go to the caller: without a backup nothing is touched.
  FPlatform.CopyFile(iniPath, iniPath + ".bck", true);
  EnsureConfigDir();
  FPlatform.CopyFile(iniPath, FConfigDir + "\\" + ini::FileNamePart(iniPath) + ".bck", true);

  ini::PortLines found = ini::PortLines::kNone;
  const std::string text =
      ini::RewritePortText(FPlatform.ReadFile(iniPath), edtCOM.Text(), cbbPorts.Text(), found);
  FIniModified = found == ini::PortLines::kReplaced;
  // An unchanged file keeps its line breaks and its time: it is not written at all.
  // Without a port line there is nothing to write the port into, and the caller asks
  // the user before anything is started on a port the served program does not know.
  if (found == ini::PortLines::kNone) return IniRewrite::kNoPortLine;
  if (!FIniModified) return IniRewrite::kUnchanged;

  // The new text goes to a file beside the INI file and replaces it in one step, so a
  // full disk or a locked file can never leave the served program a cut-off INI.
  try {
    FPlatform.ReplaceFileAtomically(iniPath, iniPath + ".new", text);
  } catch (const os::FileError&) {
    return IniRewrite::kNotSaved;  // the caller tells the user; the INI file is as it was
  }
  return IniRewrite::kWritten;
}
