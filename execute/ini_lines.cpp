// The INI file's lines: finding breaks exactly at the byte level, and the
// rewrite of the port declaration lines.
#include "execute/ini_lines.h"

#include <cstdint>
#include <cstring>

#include "platform/text_lines.h"

namespace ini {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits that `text` ends with; empty when it does not end in a digit.
std::string TrailingDigits(const std::string& text) {
  size_t start = text.size();
  while (start > 0 && IsDigit(text[start - 1])) --start;
  return text.substr(start);
}

// Whether `line` already declares the port whose suffix is `suffix`. A number is
// compared as the digit text the line ends with, so "COM13" never passes for port 3
// and "COM03" is rewritten to the exact text we would write ourselves.
bool AlreadyNames(const std::string& line, const std::string& suffix, bool numbered) {
  if (numbered) return TrailingDigits(line) == suffix;
  // A name without a number: only its last character is compared, and an empty
  // name has nothing to compare, so every declaration is rewritten to the prefix.
  return !suffix.empty() && !line.empty() && line.back() == suffix.back();
}

// The first of the bytes `a`, `b` and `c` at or after `from`; `n` when none is there.
// Eight bytes at a time: a byte loop, or a library memchr per line and byte, costs
// several times as much on a large file, under Wine above all.
size_t FindAnyOf(const char* data, size_t from, size_t n, unsigned char a, unsigned char b, unsigned char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  // Non-zero exactly when one of the eight bytes of `x` is zero.
  auto hasZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  while (from + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, data + from, 8);
    if (hasZero(word ^ (kOnes * a)) | hasZero(word ^ (kOnes * b)) | hasZero(word ^ (kOnes * c))) break;
    from += 8;
  }
  while (from < n) {
    const unsigned char byte = static_cast<unsigned char>(data[from]);
    if (byte == a || byte == b || byte == c) return from;
    ++from;
  }
  return n;
}

}  // namespace

std::string PortSuffix(const std::string& portName) {
  std::string digits = TrailingDigits(portName);
  if (!digits.empty()) return digits;
  return portName.empty() ? std::string() : portName.substr(portName.size() - 1);
}

PortLines RewritePortLine(std::string& line, const std::string& prefix, const std::string& portName) {
  if (prefix.empty() || line.find(prefix) == std::string::npos) return PortLines::kNone;
  const std::string suffix = PortSuffix(portName);
  if (AlreadyNames(line, suffix, !TrailingDigits(portName).empty())) return PortLines::kAlreadySet;
  line = prefix + suffix;
  return PortLines::kReplaced;
}

bool RewritePortLines(std::vector<std::string>& lines, const std::string& prefix,
                      const std::string& portName) {
  bool changed = false;
  for (std::string& line : lines) changed |= RewritePortLine(line, prefix, portName) == PortLines::kReplaced;
  return changed;
}

std::string RewritePortText(std::string bytes, const std::string& prefix, const std::string& portName,
                            PortLines& found) {
  found = PortLines::kNone;
  char* data = &bytes[0];
  const size_t n = bytes.size();
  // Lines hold no breaks, so a prefix with a break is found in no line.
  const bool searchable = !prefix.empty() && prefix.find_first_of("\r\n") == std::string::npos;
  const size_t prefixLength = prefix.size();
  // A line is searched for the prefix's last byte in the same pass that finds its
  // end, and only there is the rest of the prefix compared: one pass over the bytes.
  const unsigned char last = searchable ? static_cast<unsigned char>(prefix.back()) : '\n';
  // The text is given back as it came (no copy) until a line must be written
  // differently than it stands: a break that is not CR LF, or a replaced line of
  // another length. From there on it is built anew in `out`; the bytes before `kept`
  // are in `out` by then.
  std::string out;
  bool building = false;
  size_t kept = 0;
  auto rebuild = [&](size_t upTo) {
    if (!building) {
      // Lone CR or LF breaks grow to CR LF; a little room saves a copy for most files.
      out.reserve(n + n / 64 + 2);
      building = true;
    }
    out.append(data + kept, upTo - kept);
  };
  // A line holding the prefix goes through RewritePortLine itself, so the two ways of
  // rewriting cannot differ; such lines are few.
  std::string line;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    bool declares = false;
    for (;;) {
      end = FindAnyOf(data, end, n, '\r', '\n', last);
      if (end >= n || data[end] == '\r' || data[end] == '\n') break;
      if (end + 1 >= start + prefixLength &&
          std::memcmp(data + end + 1 - prefixLength, prefix.data(), prefixLength) == 0)
        declares = true;
      ++end;
    }
    // Cut where text::SplitLines cuts; its own scan spares a string per line, for one pass.
    const size_t breakLength = text::BreakLength(bytes, end);
    bool replaced = false;
    if (declares) {
      line.assign(data + start, end - start);
      const PortLines kind = RewritePortLine(line, prefix, portName);
      replaced = kind == PortLines::kReplaced;
      if (kind > found) found = kind;
    }
    if (replaced && !building && breakLength == 2 && line.size() == end - start) {
      std::memcpy(data + start, line.data(), end - start);  // in place, same length
    } else if (replaced || breakLength != 2) {
      rebuild(start);
      if (replaced) {
        out += line;
      } else {
        out.append(data + start, end - start);
      }
      out += "\r\n";
      kept = end + breakLength;
    }
    start = end + breakLength;
  }
  if (!building) return bytes;
  rebuild(n);
  return out;
}

}  // namespace ini
