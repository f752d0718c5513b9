// Text cut into lines, one rule for every file the program reads, and lines joined for
// every file it writes. It sits in the platform layer, the lowest one: the settings,
// the INI rewrite, the help export and the window description all stand above it, and
// none of them may use another's helpers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace text {

// Cuts bytes into lines at CR LF, at a lone CR and at a lone LF; the breaks belong to
// no line and every other byte (NUL included) stays as it is. Text after the last
// break is the last line, a final break adds no empty line, and no bytes give no lines.
std::vector<std::string> SplitLines(const std::string& bytes);

// Each line followed by CR LF, the last one included: SplitLines undone, with every
// break made CR LF, so that the file reads the same in any Windows editor.
std::string JoinLines(const std::vector<std::string>& lines);

// The length of the break at `at`, as SplitLines cuts: 2 for CR LF, 1 for a lone CR or
// LF, 0 for any other byte and past the end. For a reader that scans on its own.
inline size_t BreakLength(const std::string& bytes, size_t at) {
  if (at >= bytes.size() || (bytes[at] != '\r' && bytes[at] != '\n')) return 0;
  return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
}

}  // namespace text
