// Where the fake platform's profile keeps the program's files: its local application-data
// folder (the fake's default) and the configuration folder the program makes in it.
// Character arrays, whole from the start, so that a test's constants built from them see
// them whole: an inline std::string is made when the compiler pleases, and Clang for
// MinGW makes it after the including file's own constants.
#pragma once

namespace fake_profile {

inline constexpr char kLocalAppData[] = "C:\\Users\\tech\\AppData\\Local";
inline constexpr char kConfigFolder[] = "C:\\Users\\tech\\AppData\\Local\\Ostrel USB Loader";

}  // namespace fake_profile
