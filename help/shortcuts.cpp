// The shell shortcuts: the mail link, Device Manager and the configuration folder.
#include <string>

#include "mainwindow/credit.h"
#include "mainwindow/uOstrelUSBLoader.h"

namespace {

// "Display name <address>" with the subject as written, spaces included: the
// shell hands the link to the mail program unchanged.
std::string MailLink() {
  return std::string("mailto:") + credit::kAuthorName + " <" + credit::kAuthorMail + ">" +
         "?subject=Comments on Ostrel Loader v 0.6";
}

}  // namespace

void TfrmOstrelLoader::actMailExecute(tk::Control*) { FPlatform.ShellOpen(MailLink()); }

void TfrmOstrelLoader::btnDeviceManagerClick(tk::Control*) {
  // Back from Device Manager the user's next step is the port list, where the
  // port of a freshly installed driver will appear.
  cbbPorts.SetFocus();
  FPlatform.ShellOpen("devmgmt.msc");
}

void TfrmOstrelLoader::actOpenConfigDirExecute(tk::Control*) {
  // Opened as found: looking at the folder must not create it, and for a missing
  // folder or an empty path the shell simply shows nothing.
  FPlatform.ShellOpen(FConfigDir);
}
