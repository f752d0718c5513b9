// The auto-execute countdown's handlers: the one-second tick, the check box that turns it on
// and off, the length arrows, and how the display looks in each state.
#include "execute/countdown_tick.h"

#include <string>

#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::StartCountdown() {
  UpDown1.Hide();
  FCountdown = UpDown1.Position();
  const countdown::Digits digits = countdown::DigitsFor(FCountdown, FAutoExecArmed);
  lblAutoExecuteTimeOut.SetFontColour(digits.colour);
  lblAutoExecuteTimeOut.SetCaption(digits.caption);
  lblAutoExecuteTimeOut.SetColour(tk::colours::kBtnFace);
  lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::None);
  tmr1sec.SetEnabled(true);
}

void TfrmOstrelLoader::StopCountdown() {
  tmr1sec.SetEnabled(false);
  lblAutoExecuteTimeOut.SetCaption(std::to_string(UpDown1.Position()));
  lblAutoExecuteTimeOut.SetFontColour(tk::colours::kBlack);
  lblAutoExecuteTimeOut.SetColour(tk::colours::kWhite);
  lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::Lowered);
}

void TfrmOstrelLoader::tmr1secTimer(tk::Control*) {
  const countdown::Tick tick =
      countdown::DecideTick(FCountdown, UpDown1.Position(), FPortCount, FAutoExecArmed);
  FCountdown = tick.remaining;
  lblAutoExecuteTimeOut.SetFontColour(tick.colour);
  if (tick.caption) lblAutoExecuteTimeOut.SetCaption(*tick.caption);
  if (tick.step == countdown::Step::kCount) App().ProcessMessages();
  if (tick.step != countdown::Step::kFire) return;

  // The scan timer runs only every 2.5 s, so look once more for the single port, or
  // for the converter used last still alone among several and still selected, before
  // starting anything.
  Hide();
  tmr1sec.SetEnabled(false);
  const std::string armedPort = FArmedForConverter ? cbbPorts.Text() : std::string();
  try {
    ScanPorts(false);
    if (countdown::StartsAtEnd(FPortCount, FArmedForConverter, armedPort, cbbPorts.Text())) {
      btnrunClick(this);
    } else {
      // The converter went away or another port came: nothing to start. Auto-execute
      // stays on from the full length, so the count waits (no port) or holds (several)
      // until the scan arms it again, as it would have before the firing.
      StartCountdown();
    }
  } catch (...) {
    // The window must not stay hidden behind the error report; the error itself goes
    // on to it, and the count stays stopped, as after any failed Execute.
    Show();
    throw;
  }
  // Nothing was started: bring the window back so that the user can act. (A failed
  // save has shown it already, under its box.) A successful start has ended the
  // program, and the window stays hidden on its way out.
  if (!App().Terminated()) Show();
}

void TfrmOstrelLoader::chkAutoExucuteClick(tk::Control*) {
  // Settings loading checks the box from code; that is not the user turning it on.
  if (FLoading) return;

  if (cbbPorts.CanFocus()) {
    try {
      cbbPorts.SetFocus();
    } catch (...) {  // NOLINT(bugprone-empty-catch)
      // Where the focus ends up is a nicety; it must not stop the switch itself.
    }
  }

  if (chkAutoExucute.Checked()) {
    btnrun.SetEnabled(false);
    StartCountdown();
  } else {
    UpDown1.Show();
    // The scan decides again whether Execute may be pressed.
    ScanPorts(false);
    StopCountdown();
  }
  SaveSettings();
}

void TfrmOstrelLoader::UpDown1Click(tk::Control*, tk::UpDownButton) {
  // Only reachable with auto-execute off (the arrows are hidden while it is on), so
  // the running count is not touched.
  lblAutoExecuteTimeOut.SetCaption(std::to_string(UpDown1.Position()));
  SaveSettings();
}
