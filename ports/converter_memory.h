// The kit of converters used before, kept in converter.txt in the configuration folder
// beside config.txt: its update after an Execute, its text, read tolerantly, and its
// load and save through the platform.
//
// The text holds one entry per converter, the one used most recently first, entries
// parted by a blank line. An entry is one "key=value" line each, CRLF-ended, written in
// this order and only for the values it holds:
//   vid=1A86                four hex digits (read in either case, kept in upper case)
//   pid=7523                four hex digits
//   serial=A5028            printable ASCII without blanks, at most 128 characters
//   port=COM7               UTF-8 without control characters, at most 255 bytes
//   used=2026-12-18 09:30   when it was last used, the user's local time
// An entry that breaks these rules (an unknown key, a value that breaks them, a key
// given twice, a vid without its pid, a serial without both, no port and no vid) is
// skipped and the others are read: half of a damaged entry could match another unit
// of the model. So is an entry for a converter that an earlier entry already holds.
// A file of one entry without its "used" line is what the release before the kit wrote,
// and reads as a kit of one. That release's reader takes no line it does not know and no
// second entry: it reads this release's files as no memory at all, and its own Execute
// then writes its one converter, which this release reads again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/held_files.h"
#include "platform/platform.h"
#include "ports/device_info.h"

namespace ports {

// The converters a technician's bag may hold, most of them.
inline constexpr size_t kKitSize = 8;

// One converter of the kit. `used` is "2026-12-18 09:30", empty when the file did not
// say (an earlier release's file).
struct RememberedConverter {
  DeviceIdentity identity;
  std::string used;
};

// The kit, the converter used most recently first, never two entries of one converter,
// at most kKitSize entries.
using ConverterKit = std::vector<RememberedConverter>;

// The identities of the kit, in its order: what the scan matches the ports against.
std::vector<DeviceIdentity> KitIdentities(const ConverterKit& kit);

// Whether two identities are one converter: the same vid, pid and serial (a converter
// without a serial: the same vid and pid without one); without vid and pid, the same
// port name, letter case aside.
bool SameConverter(const DeviceIdentity& a, const DeviceIdentity& b);

// Whether an identity can be kept: the rules above (a vid and pid or a port name at
// least, every value within its limits).
bool CanKeep(const DeviceIdentity& identity);

// "2026-12-18 09:30".
std::string UsedText(const os::LocalTime& time);

// The kit after a successful Execute with `used` at `when`: that converter first (moved
// there, with its new identity and time, when the kit held it), the one used longest
// ago dropped when a ninth comes. An identity that cannot be kept changes nothing.
ConverterKit WithConverterUsed(const ConverterKit& kit, const DeviceIdentity& used, const std::string& when);

// The file's text for a kit; entries that cannot be kept are left out.
std::string BuildConverterMemoryText(const ConverterKit& kit);

// The kit in the file's bytes, read entry by entry and only as far as kKitSize good
// ones; false (and `out` untouched) when no entry is good: the bytes are empty,
// damaged, foreign or binary. Only the first 16 KB are looked at, more than a full kit
// of the longest entries needs; an entry cut there is skipped. A UTF-8 byte-order mark
// is allowed, and lines end as text::SplitLines cuts them. Never throws.
bool ParseConverterMemoryText(const std::string& bytes, ConverterKit& out);

// The kit from <configDir>\converter.txt; false when there is no folder, no file, a
// file that cannot be read or one without a good entry. Never throws and never shows a
// box: a memory that cannot be read is simply no memory.
bool LoadConverterMemory(os::Platform& platform, const std::string& configDir, ConverterKit& out);

// Replaces <configDir>\converter.txt in one step (through converter-new.txt), so that a
// crash or a full disk leaves the old kit or the new one. The folder must exist (the
// window makes it as it does for config.txt). Returns false when the file could not be
// written; never throws, so that the caller can start the served program whatever
// happens here. A held file is waited for within `wait`, the budget of the action that
// saves it.
bool SaveConverterMemory(os::HeldFileWait& wait, const std::string& configDir, const ConverterKit& kit);

}  // namespace ports
