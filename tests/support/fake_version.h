// The file version the fake platform reports unless a test sets another: the release
// that a window on the fake believes it is, and so the VERSION of the settings it saves.
// A character array for the reason fake_profile.h gives.
#pragma once

inline constexpr char kFakeFileVersion[] = "0.9.0.0";
