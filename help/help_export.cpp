// The help export: F1 and the help panel write the built-in page and its header
// picture into the configuration folder when they may be out of date, then open
// the page with the browser.
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/file_names.h"
#include "platform/held_files.h"
#include "platform/text_lines.h"

void TfrmOstrelLoader::actHelpExecute(tk::Control*) {
  EnsureConfigDir();
  const std::string page = os::ConfigFile(FConfigDir, "index.html");
  // A settings file from another release (or none) means the exported page may
  // describe another release; a hand-edited page of this release is left alone.
  if (!FPlatform.FileExists(page) || FCfgVersion != FProgramVersion) {
    // The memo holds the page without line ends; the file gets CR LF after every line.
    const std::string pageBytes = text::JoinLines(memoHelp.Lines);
    // One wait for both files; it is over before the shell opens the page.
    os::HeldFileWait wait(FPlatform);
    os::RetryWhileHeld(wait, [&] { FPlatform.WriteFile(page, pageBytes); });
    // The picture goes out exactly as stored: decoding and compressing it again
    // would only lose quality.
    const std::string picture = os::ConfigFile(FConfigDir, "h.jpg");
    os::RetryWhileHeld(wait, [&] { FPlatform.WriteFile(picture, img1.PictureData); });
  }
  // Without a browser Windows asks which program to use; the page is there either way.
  FPlatform.ShellOpen(page, os::ShellPrompts::kSystem);
}
