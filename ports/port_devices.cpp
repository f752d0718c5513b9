// The devices: those behind the listed ports and the converters plugged in without a
// working port, looked at when the port list changes, at start-up, on the user's
// rescan and after Windows says devices came or went; and the kit of converters used
// before, read again with them and updated after a successful Execute.
#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/converter_memory.h"
#include "ports/device_info.h"
#include "ports/device_links.h"
#include "ports/port_problems.h"
#include "ports/scan_outcome.h"

namespace {

// Above and below the text together; the text's own height is measured, since a long
// device name wraps to more rows at the window's width and DPI.
constexpr int kProblemPadding = 6;
constexpr int kLinkRowHeight = 20;

}  // namespace

void TfrmOstrelLoader::LookAtDevices(const std::vector<std::string>& portNames) {
  // A failed listing leaves no devices: each port is shown by its name alone, nothing
  // is said of converters without a port, and the scan goes on as before. It is no
  // error the user could act on, so nothing says so.
  std::vector<os::PortDevice> devices;
  const bool portsListed = FPlatform.ListPortDevices(devices);
  FPortInfos = portNames.empty() ? std::vector<ports::PortInfo>() : ports::DescribePorts(portNames, devices);
  std::vector<os::UsbDevice> usbDevices;
  const bool usbListed =
      FPlatform.ListUsbDevices(usbDevices, [](const os::UsbDevice& d) { return ports::MayLackPort(d); });
  FConverterProblems = portsListed && usbListed
                           ? ports::FindConvertersWithoutPort(devices, usbDevices, portNames)
                           : std::vector<ports::ConverterProblem>();
  ShowConverterProblems();

  // Another copy of the program may have remembered a converter since, or the user may
  // have edited the kit: whenever the devices are looked at the memory may matter, and
  // one small file costs next to nothing beside the device listings.
  ports::ConverterKit kit;
  FConverterMemory = ports::LoadConverterMemory(FPlatform, FConfigDir, kit)
                         ? ports::KitIdentities(kit)
                         : std::vector<ports::DeviceIdentity>();
}

void TfrmOstrelLoader::ShowConverterProblems() {
  std::string caption = FOstrelRunning ? ports::kRunningLine : "";
  // Its lines, one below the other.
  for (const std::string& line : ports::ProblemLines(FConverterProblems)) {
    if (!caption.empty()) caption += '\n';
    caption += line;
  }
  const std::vector<std::string> links = ports::DeviceLinks(FConverterProblems);
  // Said while the strip still names the device whose id went on the clipboard.
  for (const ports::ConverterProblem& problem : FConverterProblems) {
    if (!links.empty() && problem.instanceId == FCopiedDeviceId) {
      caption += '\n';  // after the device's own line
      caption += ports::kDeviceIdCopiedLine;
      break;
    }
  }
  const int shown = (lblConverterProblem.Visible() ? lblConverterProblem.Bounds().height : 0) +
                    (lnkDeviceManager.Visible() ? lnkDeviceManager.Bounds().height : 0);
  const int stripWanted =
      caption.empty()
          ? 0
          : kProblemPadding + lblConverterProblem.TextHeight(caption, lblConverterProblem.Bounds().width);
  const int linkWanted = links.empty() ? 0 : kLinkRowHeight;
  lblConverterProblem.SetCaption(caption);
  lnkDeviceManager.SetLinks(links);
  if (stripWanted + linkWanted == shown && lnkDeviceManager.Visible() == !links.empty()) return;
  // The strip and its links are laid out below pnl3 as the client height changes, so
  // they take their heights and visibility first; the controls above keep their places.
  tk::Rect strip = lblConverterProblem.Bounds();
  strip.height = stripWanted == 0 ? strip.height : stripWanted;
  lblConverterProblem.SetBounds(strip);
  lblConverterProblem.SetVisible(stripWanted > 0);
  lnkDeviceManager.SetVisible(linkWanted > 0);
  SetClientHeight(ClientHeight() - shown + stripWanted + linkWanted);
}

// Windows says this for every device added or removed, several times for one plug; one
// look after the burst is enough, and the port list itself has its own watch. A device
// that keeps re-enumerating would postpone that look for as long as it does, so the
// first message of a burst also sets the latest time for it.
void TfrmOstrelLoader::FormDeviceChange(tk::Control*) {
  if (!tmrDeviceChangeLatest.Enabled()) tmrDeviceChangeLatest.SetEnabled(true);
  tmrDeviceChange.SetEnabled(false);
  tmrDeviceChange.SetEnabled(true);
}

// The quiet after a burst, or its latest time: either one ends the burst.
void TfrmOstrelLoader::tmrDeviceChangeTimer(tk::Control*) {
  tmrDeviceChange.SetEnabled(false);
  tmrDeviceChangeLatest.SetEnabled(false);
  ScanPorts(true);
}

void TfrmOstrelLoader::RememberConverter(os::HeldFileWait& wait) {
  const int index = cbbPorts.ItemIndex();
  if (index < 0 || index >= static_cast<int>(FPortInfos.size())) return;
  try {
    EnsureConfigDir();
    // The file as it is now, not as the last look found it: another copy of the program
    // may have added a converter since, or the user forgotten one.
    ports::ConverterKit kit;
    if (!ports::LoadConverterMemory(FPlatform, FConfigDir, kit)) kit.clear();
    const std::string now = ports::UsedText(FPlatform.Now());
    kit = ports::WithConverterUsed(kit, FPortInfos[static_cast<size_t>(index)].identity, now);
    ports::SaveConverterMemory(wait, FConfigDir, kit);
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // No folder to remember it in, on the way out where nothing is shown: the next Execute tries again.
  }
}
