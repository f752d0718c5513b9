// The converter used last, kept in converter.txt in the configuration folder beside
// config.txt: its text, read tolerantly, and its load and save through the platform.
//
// The text is one "key=value" line each, CRLF-ended, written in this order and only for
// the values the identity holds:
//   vid=1A86        four hex digits (read in either case, kept in upper case)
//   pid=7523        four hex digits
//   serial=A5028    printable ASCII without blanks, at most 128 characters
//   port=COM7       UTF-8 without control characters, at most 255 bytes
// Anything else (an unknown key, a value that breaks these rules, a key given twice, a
// vid without its pid, a serial without both, no port and no vid) makes the whole file
// unreadable: half of a damaged memory could match another unit of the model.
#pragma once

#include <string>

#include "platform/held_files.h"
#include "platform/platform.h"
#include "ports/device_info.h"

namespace ports {

// The file's text for an identity; an identity breaking the rules above gives a text
// that reads back as nothing.
std::string BuildConverterMemoryText(const DeviceIdentity& identity);

// The identity in the file's bytes; false (and `out` untouched) when they are empty,
// damaged, foreign, larger than 4 KB or binary. A UTF-8 byte-order mark and blank
// lines are allowed, and lines end as text::SplitLines cuts them. Never throws.
bool ParseConverterMemoryText(const std::string& bytes, DeviceIdentity& out);

// The remembered converter from <configDir>\converter.txt; false when there is no
// folder, no file, a file that cannot be read or one that does not parse. Never throws
// and never shows a box: a memory that cannot be read is simply no memory.
bool LoadConverterMemory(os::Platform& platform, const std::string& configDir, DeviceIdentity& out);

// Replaces <configDir>\converter.txt in one step (through converter-new.txt), so that a
// crash or a full disk leaves the old memory or the new one. The folder must exist
// (the window makes it as it does for config.txt). Returns false when the file could
// not be written; never throws, so that the caller can start the served program
// whatever happens here. A held file is waited for within `wait`, the budget of the
// action that saves it.
bool SaveConverterMemory(os::HeldFileWait& wait, const std::string& configDir,
                         const DeviceIdentity& identity);

}  // namespace ports
