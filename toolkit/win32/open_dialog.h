// The standard open-file dialog's filter in the form Windows takes.
#pragma once

#include <string>

#include "platform/win32/wide.h"

namespace tk {
namespace win32 {

// "Description|*.ext|Other|*.a;*.b" -> "Description\0*.ext\0Other\0*.a;*.b\0\0":
// every bar becomes a NUL, and the list ends with two.
os::win32::WideString FilterList(const std::string& filter);

}  // namespace win32
}  // namespace tk
