// Reading the serial-port registry key: the key's path, the order of the values, the
// reading rules by type, size and NUL placement, the two errors, and the key closed
// on every way out.
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "ports/serial_list.h"
#include "support/testkit.h"

namespace {

using os::FakePlatform;
namespace reg = os::reg;

// A string value as Windows stores it, terminating NUL included.
FakePlatform::RegValue Sz(const std::string& name, const std::string& text) {
  FakePlatform::RegValue v;
  v.name = name;
  v.type = reg::kSz;
  v.data = text + std::string(1, '\0');
  return v;
}

FakePlatform::RegValue Raw(const std::string& name, std::uint32_t type, const std::string& data) {
  FakePlatform::RegValue v;
  v.name = name;
  v.type = type;
  v.data = data;
  return v;
}

const std::string kKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM\\";

}  // namespace

TEST_CASE("the key is opened as the root-relative path with its trailing backslash") {
  CHECK_EQ(std::string(ports::kSerialCommKeyText), std::string("\\HARDWARE\\DEVICEMAP\\SERIALCOMM\\"));
  CHECK_EQ(std::string(ports::kSerialCommSubKey), kKey);

  FakePlatform os;
  os.registry[kKey] = {Sz("\\Device\\Serial0", "COM1")};
  CHECK_EQ(ports::ListSerialPorts(os), std::string("COM1"));
  // Windows would also find the key without the trailing backslash; what is passed is
  // still the program's own text.
  CHECK_EQ(os.openedKeys.size(), size_t{1});
  CHECK_EQ(os.openedKeys.back(), kKey);
}

TEST_CASE("the whole key lists in enumeration order with nothing removed") {
  struct Row {
    const char* what;
    bool keyExists;
    std::vector<FakePlatform::RegValue> values;
    std::string text;
  };
  const Row rows[] = {
      {"missing key", false, {}, ""},
      {"key without values", true, {}, ""},
      {"COM3 before COM1 stays so",
       true,
       {Sz("\\Device\\Serial2", "COM3"), Sz("\\Device\\Serial0", "COM1")},
       "COM3,COM1"},
      // Names of different lengths: the longest must still fit the name buffer.
      {"long and short names",
       true,
       {Sz("A", "COM2"), Sz("\\Device\\VCP0ExtraLongName", "COM9"), Sz("BB", "COM5")},
       "COM2,COM9,COM5"},
      {"two values with the same data", true, {Sz("A", "COM4"), Sz("B", "COM4")}, "COM4,COM4"},
      {"the only value empty", true, {Sz("A", "")}, "\"\""},
      {"one empty among others", true, {Sz("A", "COM1"), Sz("B", ""), Sz("C", "COM2")}, "COM1,,COM2"},
      {"a name with a space", true, {Sz("A", "USB Serial")}, "\"USB Serial\""},
      {"a name with a comma", true, {Sz("A", "X,Y")}, "\"X,Y\""},
  };
  for (const Row& r : rows) {
    FakePlatform os;
    if (r.keyExists) os.registry[kKey] = r.values;
    CHECK_EQ_AT(r.what, ports::ListSerialPorts(os), r.text);
    CHECK_EQ_AT(r.what, os.openKeys, 0);
  }
}

