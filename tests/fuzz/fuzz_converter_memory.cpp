// Fuzz target for converter.txt: any bytes are read without a crash and either refused
// or read into a kit whose entries keep the file's rules, at most eight and never one
// converter twice, and what was read is written back to a text that reads as the same
// kit; the kit's update keeps its order. Also drives the identity rules of
// the listed ports with ids drawn from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ports/converter_memory.h"
#include "ports/device_info.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using fuzzcheck::Show;

bool IsUpperHex4(const std::string& text) {
  if (text.size() != 4) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string ShowIdentity(const ports::DeviceIdentity& id) {
  return "vid=" + Show(id.vid) + " pid=" + Show(id.pid) + " serial=" + Show(id.serial) +
         " port=" + Show(id.portName);
}

// What any identity read from a file or from a device's ids must look like.
void CheckShape(const ports::DeviceIdentity& id, const std::string& detail) {
  FUZZ_CHECK(id.vid.empty() == id.pid.empty(), detail);
  FUZZ_CHECK(id.vid.empty() || (IsUpperHex4(id.vid) && IsUpperHex4(id.pid)), detail);
  FUZZ_CHECK(id.serial.empty() || !id.vid.empty(), detail);
}

void CheckFile(const std::string& bytes) {
  const ports::ConverterKit untouched = {{{"FFFF", "EEEE", "UNTOUCHED", "COM0"}, "1999-01-01 00:00"}};
  ports::ConverterKit read = untouched;
  if (!ports::ParseConverterMemoryText(bytes, read)) {
    FUZZ_CHECK(read.size() == 1 && read[0].identity == untouched[0].identity, Show(bytes));
    return;
  }
  std::string detail = Show(bytes) + " read as";
  for (const ports::RememberedConverter& entry : read) detail += " [" + ShowIdentity(entry.identity) + "]";
  FUZZ_CHECK(!read.empty() && read.size() <= ports::kKitSize, detail);
  for (size_t i = 0; i < read.size(); ++i) {
    const ports::DeviceIdentity& id = read[i].identity;
    CheckShape(id, detail);
    FUZZ_CHECK(ports::CanKeep(id), detail);
    FUZZ_CHECK(read[i].used.empty() || read[i].used.size() == 16, detail);
    for (size_t j = 0; j < i; ++j) FUZZ_CHECK(!ports::SameConverter(read[j].identity, id), detail);
  }
  const std::string written = ports::BuildConverterMemoryText(read);
  ports::ConverterKit again;
  FUZZ_CHECK(ports::ParseConverterMemoryText(written, again), detail + " wrote " + Show(written));
  FUZZ_CHECK(again.size() == read.size(), detail + " wrote " + Show(written));
  for (size_t i = 0; i < again.size() && i < read.size(); ++i) {
    FUZZ_CHECK(again[i].identity == read[i].identity && again[i].used == read[i].used,
               detail + " read back as " + ShowIdentity(again[i].identity));
  }
  FUZZ_CHECK(ports::BuildConverterMemoryText(again) == written, detail);

  // Using the first converter again changes nothing but its time; using any other puts
  // it first and keeps the rest in order.
  const ports::ConverterKit same = ports::WithConverterUsed(read, read[0].identity, read[0].used);
  FUZZ_CHECK(ports::BuildConverterMemoryText(same) == written, detail);
  const ports::ConverterKit moved = ports::WithConverterUsed(read, read.back().identity, "2026-12-18 09:30");
  FUZZ_CHECK(moved.size() == read.size() && moved[0].identity == read.back().identity, detail);
}

// A device drawn from the input: its identity keeps the shape, its own port matches it,
// and what is remembered of it finds it again through its file.
void CheckDevice(FuzzedDataProvider& input) {
  os::PortDevice device;
  device.portName = input.ConsumeRandomLengthString(12);
  device.instanceId = input.ConsumeRandomLengthString(64);
  device.hardwareIds.push_back(input.ConsumeRandomLengthString(64));
  device.friendlyName = input.ConsumeRandomLengthString(40);
  device.deviceDesc = input.ConsumeRandomLengthString(40);
  const std::string detail = Show(device.instanceId) + " / " + Show(device.hardwareIds[0]);

  const ports::DeviceIdentity id = ports::IdentityOf(device);
  CheckShape(id, detail + " gave " + ShowIdentity(id));
  FUZZ_CHECK(id.portName == device.portName, detail);
  const std::string description = ports::DescribeDevice(device);
  for (char c : description) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127, Show(description));

  const auto listed = ports::DescribePorts({device.portName}, {device});
  FUZZ_CHECK(listed.size() == 1 && listed[0].name == device.portName, detail);
  // An empty port name is no device's (a device whose key could not be read).
  if (ports::CanArm(id) && !device.portName.empty()) {
    const auto matches = ports::MatchRemembered({{"", "", "", "COM0"}, id}, listed);
    FUZZ_CHECK(matches.size() == 1 && matches[0].port == device.portName && matches[0].entry == 1,
               detail + " gave " + ShowIdentity(id));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  CheckFile(std::string(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider input(data, size);
  CheckDevice(input);
  return 0;
}
