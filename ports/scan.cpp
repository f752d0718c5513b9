// The port scan's handlers: gather the listing, the devices, the two configured files
// and what the window holds, let DecideScan decide, and apply its outcome; the blinking
// warning line, the automatic and manual rescans, and the user's pick in the port box.
#include <exception>
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/comma_text.h"
#include "ports/device_info.h"
#include "ports/scan_outcome.h"
#include "ports/serial_list.h"

namespace {

// Shows a warning on the blinking line. A line already blinking only takes the new
// caption: re-showing it or re-enabling the timer would restart the rhythm on every
// automatic scan.
void RaiseWarning(tk::Label& line, tk::Timer& blink, const std::string& caption) {
  line.SetCaption(caption);
  if (!blink.Enabled()) {
    line.Show();
    blink.SetEnabled(true);
  }
}

}  // namespace

// The scan runs every 2.5 s and on every change of the port list, and most scans find
// what the last one found. So it gathers what the window holds and what the listing
// and the files say, lets DecideScan work out the whole outcome, and applies it once:
// setters skip a value a control already has, so an unchanged outcome redraws nothing,
// and no control flickers through an intermediate state (Execute enabled and then
// disabled again). A listing error is applied like any outcome and then goes on to the
// error box, unless it was shown already.
void TfrmOstrelLoader::ScanPorts(bool lookAtDevices) {
  ports::ScanFacts facts;
  // The user's pick, read before a changed list refills the box.
  facts.pickIndex = FPortPicked ? cbbPorts.ItemIndex() : -1;
  facts.pickName = cbbPorts.Text();
  facts.reportedError = FReportedListError;
  std::exception_ptr listingError;
  try {
    facts.ports = ports::SplitCommaText(ports::ListSerialPorts(FPlatform));
  } catch (const std::exception& error) {
    listingError = std::current_exception();
    facts.listingError = error.what();
  }
  if (!listingError) {
    // Devices are looked up when asked or when the list changes, not on every
    // automatic scan: most find what the last one found.
    if (lookAtDevices || cbbPorts.Items() != ports::PortBoxItems(facts.ports)) LookAtDevices(facts.ports);
    facts.devices = FPortInfos;
    facts.kit = FConverterMemory;
    facts.converterWithoutPort = !FConverterProblems.empty();
    facts.exeExists = FPlatform.FileExists(edtExecutable.Text());
    facts.iniExists = facts.exeExists && FPlatform.FileExists(edtINI.Text());
    facts.autoExecuteChecked = chkAutoExucute.Checked();
    facts.warningBlinking = tmrNoSerial.Enabled();
  }

  const ports::ScanOutcome out = ports::DecideScan(facts);
  cbbPorts.SetItemDetails(out.details);
  // Refilling the box with what it holds would still drop its selection.
  if (cbbPorts.Items() != out.items) cbbPorts.SetItems(out.items);
  cbbPorts.SetItemIndex(out.itemIndex);
  FPortPicked = out.pickKept;
  lblPortDevice.SetCaption(out.selectionText);
  FPortCount = out.portCount;
  lblCount.SetCaption(std::to_string(out.portCount));
  if (out.autoExecuteEnabled) chkAutoExucute.SetEnabled(*out.autoExecuteEnabled);
  btnrun.SetEnabled(out.runEnabled);
  FAutoExecArmed = out.armed;
  FArmedForConverter = out.armedForConverter;
  if (out.hint) lblManyPorts.SetVisible(*out.hint);
  if (out.warning && !out.warning->empty()) {
    RaiseWarning(lblNoSerial, tmrNoSerial, *out.warning);
  } else if (out.warning) {
    tmrNoSerial.SetEnabled(false);
    lblNoSerial.Hide();
  }
  FReportedListError = out.reportedError;
  // Thrown, it is as good as shown: the dispatch point shows it now, or, while another
  // error box is open, as soon as that box closes.
  if (out.reportError) std::rethrow_exception(listingError);
}

// F5, the rescan button and the first scan: the user (or the start) asks what is
// plugged in, so the devices are looked at too.
void TfrmOstrelLoader::actEnumerateExecute(tk::Control*) { ScanPorts(true); }

void TfrmOstrelLoader::tmrNoSerialTimer(tk::Control*) { lblNoSerial.SetVisible(!lblNoSerial.Visible()); }

void TfrmOstrelLoader::tmrAutoScanTimer(tk::Control*) { ScanPorts(false); }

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

// A port picked in the box is the user's choice: from now on every scan keeps it while
// it is listed. The scan runs at once, so that the label says what the picked port is
// and a count armed for another port stops before it could fire.
void TfrmOstrelLoader::cbbPortsChange(tk::Control*) {
  FPortPicked = FPortCount > 0;
  ScanPorts(false);
}
