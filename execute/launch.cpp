// The Execute button: rewrite the INI port line, start the served program and quit.
// When the INI file cannot be saved, has no port line, or the served program does not
// start, it says so over the window, and the program stays for the user to act.
#include <string>

#include "execute/launch_plan.h"
#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/held_files.h"
#include "platform/msgbox.h"
#include "platform/scope_exit.h"

namespace {

const char kErrorCaption[] = "Ostrel USB Loader Error";
// The blanks after "close" are part of the text as it has always been shown.
const char kSaveFailedText[] =
    "INI file cannot be saved!!!\r\n"
    "\r\n"
    "If you are manually editing the INI file, please close      \r\n"
    "the editing application and try again.\r\n"
    "\r\n"
    "If INI file saving still fails, please reboot your PC\r\n";

// A box of Execute's over its window; the button pressed. The countdown hides the
// window before it calls Execute: it is shown again so that the box appears over a
// window the user can reach, and stays once the box is gone.
int BoxOverWindow(tk::Control& window, os::Platform& platform, const std::string& text,
                  const std::string& caption, unsigned flags) {
  window.Show();
  // Disabled while the box is open and enabled again however the box ends, so that a
  // failing box can never leave the window dead.
  window.SetEnabled(false);
  const os::ScopeExit enabled([&window] { window.SetEnabled(true); });
  return platform.MessageBox(text, caption, flags);
}

}  // namespace

void TfrmOstrelLoader::btnrunClick(tk::Control*) {
  // One wait for every file Execute writes (two backups, the INI file, the converter
  // used last), so that files held one after another cost no more than one does.
  os::HeldFileWait wait(FPlatform);
  // Errors of the backups or the read end the click here and reach the default
  // error report; nothing is started.
  const IniRewrite rewrite = RewriteIniPortLine(wait);
  // The wait cursor goes before any box; a later wait brings it back.
  wait.End();
  const execute::NextStep next = execute::AfterRewrite(rewrite);
  if (next == execute::NextStep::kReportNotSaved) {
    BoxOverWindow(*this, FPlatform, kSaveFailedText, kErrorCaption, os::mb::kOk | os::mb::kIconError);
    // With auto-execute on (the length control hidden) the attempt repeats after a
    // full count.
    if (!UpDown1.Visible()) StartCountdown();
    return;
  }
  // A "No" leaves the window as the box found it: the count is not restarted, so a
  // file that will not change cannot bring the question back after every count.
  if (next == execute::NextStep::kAskFirst &&
      BoxOverWindow(*this, FPlatform,
                    execute::NoPortLineQuestion(edtINI.Text(), edtCOM.Text(), cbbPorts.Text()), App().Title(),
                    os::mb::kYesNo | os::mb::kIconWarning) != os::mb::kIdYes) {
    return;
  }

  const std::string exe = edtExecutable.Text();
  const execute::StartCommand command =
      execute::StartCommandFor(exe, cmbConfig.ItemIndex(), cmbConfig.Text());
  // The served program's start is reported by our own box below, which says what
  // was being started and keeps the window in reach.
  const os::ShellResult started = command.open ? FPlatform.ShellOpen(command.file, os::ShellPrompts::kCaller)
                                               : FPlatform.ShellExecute(command.file, command.parameters);
  if (!started) {
    // The INI file keeps its new port line (the backups hold the old one), and the
    // count is not restarted: the same start would fail the same way.
    BoxOverWindow(*this, FPlatform, os::Quoted("Unable to start", exe) + "\r\n\r\n" + started.reason,
                  kErrorCaption, os::mb::kOk | os::mb::kIconError);
    return;
  }
  // The converter the port line now names is the one to look for next time.
  if (next == execute::NextStep::kStart) RememberConverter(wait);
  App().Terminate();
}

// The Execute action has no work of its own: the button has its own click handler,
// and the action exists only to be listed. Doing nothing is its whole behaviour.
void TfrmOstrelLoader::actExecuteExecute(tk::Control*) {}
