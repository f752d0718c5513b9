// Fuzz target for the served program's INI lines: splitting and joining lose nothing
// but the kind of line break, the port rewrite touches declaration lines only, and the
// one-pass rewrite of the bytes agrees with the line by line one, down to whether the
// file has a port line at all.
// Input: the port name and the prefix as libFuzzer's escaped strings ("\" ends each),
// then the INI bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "execute/ini_lines.h"
#include "platform/file_names.h"
#include "platform/text_lines.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using fuzzcheck::Show;

// The text as a saved file must read: every CR LF, lone CR and lone LF becomes CR LF,
// and non-empty text ends with CR LF.
std::string NormaliseBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) out += "\r\n";
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TrailingDigits(const std::string& text) {
  size_t start = text.size();
  while (start > 0 && IsDigit(text[start - 1])) --start;
  return text.substr(start);
}

void CheckSplitAndJoin(const std::string& bytes) {
  const std::vector<std::string> lines = text::SplitLines(bytes);
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, Show(line));
  }
  const std::string joined = text::JoinLines(lines);
  FUZZ_CHECK(joined == NormaliseBreaks(bytes), Show(bytes) + " joined as " + Show(joined));
  // A file the program wrote reads back as the same lines.
  FUZZ_CHECK(text::SplitLines(joined) == lines, Show(joined));
}

void CheckRewrite(const std::string& bytes, const std::string& prefix, const std::string& port) {
  const std::vector<std::string> before = text::SplitLines(bytes);
  std::vector<std::string> after = before;
  const bool changed = ini::RewritePortLines(after, prefix, port);
  // Built only when a check fails: the detail of FUZZ_CHECK is evaluated then alone.
  auto context = [&] { return "prefix " + Show(prefix) + ", port " + Show(port) + ", file " + Show(bytes); };

  FUZZ_CHECK(after.size() == before.size(), context());
  const std::string suffix = ini::PortSuffix(port);
  const std::string digits = TrailingDigits(port);
  FUZZ_CHECK(suffix == (digits.empty() ? port.substr(port.empty() ? 0 : port.size() - 1) : digits),
             context());

  bool anyDiffers = false;
  bool anyDeclares = false;
  for (size_t i = 0; i < before.size(); ++i) {
    const bool declares = !prefix.empty() && before[i].find(prefix) != std::string::npos;
    anyDeclares = anyDeclares || declares;
    auto where = [&] { return context() + ", line " + std::to_string(i) + " " + Show(before[i]); };
    if (!declares) {
      FUZZ_CHECK(after[i] == before[i], where() + " became " + Show(after[i]));
      continue;
    }
    if (after[i] != before[i]) {
      anyDiffers = true;
      FUZZ_CHECK(after[i] == prefix + suffix, where() + " became " + Show(after[i]));
    }
    // Whether kept or replaced, every declaration now names the selected port, with
    // its whole number. (A prefix ending in a digit would lend the line digits of its
    // own; the program's prefix ends in letters.)
    if (IsDigit(prefix.back())) continue;
    if (!digits.empty()) {
      FUZZ_CHECK(TrailingDigits(after[i]) == digits, where() + " left as " + Show(after[i]));
    } else if (port.empty()) {
      FUZZ_CHECK(after[i] == prefix, where() + " left as " + Show(after[i]));
    } else {
      FUZZ_CHECK(!after[i].empty() && after[i].back() == port.back(), where() + " left as " + Show(after[i]));
    }
  }
  // A change that is not reported would never be written to the file.
  if (anyDiffers) FUZZ_CHECK(changed, context());
  if (!changed) FUZZ_CHECK(after == before, context());

  // A change needs a line to change.
  if (changed) FUZZ_CHECK(anyDeclares, context());

  // The one-pass rewrite that the program writes with gives the same bytes and the
  // same answer as splitting, rewriting the lines and joining them: a replaced line,
  // declarations that name the port already, or no port line at all.
  const ini::PortLines expected = changed       ? ini::PortLines::kReplaced
                                  : anyDeclares ? ini::PortLines::kAlreadySet
                                                : ini::PortLines::kNone;
  ini::PortLines found =
      expected == ini::PortLines::kNone ? ini::PortLines::kReplaced : ini::PortLines::kNone;
  const std::string text = ini::RewritePortText(bytes, prefix, port, found);
  FUZZ_CHECK(found == expected, context() + " found " + std::to_string(static_cast<int>(found)));
  FUZZ_CHECK(text == text::JoinLines(after), context() + " gave " + Show(text));

  // A second Execute with the same port writes the same lines; with a prefix that
  // does not end in a digit and a named port it finds nothing to write at all.
  std::vector<std::string> again = after;
  const bool changedAgain = ini::RewritePortLines(again, prefix, port);
  FUZZ_CHECK(again == after, context());
  if (!port.empty() && !prefix.empty() && !IsDigit(prefix.back())) FUZZ_CHECK(!changedAgain, context());
}

void CheckFileNamePart(const std::string& path) {
  const std::string name = os::FileNamePart(path);
  FUZZ_CHECK(name.find_first_of("\\/:") == std::string::npos, Show(path) + " gave " + Show(name));
  FUZZ_CHECK(path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0,
             Show(path) + " gave " + Show(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string port = input.ConsumeRandomLengthString(16);
  const std::string prefix = input.ConsumeRandomLengthString(32);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  CheckSplitAndJoin(bytes);
  CheckRewrite(bytes, prefix, port);
  CheckFileNamePart(prefix);
  return 0;
}
