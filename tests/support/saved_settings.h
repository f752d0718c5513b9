// The settings file as the program saves it, written out by the tests themselves (never by
// the program's own writer, which they check): its six keys in their order, each line
// ended by CR LF, then an empty line.
#pragma once

#include <optional>
#include <string>

#include "support/fake_version.h"

namespace saved {

struct Settings {
  std::string version = kFakeFileVersion;
  std::string exe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  std::string ini = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
  std::string comText = "ser_port=COM";
  std::string configuration = "1";
  // None: no TIMEOUT line, as earlier releases saved while auto-execute was disabled.
  std::optional<std::string> timeout = "5";

  std::string Bytes() const {
    std::string out = "VERSION=" + version + "\r\nEXE_FILE=" + exe + "\r\nINI_FILE=" + ini +
                      "\r\nCOM_TEXT=" + comText + "\r\nCONFIGURATION=" + configuration + "\r\n";
    if (timeout) out += "TIMEOUT=" + *timeout + "\r\n";
    return out + "\r\n";
  }
};

}  // namespace saved
