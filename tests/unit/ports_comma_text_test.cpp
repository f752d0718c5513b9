// The comma text between the registry listing and the port box: which names are
// quoted and how, the single empty name, and splitting that keeps every piece as is.
#include <string>
#include <vector>

#include "ports/comma_text.h"
#include "support/testkit.h"

namespace {

using Items = std::vector<std::string>;

// Renders a list as {a, b}, each item passed through testkit::Show, so a failing check prints both
// sides the same way and an empty list shows as {}.
std::string ShowItems(const Items& items) {
  std::string out = "{";
  // The separator goes before every item but the first, so a single item is shown with no comma.
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + testkit::Show(items[i]);
  return out + "}";
}

}  // namespace

TEST_CASE("joining quotes names with spaces, control characters, quotes or commas") {
  struct Row {
    const char* what;
    Items items;
    std::string text;
  };
  // Each row gives the names handed to JoinCommaText and the exact text expected. A lone empty
  // name becomes two quotes, while two empty names become a bare comma, because only when it
  // stands alone would an empty name be lost between no items and one. Quoting is triggered by
  // bytes 0 to 32, a double quote or a comma; 33, DEL and bytes above 127 pass unquoted.
  const Row rows[] = {
      {"no items", {}, ""},
      {"one plain name", {"COM1"}, "COM1"},
      {"order kept, nothing sorted", {"COM3", "COM1", "COM10"}, "COM3,COM1,COM10"},
      {"two equal names both kept", {"COM4", "COM4"}, "COM4,COM4"},
      {"the only name empty", {""}, "\"\""},
      {"two empty names", {"", ""}, ","},
      {"an empty name among others", {"COM1", "", "COM2"}, "COM1,,COM2"},
      {"empty name last", {"COM1", ""}, "COM1,"},
      {"space", {"USB Serial"}, "\"USB Serial\""},
      {"space alone", {" "}, "\" \""},
      {"comma", {"A,B"}, "\"A,B\""},
      {"quote doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {"a lone quote", {"\""}, "\"\"\"\""},
      {"tab", {"COM\t1"}, "\"COM\t1\""},
      {"control character 1", {std::string("\x01")}, "\"\x01\""},
      {"control character 31", {"COM\x1f"}, "\"COM\x1f\""},
      {"NUL byte inside", {std::string("A\0B", 3)}, std::string("\"A\0B\"", 5)},
      {"33 is not quoted", {"COM!"}, "COM!"},
      {"DEL is not quoted", {"COM\x7f"}, "COM\x7f"},
      {"bytes above 127 are not quoted", {"COM\xc4\xe9"}, "COM\xc4\xe9"},
      {"single quotes are not quoted", {"'x'"}, "'x'"},
      {"only the names that need it", {"COM1", "My Port", "COM2"}, "COM1,\"My Port\",COM2"},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.what, ports::JoinCommaText(r.items), r.text);
}

TEST_CASE("splitting keeps quotes and empty pieces, and an empty text gives no items") {
  struct Row {
    const char* what;
    std::string text;
    Items items;
  };
  // Splitting does no unquoting: each comma separates, even inside quotes. So "\"A,B\"" comes back
  // as two pieces, each keeping one quote, and doubled quotes stay doubled.
  const Row rows[] = {
      {"empty text", "", {}},
      {"one name", "COM1", {"COM1"}},
      {"order kept", "COM3,COM1", {"COM3", "COM1"}},
      {"trailing comma gives a final empty item", "COM1,", {"COM1", ""}},
      {"leading comma", ",COM1", {"", "COM1"}},
      {"empty piece between", "COM1,,COM2", {"COM1", "", "COM2"}},
      {"a lone comma", ",", {"", ""}},
      {"the quoted empty name stays two quotes", "\"\"", {"\"\""}},
      {"quotes kept", "\"USB Serial\",COM2", {"\"USB Serial\"", "COM2"}},
      {"doubled quotes stay doubled", "\"say \"\"hi\"\"\"", {"\"say \"\"hi\"\"\""}},
      {"a quoted comma still splits", "\"A,B\"", {"\"A", "B\""}},
  };
  for (const Row& r : rows) {
    // Both sides go through ShowItems, so a mismatch prints the pieces with their quotes and empty
    // strings visible.
    CHECK_EQ_AT(r.what, ShowItems(ports::SplitCommaText(r.text)), ShowItems(r.items));
  }
}

TEST_CASE("names without special characters come back from the box exactly") {
  const Items names = {"COM7", "COM1", "COM12", "COM1"};
  // A join followed by a split gives back the list exactly only for names that need no quotes;
  // order and the repeated COM1 both survive.
  CHECK_EQ(ShowItems(ports::SplitCommaText(ports::JoinCommaText(names))), ShowItems(names));
}
