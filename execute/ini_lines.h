// The served program's INI file as a list of byte lines: the rewrite of its port
// declaration lines. Pure functions, no file access.
#pragma once

#include <string>
#include <vector>

namespace ini {

// What a port declaration line ends with for `portName`: the whole run of digits at
// the end of the name (COM12 -> "12"), or, for a name that does not end in a digit,
// its last character; empty for an empty name.
std::string PortSuffix(const std::string& portName);

// What a rewrite found: no port line, only lines already naming the port, or lines it
// replaced; in rising order, so that a file's finding is the greatest of its lines'.
enum class PortLines { kNone, kAlreadySet, kReplaced };

// The port-line rule, for one line, and the one place it is written: a port line is a
// line that contains `prefix` (a case-sensitive byte search; an empty prefix is found
// nowhere), and it becomes `prefix` + PortSuffix(portName) unless it already names
// that port. RewritePortText hands it only the lines that hold the prefix's bytes.
PortLines RewritePortLine(std::string& line, const std::string& prefix, const std::string& portName);

// RewritePortLine on every line, in place. True when any line was replaced.
bool RewritePortLines(std::vector<std::string>& lines, const std::string& prefix,
                      const std::string& portName);

// The same as text::JoinLines of the lines of `bytes` after RewritePortLines, in one pass
// over the bytes without a string per line: the served program's INI file may be
// large, and the rewrite should cost little more than reading it. Taken by value and
// given back without a copy when every break is CR LF and each replaced line keeps
// its length (a port digit for another). `found` tells what became of the port
// declaration lines.
std::string RewritePortText(std::string bytes, const std::string& prefix, const std::string& portName,
                            PortLines& found);

}  // namespace ini
