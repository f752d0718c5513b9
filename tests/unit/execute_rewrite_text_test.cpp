// The one-pass rewrite of the INI text against the split, rewrite and join it stands
// for: every mix of line breaks, declaration lines and other text up to five pieces,
// for numbered, lettered and empty port names and for an empty prefix.
#include <string>
#include <vector>

#include "execute/ini_lines.h"
#include "support/testkit.h"

namespace {

std::string ByLines(const std::string& bytes, const std::string& prefix, const std::string& port,
                    bool& changed) {
  std::vector<std::string> lines = ini::SplitLines(bytes);
  changed = ini::RewritePortLines(lines, prefix, port);
  return ini::JoinLines(lines);
}

}  // namespace

TEST_CASE("the one-pass rewrite gives the bytes and the flag of split, rewrite and join") {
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
          bool expectedChanged = false;
          bool changed = true;
          const std::string expected = ByLines(bytes, prefix, port, expectedChanged);
          const std::string got = ini::RewritePortText(bytes, prefix, port, changed);
          ++compared;
          if (got != expected || changed != expectedChanged) {
            // Only the first few, or one fault would print thousands of lines.
            if (++differing <= 5) {
              std::string where = testkit::Show(bytes);
              where.append(" ").append(port).append(" ").append(prefix);
              CHECK_EQ_AT(where, got, expected);
              CHECK_EQ_AT(where, changed, expectedChanged);
            }
          }
        }
      }
      size_t k = 0;
      while (k < length && ++index[k] == pieces.size()) index[k++] = 0;
      if (k == length) break;
    }
  }
  CHECK_EQ(differing, 0);
  CHECK(compared > 300000);
}

TEST_CASE("the one-pass rewrite on a few files as they come") {
  struct Row {
    const char* note;
    std::string bytes;
    std::string port;
    std::string expected;
    bool changed;
  };
  const Row rows[] = {
      {"empty file", "", "COM3", "", false},
      {"declaration in the middle, mixed breaks", "a\nser_port=COM1\rb\r\n", "COM3",
       "a\r\nser_port=COM3\r\nb\r\n", true},
      {"already the port: breaks still become CR LF", "ser_port=COM3\n", "COM3", "ser_port=COM3\r\n", false},
      {"no final break", "x\r\nser_port=COM7", "COM12", "x\r\nser_port=COM12\r\n", true},
  };
  for (const Row& r : rows) {
    bool changed = !r.changed;
    CHECK_EQ_AT(r.note, ini::RewritePortText(r.bytes, "ser_port=COM", r.port, changed), r.expected);
    CHECK_EQ_AT(r.note, changed, r.changed);
  }
}

TESTKIT_MAIN
