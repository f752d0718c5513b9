// Text at the Windows boundary: the program's UTF-8 strings to and from the UTF-16
// that the W functions take, and ANSI code-page bytes to UTF-8.
#pragma once

#include <string>

namespace os {
namespace win32 {

// UTF-16 text for the W functions: std::wstring in all but name. Its own traits make
// it a type of this program, so the compiler builds only the members the program
// calls; for std::wstring itself libstdc++ declares every member prebuilt, and a
// static link then takes all of them (24 KB, most never called).
struct WideTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideTraits>;

// Every character is converted, embedded NULs included (the lengths are explicit);
// bytes that are not UTF-8 become U+FFFD rather than failing the call.
WideString Widen(const std::string& utf8);
std::string Narrow(const WideString& utf16);
std::string Narrow(const wchar_t* utf16, size_t units);

// Bytes in the ANSI code page of this machine, as UTF-8.
std::string AnsiCodePageToUtf8(const std::string& bytes);

}  // namespace win32
}  // namespace os
