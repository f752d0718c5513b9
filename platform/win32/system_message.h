// The system's own words for an error code, for the boxes and logs that say why a
// call failed.
#pragma once

#include <string>

namespace os {
namespace win32 {

// FormatMessageW's text for `error` in the user's language as UTF-8, without the
// line break Windows ends it with; "Error N" when the system has no text for it. Some
// texts name what failed as "%1" ("%1 is not a valid Win32 application."): `subject`,
// when given, takes its place.
std::string SystemMessage(unsigned long error, const std::string& subject = std::string());
// The same for the calling thread's last error; for a call that failed without
// setting one, says so.
std::string LastErrorMessage();

}  // namespace win32
}  // namespace os
