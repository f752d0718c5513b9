// The auto-execute countdown: the one-second tick, the check box that turns it on
// and off, the length arrows, and how the display looks in each state.
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"

namespace {

// The last three seconds are red, to warn that the served program is about to start.
tk::Colour DigitColour(int seconds) { return seconds > 3 ? tk::colours::kGreen : tk::colours::kRed; }

}  // namespace

void TfrmOstrelLoader::ShowCountdown(int value) {
  lblAutoExecuteTimeOut.SetFontColour(DigitColour(value));
  lblAutoExecuteTimeOut.SetCaption(std::to_string(value));
}

void TfrmOstrelLoader::tmr1secTimer(tk::Control*) {
  if (FPortCount == 0) {
    // No converter plugged in: wait at the full length.
    FCountdown = UpDown1.Position();
    ShowCountdown(FCountdown);
    return;
  }
  // Several ports or a missing file: hold the count where it is, to go on from there
  // once the scan arms it again.
  if (!FAutoExecArmed) return;

  --FCountdown;
  if (FCountdown >= 0) {
    ShowCountdown(FCountdown);
    App().ProcessMessages();
    return;
  }

  // The count has passed 0. The scan timer runs only every 2.5 s, so look once more
  // for the single port, or for the converter used last still alone among several and
  // still selected, before starting anything.
  Hide();
  tmr1sec.SetEnabled(false);
  const std::string converterPort = FArmedForConverter ? cbbPorts.Text() : std::string();
  try {
    actEnumerate.Execute();
    const bool converterStill =
        FArmedForConverter && !converterPort.empty() && cbbPorts.Text() == converterPort;
    if (FPortCount == 1 || converterStill) {
      btnrunClick(this);
    } else {
      // The converter went away or another port came: nothing to start. Auto-execute
      // stays on from the full length, so the count waits (no port) or holds (several)
      // until the scan arms it again, as it would have before the firing.
      FCountdown = UpDown1.Position();
      ShowCountdown(FCountdown);
      tmr1sec.SetEnabled(true);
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
    } catch (...) {
      // Where the focus ends up is a nicety; it must not stop the switch itself.
    }
  }

  if (chkAutoExucute.Checked()) {
    btnrun.SetEnabled(false);
    UpDown1.Hide();
    FCountdown = UpDown1.Position();
    // The caption already shows the length; only the look changes.
    lblAutoExecuteTimeOut.SetFontColour(DigitColour(FCountdown));
    lblAutoExecuteTimeOut.SetColour(tk::colours::kBtnFace);
    lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::None);
    tmr1sec.SetEnabled(true);
  } else {
    UpDown1.Show();
    // The scan decides again whether Execute may be pressed.
    actEnumerate.Execute();
    tmr1sec.SetEnabled(false);
    lblAutoExecuteTimeOut.SetCaption(std::to_string(UpDown1.Position()));
    lblAutoExecuteTimeOut.SetFontColour(tk::colours::kBlack);
    lblAutoExecuteTimeOut.SetColour(tk::colours::kWhite);
    lblAutoExecuteTimeOut.SetBevelOuter(tk::Bevel::Lowered);
  }
  SaveSettings();
}

void TfrmOstrelLoader::UpDown1Click(tk::Control*, tk::UpDownButton) {
  // Only reachable with auto-execute off (the arrows are hidden while it is on), so
  // the running count is not touched.
  lblAutoExecuteTimeOut.SetCaption(std::to_string(UpDown1.Position()));
  SaveSettings();
}
