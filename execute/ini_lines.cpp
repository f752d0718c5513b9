// The INI file's lines: splitting and joining exactly at the byte level, and the
// rewrite of the port declaration lines.
#include "execute/ini_lines.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string PortSuffix(const std::string& portName) {
  std::string digits = TrailingDigits(portName);
  if (!digits.empty()) return digits;
  return portName.empty() ? std::string() : portName.substr(portName.size() - 1);
}

bool RewritePortLines(std::vector<std::string>& lines, const std::string& prefix,
                      const std::string& portName) {
  if (prefix.empty()) return false;
  const std::string suffix = PortSuffix(portName);
  const bool numbered = !TrailingDigits(portName).empty();
  const std::string replacement = prefix + suffix;
  bool changed = false;
  for (std::string& line : lines) {
    if (line.find(prefix) == std::string::npos) continue;
    if (AlreadyNames(line, suffix, numbered)) continue;
    line = replacement;
    changed = true;
  }
  return changed;
}

std::string RewritePortText(const std::string& bytes, const std::string& prefix, const std::string& portName,
                            PortLines& found) {
  found = PortLines::kNone;
  const char* data = bytes.data();
  const size_t n = bytes.size();
  std::string out;
  // Lone CR or LF breaks grow to CR LF; a little room saves a copy for most files.
  out.reserve(n + n / 64 + 2);
  // Lines hold no breaks, so a prefix with a break is found in no line.
  const bool searchable = !prefix.empty() && prefix.find_first_of("\r\n") == std::string::npos;
  // The next prefix, CR and LF at or after `start`, each found once by a fast search
  // over the rest of the text rather than line by line.
  auto nextOf = [&](char c, size_t from) {
    const void* hit = from < n ? std::memchr(data + from, c, n - from) : nullptr;
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : n;
  };
  auto nextPrefix = [&](size_t from) {
    const size_t at = searchable ? bytes.find(prefix, from) : std::string::npos;
    return at == std::string::npos ? n : at;
  };
  size_t cr = nextOf('\r', 0), lf = nextOf('\n', 0), declaration = nextPrefix(0);
  // A line holding the prefix goes through RewritePortLines itself, so the two ways
  // of rewriting cannot differ; such lines are few.
  std::vector<std::string> line(1);
  // Bytes before `kept` are in `out`; a run of unchanged CR LF lines is copied whole.
  size_t kept = 0;
  size_t start = 0;
  while (start < n) {
    if (cr < start) cr = nextOf('\r', start);
    if (lf < start) lf = nextOf('\n', start);
    if (declaration < start) declaration = nextPrefix(start);
    const size_t end = std::min(cr, lf);
    size_t breakLength = 0;
    if (end < n) breakLength = (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? 2 : 1;
    const bool declares = declaration < end;
    if (declares || breakLength != 2) {
      out.append(data + kept, start - kept);
      if (declares) {
        line[0].assign(data + start, end - start);
        if (RewritePortLines(line, prefix, portName)) {
          found = PortLines::kReplaced;
        } else if (found == PortLines::kNone) {
          found = PortLines::kAlreadySet;
        }
        out += line[0];
      } else {
        out.append(data + start, end - start);
      }
      out += "\r\n";
      kept = end + breakLength;
    }
    start = end + breakLength;
  }
  out.append(data + kept, n - kept);
  return out;
}

std::string FileNamePart(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace ini
