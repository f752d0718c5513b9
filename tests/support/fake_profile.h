// Where the fake platform's profile keeps the program's files: its local application-data
// folder (the fake's default) and the configuration folder the program makes in it.
#pragma once

#include <string>

namespace fake_profile {

inline const std::string kLocalAppData = "C:\\Users\\tech\\AppData\\Local";
inline const std::string kConfigFolder = kLocalAppData + "\\Ostrel USB Loader";

}  // namespace fake_profile
