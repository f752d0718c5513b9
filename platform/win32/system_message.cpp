// FormatMessageW for an error code, trimmed for a box or a log line.
#include "platform/win32/system_message.h"

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace os {
namespace win32 {

std::string SystemMessage(unsigned long error, const std::string& subject) {
  // Windows' messages are a line or two; a fixed buffer needs no LocalFree.
  wchar_t buffer[1024] = {};
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, buffer, static_cast<DWORD>(sizeof buffer / sizeof buffer[0]), nullptr);
  while (length > 0 &&
         (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
    --length;
  if (length == 0) return "Error " + std::to_string(error);
  std::string text = Narrow(buffer, length);
  // The inserts were left as they are: filling them from arguments we do not have
  // would read past them.
  if (!subject.empty()) {
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + subject.size())) {
      text.replace(at, 2, subject);
    }
  }
  return text;
}

std::string LastErrorMessage() {
  const DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS) return "Windows gave no reason.";
  return SystemMessage(error);
}

}  // namespace win32
}  // namespace os
