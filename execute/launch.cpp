// The Execute button: rewrite the INI port line, start the served program and quit;
// when the INI file cannot be saved, say so and let the countdown try again.
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "platform/msgbox.h"

namespace {

const char kSaveFailedCaption[] = "Ostrel USB Loader Error";
// The blanks after "close" are part of the text as it has always been shown.
const char kSaveFailedText[] =
    "INI file cannot be saved!!!\r\n"
    "\r\n"
    "If you are manually editing the INI file, please close      \r\n"
    "the editing application and try again.\r\n"
    "\r\n"
    "If INI file saving still fails, please reboot your PC\r\n";

// Keeps the window disabled while the box is open and enables it again however the
// box ends, so that a failing box can never leave the window dead.
class DisabledWhile {
 public:
  explicit DisabledWhile(tk::Control& window) : window_(window) { window_.SetEnabled(false); }
  ~DisabledWhile() { window_.SetEnabled(true); }
  DisabledWhile(const DisabledWhile&) = delete;
  DisabledWhile& operator=(const DisabledWhile&) = delete;

 private:
  tk::Control& window_;
};

}  // namespace

void TfrmOstrelLoader::btnrunClick(tk::Control*) {
  // Errors of the backups or the read end the click here and reach the default
  // error report; nothing is started.
  if (RewriteIniPortLine()) {
    const std::string exe = edtExecutable.Text();
    bool started = false;
    if (cmbConfig.ItemIndex() == 0) {
      // "None": the served program asks for its configuration itself.
      started = FPlatform.ShellOpen(exe);
    } else {
      // Quoted, so that a path or a configuration name with blanks arrives whole;
      // with nothing selected the served program gets an empty quoted argument.
      started = FPlatform.ShellExecute("\"" + exe + "\"", "\"" + cmbConfig.Text() + "\"");
    }
    // The converter it was started for is the one to look for next time.
    if (started) RememberConverter();
    // Whether the start worked is not ours to judge: our job ends here either way.
    App().Terminate();
    return;
  }

  // The countdown hides the window before it calls us; show it again so the box
  // appears over a window the user can reach.
  Show();
  {
    DisabledWhile disabled(*this);
    FPlatform.MessageBox(kSaveFailedText, kSaveFailedCaption, os::mb::kOk | os::mb::kIconError);
  }
  // With auto-execute on (the length control hidden) the attempt repeats after a
  // full count; the next tick gives the digits their colour.
  if (!UpDown1.Visible()) {
    FCountdown = UpDown1.Position();
    lblAutoExecuteTimeOut.SetCaption(std::to_string(FCountdown));
    tmr1sec.SetEnabled(true);
  }
}

// The Execute action has no work of its own: the button has its own click handler,
// and the action exists only to be listed. Doing nothing is its whole behaviour.
void TfrmOstrelLoader::actExecuteExecute(tk::Control*) {}
