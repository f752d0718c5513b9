// The device lookup (ListPortDevices and DescribePorts) at 1, 8 and 64 ports, with as
// many Ports-class devices made through SetupAPI and removed again afterwards; and one
// whole look at the devices (both listings, the converters without a port and the
// converter memory read beside them) among 10, 100 and 1000 present USB devices, against
// its floor: the bare enumeration, the same two SetupAPI listings of the same devices
// reading one property of each.
#include "bench_devices.h"

#include "platform/win32/device_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "e2e/win32/devices.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ports/converter_memory.h"
#include "ports/device_info.h"
#include "ports/port_problems.h"

namespace bench {

namespace {

// Hex digits for an instance id's serial.
std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// The Ports class, {4D36E978-E325-11CE-BFC1-08002BE10318}, as the look lists it.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The look's two listings with nothing of the look: each device enumerated and one
// property (its hardware ids) read. The devices read, to check both saw the same.
size_t BareEnumeration() {
  struct Listing {
    const GUID* classGuid;
    const wchar_t* enumerator;
    DWORD flags;
  };
  size_t read = 0;
  for (const Listing& listing : {Listing{&kPortsClass, nullptr, DIGCF_PRESENT},
                                 Listing{nullptr, L"USB", DIGCF_ALLCLASSES | DIGCF_PRESENT}}) {
    const os::win32::DeviceList list(
        ::SetupDiGetClassDevsW(listing.classGuid, listing.enumerator, nullptr, listing.flags));
    if (!list) continue;
    for (DWORD index = 0;; ++index) {
      SP_DEVINFO_DATA device = {};
      device.cbSize = sizeof device;
      if (!::SetupDiEnumDeviceInfo(list.Get(), index, &device)) break;
      BYTE bytes[1024];
      DWORD type = 0, size = 0;
      if (::SetupDiGetDeviceRegistryPropertyW(list.Get(), &device, SPDRP_HARDWAREID, &type, bytes,
                                              sizeof bytes, &size))
        ++read;
    }
  }
  return read;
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

void RunLookFigures(int samples) {
  os::Win32Platform platform;
  // The memory is read with every look, from a folder of the bench's own run.
  std::string folder;
  if (!platform.GetEnv("TEMP", folder)) folder = ".";
  // A full kit, as a technician's bag may give it.
  ports::ConverterKit kit;
  for (int i = 0; i < static_cast<int>(ports::kKitSize); ++i) {
    kit.push_back({{"0403", "6001", "KIT" + Hex(i), "COM" + std::to_string(20 + i)}, "2026-12-18 09:30"});
  }
  os::HeldFileWait wait(platform);
  ports::SaveConverterMemory(wait, folder, kit);
  for (int count : {10, 100, 1000}) {
    // A laptop's USB devices are mostly not converters (hubs, a camera, a reader);
    // one in ten here is a converter without its driver, so that each rule is walked.
    std::vector<e2e::PortDeviceEntry> devices;
    for (int i = 0; i < count; ++i) {
      e2e::DeviceToMake wanted;
      wanted.portsClass = false;
      const bool converter = i % 10 == 0;
      wanted.instanceId =
          (converter ? "USB\\VID_1A86&PID_7523\\BENCH" : "USB\\VID_046D&PID_0825\\BENCH") + Hex(i);
      wanted.hardwareIds = {wanted.instanceId.substr(0, wanted.instanceId.rfind('\\'))};
      wanted.compatibleIds = {converter ? "USB\\Class_FF" : "USB\\Class_0E&SubClass_01"};
      wanted.deviceDesc = converter ? "USB2.0-Serial" : "USB Camera";
      wanted.problemCode = converter ? 28 : 0;
      devices.push_back(e2e::CreateDevice(wanted));
    }
    // Interleaved, the floor first in every other round, so that neither pays the
    // other's warm-up alone.
    std::vector<double> times, reading, floors;
    size_t found = 0, remembered = 0, listed = 0, bare = 0;
    for (int run = 0; run < samples; ++run) {
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (run % 2 == 0)) {
          const double start = NowMs();
          bare = BareEnumeration();
          floors.push_back(NowMs() - start);
          continue;
        }
        const double start = NowMs();
        std::vector<os::PortDevice> ports;
        std::vector<os::UsbDevice> usb;
        platform.ListPortDevices(ports);
        platform.ListUsbDevices(usb, [](const os::UsbDevice& d) { return ports::MayLackPort(d); });
        found = ports::FindConvertersWithoutPort(ports, usb, {}).size();
        const double between = NowMs();
        ports::ConverterKit memory;
        ports::LoadConverterMemory(platform, folder, memory);
        const double end = NowMs();
        times.push_back(end - start);
        reading.push_back(end - between);
        remembered = memory.size();
        listed = ports.size() + usb.size();
      }
    }
    // The floor column: the bare enumeration.
    Row("look at the devices, " + std::to_string(count) + " USB devices", Median(times), Median(floors), "ms",
        "<= 1.5x bare enumeration", samples);
    char share[96];
    std::snprintf(share, sizeof share, "of which reading the kit of %zu converters: %.3f ms", remembered,
                  Median(reading));
    Note(share);
    if (bare != listed) {
      Note("!! the bare enumeration read " + std::to_string(bare) + " devices, the look listed " +
           std::to_string(listed));
    }
    if (found != static_cast<size_t>((count + 9) / 10)) {
      Note("!! " + std::to_string(found) + " converters without a port found, " +
           std::to_string((count + 9) / 10) + " made");
    }
  }
}

}  // namespace bench
