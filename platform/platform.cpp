// Helpers shared by every implementation of the services.
#include "platform/platform.h"

namespace os {

std::string Quoted(const char* what, const std::string& path) {
  return std::string(what) + " \"" + path + "\"";
}

}  // namespace os
