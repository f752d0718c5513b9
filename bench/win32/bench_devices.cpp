// The device lookup (ListPortDevices and DescribePorts) at 1, 8 and 64 ports, with as
// many Ports-class devices made through SetupAPI and removed again afterwards.
#include "bench_devices.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "e2e/win32/devices.h"
#include "platform/win32/win32_platform.h"
#include "ports/device_info.h"

namespace bench {

namespace {

// Hex digits for an instance id's serial.
std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

void RunDeviceFigures(int samples) {
  os::Win32Platform platform;
  for (int count : {1, 8, 64}) {
    std::vector<e2e::PortDeviceEntry> devices;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      const std::string port = "COM" + std::to_string(200 + i);
      // Every third a converter without a serial, the rest with one: both identity paths.
      const std::string id = i % 3 ? "USB\\VID_0403&PID_6001\\BENCH" + Hex(i)
                                   : "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&" + std::to_string(i);
      devices.push_back(e2e::CreatePortDevice(id, {id.substr(0, id.rfind('\\')) + "&REV_0600"},
                                              "USB Serial Port (" + port + ")", "USB Serial Port", port));
      names.push_back(port);
    }
    std::vector<double> times, pure;
    size_t described = 0, listed = 0;
    for (int run = 0; run < samples; ++run) {
      const double start = NowMs();
      std::vector<os::PortDevice> list;
      platform.ListPortDevices(list);
      const double between = NowMs();
      const std::vector<ports::PortInfo> infos = ports::DescribePorts(names, list);
      const double end = NowMs();
      times.push_back(end - start);
      pure.push_back(end - between);
      listed = list.size();
      described = 0;
      for (const ports::PortInfo& info : infos) {
        if (!info.description.empty()) ++described;
      }
    }
    Row("device lookup, " + std::to_string(count) + (count == 1 ? " port" : " ports"), Median(times), 0, "ms",
        "only when ports change", samples);
    char share[96];
    std::snprintf(share, sizeof share, "of which tying ports to devices (DescribePorts): %.3f ms",
                  Median(pure));
    Note(share);
    if (described != static_cast<size_t>(count)) {
      Note("!! " + std::to_string(described) + " of " + std::to_string(count) + " ports described (" +
           std::to_string(listed) + " devices listed)");
    }
  }
}

}  // namespace bench
