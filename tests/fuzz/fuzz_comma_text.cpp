// Fuzz target for the port list's comma text and the registry listing that makes it:
// splitting loses nothing, joining never makes an empty or ambiguous text, and the
// listing reads every kind of value by its rules and always closes the key.
// Input: a text to split, then port values (names' data, types and faults).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "ports/comma_text.h"
#include "ports/serial_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using fuzzcheck::Show;

std::string ShowList(const std::vector<std::string>& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Show(items[i]);
  return out + "}";
}

// Undoes the quoting that joining applies, so that the comma text can be shown to
// carry every list, whatever its names hold; nothing when the text is not well
// formed. Nothing in the program needs this: the port box shows quoted names as
// they are.
std::optional<std::vector<std::string>> Unquote(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t i = 0;
  for (;;) {
    std::string item;
    if (i < text.size() && text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return std::nullopt;  // an open quote
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      // Names that hold a blank, a control character or a quote travel quoted, so
      // the box shows where they begin and end.
      while (i < text.size() && text[i] != ',') {
        if (static_cast<unsigned char>(text[i]) <= 32 || text[i] == '"') return std::nullopt;
        item += text[i++];
      }
    }
    items.push_back(item);
    if (i == text.size()) return items;
    if (text[i] != ',') return std::nullopt;  // text after a closing quote
    ++i;
  }
}

bool IsPlain(const std::string& name) {
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 32 || c == '"' || c == ','; });
}

void CheckSplit(const std::string& text) {
  const std::vector<std::string> pieces = ports::SplitCommaText(text);
  const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  FUZZ_CHECK(pieces.size() == (text.empty() ? 0 : commas + 1), Show(text) + " gave " + ShowList(pieces));
  std::string rejoined;
  for (size_t i = 0; i < pieces.size(); ++i) rejoined += (i ? "," : "") + pieces[i];
  FUZZ_CHECK(rejoined == text, Show(text) + " gave " + ShowList(pieces));
}

void CheckJoin(const std::vector<std::string>& names) {
  const std::string text = ports::JoinCommaText(names);
  auto context = [&] { return ShowList(names) + " joined as " + Show(text); };
  // An empty text means "no ports": one port with an empty name must not read so.
  FUZZ_CHECK(names.empty() == text.empty(), context());
  const std::optional<std::vector<std::string>> back = Unquote(text);
  FUZZ_CHECK(back && *back == names, context());
  const bool allPlain = std::all_of(names.begin(), names.end(), IsPlain);
  const bool oneEmptyName = names.size() == 1 && names[0].empty();
  if (allPlain && !oneEmptyName) FUZZ_CHECK(ports::SplitCommaText(text) == names, context());
}

// The port name a value gives, or the error it raises, by the listing's rules.
struct Expected {
  std::string name;
  std::string error;
};

Expected Expect(const os::FakePlatform::RegValue& v) {
  if (v.vanishes || v.data.empty()) return {"", ""};
  if (v.type != os::reg::kSz && v.type != os::reg::kExpandSz)
    return {"", "Invalid registry data type: \"" + v.name + "\""};
  if (v.dataReadFails) return {"", "Failed to get data for value \"" + v.name + "\""};
  return {v.data.substr(0, v.data.find('\0')), ""};
}

void CheckListing(FuzzedDataProvider& input) {
  static const std::uint32_t kTypes[] = {os::reg::kSz,     os::reg::kExpandSz, os::reg::kNone,
                                         os::reg::kBinary, os::reg::kDword,    os::reg::kMultiSz,
                                         os::reg::kQword};
  os::FakePlatform platform;
  const bool keyExists = input.ConsumeBool();
  std::vector<os::FakePlatform::RegValue> values;
  const size_t count = input.ConsumeIntegralInRange<size_t>(0, 6);
  for (size_t i = 0; i < count; ++i) {
    os::FakePlatform::RegValue v;
    v.name = "\\Device\\Serial" + std::to_string(i);
    const std::uint8_t kind = input.ConsumeIntegral<std::uint8_t>();
    v.type = kTypes[kind % (sizeof kTypes / sizeof kTypes[0])];
    v.vanishes = (kind & 0x40) != 0 && (kind & 0x80) != 0;
    v.dataReadFails = (kind & 0x20) != 0 && (kind & 0x10) != 0;
    v.data = input.ConsumeRandomLengthString(12);
    values.push_back(v);
  }
  if (keyExists) platform.registry[ports::kSerialCommSubKey] = values;

  std::vector<std::string> names;
  std::string error;
  if (keyExists) {
    for (const auto& v : values) {
      const Expected e = Expect(v);
      if (!e.error.empty()) {
        error = e.error;
        break;
      }
      names.push_back(e.name);
    }
  }

  std::string text, raised;
  try {
    text = ports::ListSerialPorts(platform);
  } catch (const std::runtime_error& e) {
    raised = e.what();
  }
  auto context = [&] {
    return "key " + std::string(keyExists ? "present" : "missing") + ", " + std::to_string(values.size()) +
           " values";
  };
  FUZZ_CHECK(raised == error, context() + ": raised " + Show(raised) + ", expected " + Show(error));
  if (error.empty()) FUZZ_CHECK(text == ports::JoinCommaText(names), context() + ": " + Show(text));
  FUZZ_CHECK(platform.openKeys == 0, context() + ": a key was left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(64);
  CheckSplit(text);

  // The pieces of the text, taken as port names, and the same names with one more
  // that may hold anything.
  std::vector<std::string> names = ports::SplitCommaText(text);
  CheckJoin(names);
  names.push_back(input.ConsumeRandomLengthString(16));
  CheckJoin(names);

  CheckListing(input);
  return 0;
}
