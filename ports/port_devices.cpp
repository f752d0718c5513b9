// The devices: those behind the listed ports and the converters plugged in without a
// working port, looked at when the port list changes, at start-up, on the user's
// rescan and after Windows says devices came or went; and the converter used last,
// read again with them and saved after a successful Execute.
#include <string>
#include <vector>

#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/converter_memory.h"
#include "ports/device_info.h"
#include "ports/port_problems.h"

namespace {

// Each line of the strip may wrap once at the window's width (a long driver name).
constexpr int kProblemLineHeight = 28;
constexpr int kProblemPadding = 6;

std::string StripCaption(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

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

  // Another copy of the program may have remembered a converter since: whenever the
  // devices are looked at the memory may matter, and one small file costs next to
  // nothing beside the device listings.
  ports::DeviceIdentity memory;
  const bool remembered = ports::LoadConverterMemory(FPlatform, FConfigDir, memory);
  FConverterMemory = remembered ? std::optional<ports::DeviceIdentity>(memory) : std::nullopt;
}

void TfrmOstrelLoader::ShowConverterProblems() {
  const std::vector<std::string> lines = ports::ProblemLines(FConverterProblems);
  const int shown = lblConverterProblem.Visible() ? lblConverterProblem.Bounds().height : 0;
  const int wanted =
      lines.empty() ? 0 : kProblemPadding + kProblemLineHeight * static_cast<int>(lines.size());
  lblConverterProblem.SetCaption(StripCaption(lines));
  if (wanted == shown) return;
  // The strip is laid out below pnl3 as the client height changes, so it takes its
  // height and visibility first; the controls above it keep their places.
  tk::Rect strip = lblConverterProblem.Bounds();
  strip.height = wanted == 0 ? strip.height : wanted;
  lblConverterProblem.SetBounds(strip);
  lblConverterProblem.SetVisible(wanted > 0);
  SetClientHeight(ClientHeight() - shown + wanted);
}

// Windows says this for every device added or removed, several times for one plug; one
// look after the burst is enough, and the port list itself has its own watch.
void TfrmOstrelLoader::FormDeviceChange(tk::Control*) {
  tmrDeviceChange.SetEnabled(false);
  tmrDeviceChange.SetEnabled(true);
}

void TfrmOstrelLoader::tmrDeviceChangeTimer(tk::Control*) {
  tmrDeviceChange.SetEnabled(false);
  ScanPorts(true);
}

void TfrmOstrelLoader::RememberConverter() {
  const int index = cbbPorts.ItemIndex();
  if (index < 0 || index >= static_cast<int>(FPortInfos.size())) return;
  try {
    EnsureConfigDir();
    ports::SaveConverterMemory(FPlatform, FConfigDir, FPortInfos[static_cast<size_t>(index)].identity);
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // No folder to remember it in, on the way out where nothing is shown: the next Execute tries again.
  }
}
