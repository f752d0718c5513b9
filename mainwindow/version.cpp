// The program's own version, read from its version resource.
#include <string>

#include "mainwindow/uOstrelUSBLoader.h"

void TfrmOstrelLoader::GetFileVersionNumbers(std::uint16_t& Major, std::uint16_t& Minor,
                                             std::uint16_t& Release, std::uint16_t& Build) {
  std::uint16_t v[4];
  if (!FPlatform.OwnFileVersion(v[0], v[1], v[2], v[3])) return;  // outputs left unset
  Major = v[0];
  Minor = v[1];
  Release = v[2];
  Build = v[3];
}

std::string TfrmOstrelLoader::GetVersionString() {
  // Zeros stand in when the resource cannot be read, so the text is always
  // four numbers.
  std::uint16_t major = 0, minor = 0, release = 0, build = 0;
  GetFileVersionNumbers(major, minor, release, build);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}
