// The one-pass rewrite of the INI text against the split, rewrite and join it stands
// for: every mix of line breaks, declaration lines and other text up to five pieces,
// for numbered, lettered and empty port names and for an empty prefix; and what it
// says it found, port line or none.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "execute/ini_lines.h"
#include "platform/text_lines.h"
#include "support/testkit.h"

namespace ini {
// Lets CHECK_EQ_AT print a PortLines finding by name; a value outside the three enumerators prints
// as "?".
inline std::ostream& operator<<(std::ostream& out, PortLines found) {
  switch (found) {
    case PortLines::kNone:
      return out << "no port line";
    case PortLines::kAlreadySet:
      return out << "already set";
    case PortLines::kReplaced:
      return out << "replaced";
  }
  return out << "?";
}
}  // namespace ini

namespace {

using ini::PortLines;

// The rewrite line by line, and what it found: a line holding the prefix or none.
std::string ByLines(const std::string& bytes, const std::string& prefix, const std::string& port,
                    PortLines& found) {
  // The reference result: split, rewrite and join, with the finding worked out separately so that
  // the one-pass RewritePortText can be compared against it on both counts.
  std::vector<std::string> lines = text::SplitLines(bytes);
  // An empty prefix is never counted as declared, because find("") matches at position 0 of every
  // line and would make any file look declared.
  const bool declared =
      !prefix.empty() && std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(prefix) != std::string::npos;
      });
  const bool changed = ini::RewritePortLines(lines, prefix, port);
  // If the rewrite changed a line, the finding is kReplaced; if it did not but some line holds the
  // prefix, it is kAlreadySet; otherwise it is kNone. For example, "ser_port=COM3\n" with port
  // COM3 changes nothing but holds the prefix, so the finding is kAlreadySet.
  found = changed ? PortLines::kReplaced : declared ? PortLines::kAlreadySet : PortLines::kNone;
  return text::JoinLines(lines);
}

}  // namespace

TEST_CASE("the one-pass rewrite gives the bytes and the finding of split, rewrite and join") {
  // Break pieces next to each other form mixed breaks, so "\r" then "\n" reads as one CR LF. The
  // empty piece makes each shorter text come round again inside longer sequences.
  const std::vector<std::string> pieces = {
      "\r", "\n", "\r\n", "x=1", "ser_port=COM1", "ser_port=COM12", ";ser_port=COMA", ""};
  const std::vector<std::string> ports = {"COM1", "COM12", "COM2", "USB", ""};
  const std::vector<std::string> prefixes = {"ser_port=COM", ""};
  int compared = 0;
  int differing = 0;
  const size_t kMostPieces = 5;
  for (size_t length = 0; length <= kMostPieces; ++length) {
    std::vector<size_t> index(length, 0);
    for (;;) {
      std::string bytes;
      for (size_t i : index) bytes += pieces[i];
      for (const std::string& prefix : prefixes) {
        for (const std::string& port : ports) {
          PortLines expectedFound = PortLines::kNone;
          // found starts at a value that RewritePortText must overwrite; if the call never sets
          // it, the comparison still catches this whenever the true finding is not kReplaced.
          PortLines found = PortLines::kReplaced;
          const std::string expected = ByLines(bytes, prefix, port, expectedFound);
          const std::string got = ini::RewritePortText(bytes, prefix, port, found);
          ++compared;
          if (got != expected || found != expectedFound) {
            // Only the first few, or one fault would print thousands of lines.
            if (++differing <= 5) {
              std::string where = testkit::Show(bytes);
              where.append(" ").append(port).append(" ").append(prefix);
              CHECK_EQ_AT(where, got, expected);
              CHECK_EQ_AT(where, found, expectedFound);
            }
          }
        }
      }
      // The index vector works as an odometer in base pieces.size(), with index[0] turning
      // fastest. A digit that wraps is reset to 0 and carries into the next one; once the carry
      // runs past the last digit, every sequence of this length has been seen. For length 0 the
      // loop body runs once, on the empty text.
      size_t k = 0;
      while (k < length && ++index[k] == pieces.size()) index[k++] = 0;
      if (k == length) break;
    }
  }
  CHECK_EQ(differing, 0);
  // 8^0 + 8^1 + … + 8^5 = 37449 texts, each tried with 2 prefixes × 5 ports, gives 374490
  // comparisons. This bound checks that the enumeration actually ran in full.
  CHECK(compared > 300000);
}

TEST_CASE("the one-pass rewrite on a few files as they come, and whether they have a port line") {
  struct Row {
    const char* note;
    std::string bytes;
    std::string prefix;
    std::string port;
    std::string expected;
    PortLines found;
  };
  const std::string p = "ser_port=COM";
  const Row rows[] = {
      {"empty file", "", p, "COM3", "", PortLines::kNone},
      {"declaration in the middle, mixed breaks", "a\nser_port=COM1\rb\r\n", p, "COM3",
       "a\r\nser_port=COM3\r\nb\r\n", PortLines::kReplaced},
      {"already the port: breaks still become CR LF", "ser_port=COM3\n", p, "COM3", "ser_port=COM3\r\n",
       PortLines::kAlreadySet},
      {"no final break", "x\r\nser_port=COM7", p, "COM12", "x\r\nser_port=COM12\r\n", PortLines::kReplaced},
      {"one line set, a later one replaced", "ser_port=COM3\r\n;ser_port=COM1\r\n", p, "COM3",
       "ser_port=COM3\r\nser_port=COM3\r\n", PortLines::kReplaced},
      {"a fresh file without the line", "[serial]\r\nbaud=9600\r\n", p, "COM3", "[serial]\r\nbaud=9600\r\n",
       PortLines::kNone},
      {"a blank too many in the prefix", "ser_port=COM1\r\n", "ser_port=COM ", "COM3", "ser_port=COM1\r\n",
       PortLines::kNone},
      {"letter case differs", "SER_PORT=COM1\r\n", p, "COM3", "SER_PORT=COM1\r\n", PortLines::kNone},
      {"empty prefix", "ser_port=COM1\r\n", "", "COM3", "ser_port=COM1\r\n", PortLines::kNone},
      {"a prefix across a line break", "ser_port=\r\nCOM1\r\n", "ser_port=\r\nCOM", "COM3",
       "ser_port=\r\nCOM1\r\n", PortLines::kNone},
      {"UTF-16 text: no byte run matches",
       std::string("s\0e\0r\0_\0p\0o\0r\0t\0=\0C\0O\0M\0"
                   "1\0",
                   26),
       p, "COM3",
       std::string("s\0e\0r\0_\0p\0o\0r\0t\0=\0C\0O\0M\0"
                   "1\0",
                   26) +
           "\r\n",
       PortLines::kNone},
  };
  for (const Row& r : rows) {
    // found is seeded with the opposite of the expected finding, so a call that leaves it unset
    // fails the check at 447.
    PortLines found = r.found == PortLines::kNone ? PortLines::kReplaced : PortLines::kNone;
    CHECK_EQ_AT(r.note, ini::RewritePortText(r.bytes, r.prefix, r.port, found), r.expected);
    CHECK_EQ_AT(r.note, found, r.found);
  }
}
