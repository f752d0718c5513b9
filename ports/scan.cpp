// The port scan: rebuilds the port box from the registry, tests the two configured
// files, and sets the count, the blinking warning line, the many-ports hint, Execute,
// the auto-execute check box and the flags the countdown reads.
#include <exception>
#include <string>
#include <utility>
#include <vector>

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

// Puts the listed ports into the port box, or the one placeholder entry when there
// are none, and returns how many ports there are. A box that already holds that list
// is left alone, so that the scan every 2.5 s redraws nothing when nothing changed.
// A listing error leaves the box empty.
int TfrmOstrelLoader::FillPortList() {
  std::vector<std::string> portNames;
  try {
    portNames = ports::SplitCommaText(ports::ListSerialPorts(FPlatform));
  } catch (...) {
    cbbPorts.Clear();
    throw;
  }
  const int portCount = static_cast<int>(portNames.size());
  if (portCount == 0) portNames.assign(1, kNoPortsItem);
  if (cbbPorts.Items() != portNames) cbbPorts.SetItems(std::move(portNames));
  return portCount;
}

// The scan runs every 2.5 s and on every change of the port list, and most scans find
// what the last one found. So it works out the whole outcome first and then sets each
// property once: setters skip a value a control already has, so an unchanged outcome
// redraws nothing, and no control flickers through an intermediate state (Execute
// enabled and then disabled again, the port box emptied and refilled).
void TfrmOstrelLoader::actEnumerateExecute(tk::Control*) {
  FFilesFound = true;
  int portCount = 0;
  try {
    portCount = FillPortList();
  } catch (const std::exception& error) {
    // The box is empty now, so nothing may start the served program: Execute is
    // disabled, and the count goes to 0 so that the countdown waits instead of firing
    // Execute on a port it no longer has. The hint would then read "0 ports detected".
    btnrun.SetEnabled(false);
    FAutoExecArmed = false;
    FPortCount = 0;
    lblCount.SetCaption("0");
    lblManyPorts.Hide();
    // The automatic scan repeats every 2.5 s: a fault that persists is shown once.
    // Thrown, it is as good as shown: the dispatch point shows it now, or, while
    // another error box is open, as soon as that box closes.
    const std::string message = error.what();
    if (message == FReportedListError) return;
    FReportedListError = message;
    throw;
  }
  FReportedListError.clear();

  // Every scan selects the first entry, also over the user's pick.
  cbbPorts.SetItemIndex(0);
  FPortCount = portCount;
  lblCount.SetCaption(std::to_string(portCount));

  bool runEnabled = false;
  bool armed = false;
  if (portCount > 0) {
    // Auto-execute only makes sense with one port: with several the user must choose.
    chkAutoExucute.SetEnabled(portCount == 1);
    armed = portCount == 1;
    // With one port a checked auto-execute runs Execute itself; with several the
    // user picks one and presses it.
    runEnabled = portCount > 1 || !chkAutoExucute.Checked();
  }

  const char* warning = portCount == 0 ? kNoPortsWarning : nullptr;
  if (!FPlatform.FileExists(edtExecutable.Text())) {
    warning = kNoExecutableWarning;
    FFilesFound = false;
  } else if (!FPlatform.FileExists(edtINI.Text())) {
    warning = kNoIniWarning;
    FFilesFound = false;
  }
  if (!FFilesFound) {
    runEnabled = false;
    armed = false;
  }
  btnrun.SetEnabled(runEnabled);
  FAutoExecArmed = armed;

  if (warning) {
    RaiseWarning(lblNoSerial, tmrNoSerial, warning);
    lblManyPorts.Hide();
    return;
  }
  // Read before the blink is stopped below: on the scan that clears a warning the hint
  // stays hidden, and it comes with the next scan.
  if (!tmrNoSerial.Enabled()) lblManyPorts.SetVisible(FPortCount > 1);
  tmrNoSerial.SetEnabled(false);
  lblNoSerial.Hide();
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
