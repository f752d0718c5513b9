// The port scan: rebuilds the port box from the registry, tests the two configured
// files, and sets the count, the blinking warning line, the many-ports hint, Execute,
// the auto-execute check box and the flags the countdown reads.
#include <exception>
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/comma_text.h"
#include "ports/serial_list.h"

namespace {

const char kNoPortsWarning[] = "No serial ports detected!!!";
const char kNoExecutableWarning[] = "Ostrel executable not found!!!";
const char kNoIniWarning[] = "Ostrel config (INI) file not found!!!";
const char kNoPortsItem[] = "==  No ports ==";

// Shows a warning on the blinking line. A line already blinking only takes the new
// caption: re-showing it or re-enabling the timer would restart the rhythm on every
// automatic scan.
void RaiseWarning(tk::Label& line, tk::Timer& blink, const char* caption) {
  line.SetCaption(caption);
  if (!blink.Enabled()) {
    line.Show();
    blink.SetEnabled(true);
  }
}

}  // namespace

void TfrmOstrelLoader::FillPortList() {
  cbbPorts.Clear();
  cbbPorts.SetItems(ports::SplitCommaText(ports::ListSerialPorts(FPlatform)));
}

void TfrmOstrelLoader::actEnumerateExecute(tk::Control*) {
  FFilesFound = true;
  try {
    FillPortList();
  } catch (const std::exception& error) {
    // The box is empty now, so nothing may start the served program: Execute is
    // disabled, and the count goes to 0 so that the countdown waits instead of firing
    // Execute on a port it no longer has. The hint would then read "0 ports detected".
    btnrun.SetEnabled(false);
    FAutoExecArmed = false;
    FPortCount = 0;
    lblCount.SetCaption("0");
    lblManyPorts.Hide();
    // The automatic scan repeats every 2.5 s: a fault that persists is shown once. An
    // error raised while an error box is open is not shown by the dispatch point, so
    // it is not counted as reported and comes up again at the next scan.
    const std::string message = error.what();
    if (message == FReportedListError) return;
    if (!App().ErrorBoxOpen()) FReportedListError = message;
    throw;
  }
  FReportedListError.clear();

  const int portCount = static_cast<int>(cbbPorts.Items().size());
  if (portCount == 0) {
    RaiseWarning(lblNoSerial, tmrNoSerial, kNoPortsWarning);
    lblManyPorts.Hide();
    lblCount.SetCaption("0");
    FPortCount = 0;
    cbbPorts.AddItem(kNoPortsItem);
    cbbPorts.SetItemIndex(0);
    btnrun.SetEnabled(false);
    FAutoExecArmed = false;
  } else {
    cbbPorts.SetItemIndex(0);
    FPortCount = portCount;
    // Auto-execute only makes sense with one port: with several the user must choose.
    chkAutoExucute.SetEnabled(portCount == 1);
    lblCount.SetCaption(std::to_string(portCount));
    btnrun.SetEnabled(!chkAutoExucute.Checked());
    if (portCount == 1) {
      FAutoExecArmed = true;
    } else {
      FAutoExecArmed = false;
      btnrun.SetEnabled(true);
    }
  }

  const char* missingFile = nullptr;
  if (!FPlatform.FileExists(edtExecutable.Text())) {
    missingFile = kNoExecutableWarning;
  } else if (!FPlatform.FileExists(edtINI.Text())) {
    missingFile = kNoIniWarning;
  }
  if (missingFile) {
    RaiseWarning(lblNoSerial, tmrNoSerial, missingFile);
    lblManyPorts.Hide();
    btnrun.SetEnabled(false);
    FFilesFound = false;
    FAutoExecArmed = false;
    return;
  }

  // Read before the blink is stopped below: on the scan that clears a warning the hint
  // stays hidden, and it comes with the next scan.
  if (!tmrNoSerial.Enabled()) lblManyPorts.SetVisible(FPortCount > 1);
  if (portCount > 0) {
    tmrNoSerial.SetEnabled(false);
    lblNoSerial.Hide();
  }
}

void TfrmOstrelLoader::tmrNoSerialTimer(tk::Control*) { lblNoSerial.SetVisible(!lblNoSerial.Visible()); }

void TfrmOstrelLoader::tmrAutoScanTimer(tk::Control*) { actEnumerate.Execute(); }

void TfrmOstrelLoader::btnReloadClick(tk::Control*) {
  // The user asked for the ports, so the focus goes to where they appear, also when
  // the listing failed and its error is on its way to the error box.
  try {
    actEnumerate.Execute();
  } catch (...) {
    cbbPorts.SetFocus();
    throw;
  }
  cbbPorts.SetFocus();
}
