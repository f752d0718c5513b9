// Files that travel inside the program: the help page and its header picture.
#pragma once

#include <string>

namespace resources {
// The help page as stored (plain ASCII HTML).
std::string HelpPage();
// The header picture's JPEG bytes, exactly as stored.
std::string HeaderJpeg();
}  // namespace resources
