// The port scan: rebuilds the port box from the registry, keeps the user's pick or
// selects a port, tests the two configured files, and sets the count, the blinking
// warning line, the many-ports hint, Execute, the auto-execute check box, the label
// that says what the selected port is, and the flags the countdown reads.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/comma_text.h"
#include "ports/device_info.h"
#include "ports/scan_outcome.h"
#include "ports/serial_list.h"

namespace {

const char kNoPortsItem[] = "==  No ports ==";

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

// Puts the listed ports into the port box, or the one placeholder entry when there
// are none, and returns how many ports there are. A box that already holds that list
// is left alone, so that the scan every 2.5 s redraws nothing and looks up no device
// when nothing changed. A listing error leaves the box empty.
int TfrmOstrelLoader::FillPortList() {
  std::vector<std::string> portNames;
  try {
    portNames = ports::SplitCommaText(ports::ListSerialPorts(FPlatform));
  } catch (...) {
    cbbPorts.Clear();
    cbbPorts.SetItemDetails({});
    FPortInfos.clear();
    throw;
  }
  const int portCount = static_cast<int>(portNames.size());
  if (portCount == 0) portNames.assign(1, kNoPortsItem);
  if (cbbPorts.Items() != portNames) {
    if (portCount > 0) {
      DescribePortList(portNames);
    } else {
      FPortInfos.clear();
      cbbPorts.SetItemDetails({});
    }
    cbbPorts.SetItems(std::move(portNames));
  }
  return portCount;
}

// The scan runs every 2.5 s and on every change of the port list, and most scans find
// what the last one found. So it gathers what it found, lets DecideScan work out the
// whole outcome, and then sets each property once: setters skip a value a control
// already has, so an unchanged outcome redraws nothing, and no control flickers
// through an intermediate state (Execute enabled and then disabled again).
void TfrmOstrelLoader::actEnumerateExecute(tk::Control*) {
  FFilesFound = true;
  // The user's pick, read before a changed list refills the box.
  ports::ScanFacts facts;
  facts.pickIndex = FPortPicked ? cbbPorts.ItemIndex() : -1;
  facts.pickName = cbbPorts.Text();
  int portCount = 0;
  try {
    portCount = FillPortList();
  } catch (const std::exception& error) {
    // The box is empty now, so nothing may start the served program: Execute is
    // disabled, and the count goes to 0 so that the countdown waits instead of firing
    // Execute on a port it no longer has. The hint would then read "0 ports detected".
    btnrun.SetEnabled(false);
    FAutoExecArmed = false;
    FArmedForConverter = false;
    FPortPicked = false;
    FPortCount = 0;
    lblCount.SetCaption("0");
    lblManyPorts.Hide();
    lblPortDevice.SetCaption("");
    // The automatic scan repeats every 2.5 s: a fault that persists is shown once.
    // Thrown, it is as good as shown: the dispatch point shows it now, or, while
    // another error box is open, as soon as that box closes.
    const std::string message = error.what();
    if (message == FReportedListError) return;
    FReportedListError = message;
    throw;
  }
  FReportedListError.clear();

  if (portCount > 0) facts.ports = cbbPorts.Items();
  for (const ports::PortInfo& info : FPortInfos) facts.descriptions.push_back(info.description);
  // The INI file is looked for only once the executable is there: its warning comes
  // second.
  facts.exeExists = FPlatform.FileExists(edtExecutable.Text());
  facts.iniExists = facts.exeExists && FPlatform.FileExists(edtINI.Text());
  facts.autoExecuteChecked = chkAutoExucute.Checked();
  facts.warningBlinking = tmrNoSerial.Enabled();
  if (FConverterRemembered) {
    facts.rememberedMatches = ports::MatchRemembered(FConverterMemory, FPortInfos);
    facts.rememberedCanArm = ports::CanArm(FConverterMemory);
  }
  const ports::ScanOutcome out = ports::DecideScan(facts);

  cbbPorts.SetItemIndex(out.itemIndex);
  FPortPicked = out.pickKept;
  lblPortDevice.SetCaption(out.selectionText);
  FPortCount = out.portCount;
  lblCount.SetCaption(std::to_string(out.portCount));
  if (out.autoExecuteEnabled) chkAutoExucute.SetEnabled(*out.autoExecuteEnabled);
  btnrun.SetEnabled(out.runEnabled);
  FFilesFound = out.filesFound;
  FAutoExecArmed = out.armed;
  FArmedForConverter = out.armedForConverter;

  if (!out.warning.empty()) {
    RaiseWarning(lblNoSerial, tmrNoSerial, out.warning);
    lblManyPorts.Hide();
    return;
  }
  if (out.hint) lblManyPorts.SetVisible(*out.hint);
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

// A port picked in the box is the user's choice: from now on every scan keeps it while
// it is listed. The scan runs at once, so that the label says what the picked port is
// and a count armed for another port stops before it could fire.
void TfrmOstrelLoader::cbbPortsChange(tk::Control*) {
  FPortPicked = FPortCount > 0;
  actEnumerate.Execute();
}
