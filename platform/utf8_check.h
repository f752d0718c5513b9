// Telling UTF-8 text from text in the ANSI code page that older releases wrote.
#pragma once

#include <string>

namespace text {

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no truncated,
// overlong or surrogate sequences, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

}  // namespace text
