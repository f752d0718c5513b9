// The shell shortcuts: the mail link, Device Manager (also at one converter's own
// properties) and the configuration folder.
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

// The three shortcuts leave a failure to Windows, which knows best what to offer (a
// mail program to set up, a program to choose) and says it in the user's language.
void TfrmOstrelLoader::actMailExecute(tk::Control*) {
  FPlatform.ShellOpen(MailLink(), os::ShellPrompts::kSystem);
}

void TfrmOstrelLoader::btnDeviceManagerClick(tk::Control*) {
  // Back from Device Manager the user's next step is the port list, where the
  // port of a freshly installed driver will appear.
  cbbPorts.SetFocus();
  FPlatform.ShellOpen("devmgmt.msc", os::ShellPrompts::kSystem);
}

// The strip's link opens that converter's own properties, where "Update driver" is.
// Where Windows has no way to open them (or under Wine), Device Manager opens as from
// its button, and the device's instance id waits on the clipboard; the strip says so.
void TfrmOstrelLoader::lnkDeviceManagerClick(tk::Control*) {
  // The links follow the converters, one for each named (a negative index is none).
  const auto link = static_cast<size_t>(lnkDeviceManager.OpenedLink());
  if (link >= FConverterProblems.size()) return;
  const std::string instanceId = FConverterProblems[link].instanceId;
  if (FPlatform.OpenDeviceProperties(instanceId)) return;
  FPlatform.ShellOpen("devmgmt.msc", os::ShellPrompts::kSystem);
  FCopiedDeviceId = FPlatform.CopyToClipboard(instanceId) ? instanceId : std::string();
  ShowConverterProblems();
}

void TfrmOstrelLoader::actOpenConfigDirExecute(tk::Control*) {
  // Opened as found: looking at the folder must not create it; for a missing folder
  // Windows says so itself, and an empty path opens nothing.
  FPlatform.ShellOpen(FConfigDir, os::ShellPrompts::kSystem);
}
