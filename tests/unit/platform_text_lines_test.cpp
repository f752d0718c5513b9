// Cutting text into lines: every kind of break, empty lines, the end of the text, and
// bytes that are no break; and joining them with CR LF.
#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "support/testkit.h"

namespace {

using Lines = std::vector<std::string>;
using testkit::Show;

}  // namespace

TEST_CASE("lines are cut at CR LF, lone CR and lone LF, with no empty last line") {
  struct Row {
    const char* note;
    std::string bytes;
    Lines lines;
  };
  const Row rows[] = {
      {"empty text", "", {}},
      {"no final break", "a=1", {"a=1"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"mixed, last line unterminated", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines inside and at the end", "\r\n\na\r\n\r\n", {"", "", "a", ""}},
      {"a saved file's closing empty line", "a\r\n\r\n", {"a", ""}},
      {"a single break", "\n", {""}},
      {"CR at the very end", "a\r", {"a"}},
      {"other bytes kept as they are", std::string("x\0y\t\xe9 \r\n", 8), {std::string("x\0y\t\xe9 ", 6)}},
      {"a NUL is no break", std::string("a\0\nb", 4), {std::string("a\0", 2), "b"}},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.note, Show(text::SplitLines(r.bytes)), Show(r.lines));
}

TEST_CASE("joining puts CR LF after every line, the last included") {
  CHECK_EQ(text::JoinLines({}), std::string());
  CHECK_EQ(text::JoinLines({""}), std::string("\r\n"));
  CHECK_EQ(text::JoinLines({"a", "", "b "}), std::string("a\r\n\r\nb \r\n"));
  // A CR LF file survives a split and a join byte for byte.
  const std::string crlf = "[port]\r\nser_port=COM1\r\n\r\nbaud=9600\r\n";
  CHECK_EQ(text::JoinLines(text::SplitLines(crlf)), crlf);
}