TEST_CASE("each value is read by its type, size and NUL placement") {
  // The value under test sits between two plain ones, so that its item (an empty one
  // included) shows in the comma text as the middle piece.
  struct Row {
    const char* what;
    FakePlatform::RegValue value;
    std::string item;   // the middle piece, when the listing succeeds
    std::string error;  // the error's message, when it does not
  };
  const std::string name = "\\Device\\Serial7";
  // Makes values of this name with one of the fake's read faults set.
  auto withFault = [&](bool FakePlatform::RegValue::*fault) {
    return [&name, fault](std::uint32_t type, const std::string& data) {
      FakePlatform::RegValue v = Raw(name, type, data);
      v.*fault = true;
      return v;
    };
  };
  const auto vanished = withFault(&FakePlatform::RegValue::vanishes);
  const auto unreadable = withFault(&FakePlatform::RegValue::dataReadFails);
  const auto vanishedAfterSize = withFault(&FakePlatform::RegValue::vanishesAfterSize);
  const std::string badType = "Invalid registry data type: \"\\Device\\Serial7\"";
  const std::string noData = "Failed to get data for value \"\\Device\\Serial7\"";
  const Row rows[] = {
      {"REG_SZ with terminating NUL", Raw(name, reg::kSz, std::string("COM4\0", 5)), "COM4", ""},
      {"REG_SZ without NUL", Raw(name, reg::kSz, "COM4"), "COM4", ""},
      {"REG_SZ with embedded NUL", Raw(name, reg::kSz, std::string("COM5\0junk\0", 10)), "COM5", ""},
      {"REG_SZ with two NULs at the end", Raw(name, reg::kSz, std::string("COM6\0\0", 6)), "COM6", ""},
      {"REG_SZ holding only a NUL", Raw(name, reg::kSz, std::string("\0", 1)), "", ""},
      {"REG_SZ starting with a NUL", Raw(name, reg::kSz, std::string("\0COM6", 5)), "", ""},
      {"REG_EXPAND_SZ is not expanded", Raw(name, reg::kExpandSz, std::string("%PORT%7\0", 8)), "%PORT%7",
       ""},
      {"REG_EXPAND_SZ without NUL", Raw(name, reg::kExpandSz, "COM8"), "COM8", ""},
      {"REG_SZ of size 0", Raw(name, reg::kSz, ""), "", ""},
      {"REG_EXPAND_SZ of size 0", Raw(name, reg::kExpandSz, ""), "", ""},
      {"REG_DWORD of size 0", Raw(name, reg::kDword, ""), "", ""},
      {"REG_MULTI_SZ of size 0", Raw(name, reg::kMultiSz, ""), "", ""},
      {"REG_BINARY of size 0", Raw(name, reg::kBinary, ""), "", ""},
      {"REG_NONE of size 0", Raw(name, reg::kNone, ""), "", ""},
      {"REG_DWORD with data", Raw(name, reg::kDword, std::string("\x03\0\0\0", 4)), "", badType},
      {"REG_MULTI_SZ with data", Raw(name, reg::kMultiSz, std::string("COM1\0COM2\0\0", 11)), "", badType},
      {"REG_BINARY with data", Raw(name, reg::kBinary, "COM1"), "", badType},
      {"REG_NONE with data", Raw(name, reg::kNone, "COM1"), "", badType},
      {"REG_QWORD with data", Raw(name, reg::kQword, std::string(8, '\0')), "", badType},
      {"REG_SZ whose data cannot be read", unreadable(reg::kSz, std::string("COM4\0", 5)), "", noData},
      {"REG_EXPAND_SZ whose data cannot be read", unreadable(reg::kExpandSz, "COM4"), "", noData},
      // The type is judged before any data is read.
      {"unreadable REG_DWORD reports its type", unreadable(reg::kDword, "1234"), "", badType},
      // A failed size query counts as no data, whatever the type.
      {"vanished REG_SZ", vanished(reg::kSz, std::string("COM4\0", 5)), "", ""},
      {"vanished REG_DWORD", vanished(reg::kDword, "1234"), "", ""},
      // Gone between the size and the data: the same, not "cannot be read".
      {"REG_SZ vanished after its size", vanishedAfterSize(reg::kSz, std::string("COM4\0", 5)), "", ""},
      {"REG_EXPAND_SZ vanished after its size", vanishedAfterSize(reg::kExpandSz, "COM4"), "", ""},
  };
  for (const Row& r : rows) {
    FakePlatform os;
    os.registry[kKey] = {Sz("\\Device\\Serial0", "COM1"), r.value, Sz("\\Device\\Serial9", "COM9")};
    if (r.error.empty()) {
      CHECK_EQ_AT(r.what, ports::ListSerialPorts(os), "COM1," + r.item + ",COM9");
    } else {
      std::string message = "(no error)";
      try {
        ports::ListSerialPorts(os);
      } catch (const std::runtime_error& e) {
        message = e.what();
      }
      CHECK_EQ_AT(r.what, message, r.error);
    }
    CHECK_EQ_AT(r.what, os.openKeys, 0);
  }
}

TEST_CASE("an error ends the listing at the bad value, with the key closed") {
  FakePlatform os;
  FakePlatform::RegValue later = Raw("Later", reg::kDword, "1234");
  os.registry[kKey] = {Sz("A", "COM1"), Raw("First", reg::kMultiSz, std::string("X\0\0", 3)), later};
  // The first bad value names the error; the one behind it is never reached.
  CHECK_THROWS_WITH(ports::ListSerialPorts(os), "Invalid registry data type: \"First\"");
  CHECK_EQ(os.openKeys, 0);
}
