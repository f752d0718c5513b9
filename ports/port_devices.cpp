// The devices behind the listed ports, looked up when the port list changes; and the
// converter used last, read again with them and saved after a successful Execute.
#include "mainwindow/uOstrelUSBLoader.h"
#include "ports/device_info.h"
#include "settings/converter_memory.h"

void TfrmOstrelLoader::DescribePortList(const std::vector<std::string>& portNames) {
  FPortInfos.clear();
  if (portNames.empty()) return;
  // A failed listing leaves no devices: each port is shown by its name alone, and the
  // scan goes on as before. It is no error the user could act on, so nothing says so.
  std::vector<os::PortDevice> devices;
  FPlatform.ListPortDevices(devices);
  FPortInfos = ports::DescribePorts(portNames, devices);

  // Another copy of the program may have remembered a converter since: a changed list
  // is when the memory matters, and reading one small file then costs next to nothing.
  ports::DeviceIdentity memory;
  const bool remembered = settings::LoadConverterMemory(FPlatform, FConfigDir, memory);
  FConverterMemory = remembered ? std::optional<ports::DeviceIdentity>(memory) : std::nullopt;
}

void TfrmOstrelLoader::RememberConverter() {
  const int index = cbbPorts.ItemIndex();
  if (index < 0 || index >= static_cast<int>(FPortInfos.size())) return;
  try {
    EnsureConfigDir();
    settings::SaveConverterMemory(FPlatform, FConfigDir, FPortInfos[static_cast<size_t>(index)].identity);
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // Without a configuration folder there is nowhere to remember it; the served
    // program runs all the same, and the next Execute tries again.
  }
}
