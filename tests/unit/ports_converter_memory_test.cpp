// converter.txt: the kit's update after an Execute, the text written for a kit, what
// reading accepts, skips and refuses (an earlier release's file, and this release's
// file as the earlier release reads it), and its load and save through the services,
// failures included.
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/text_lines.h"
#include "platform/utf8_check.h"
#include "ports/case_blind.h"
#include "ports/converter_memory.h"
#include "support/fake_profile.h"
#include "support/testkit.h"

using ports::ConverterKit;
using ports::DeviceIdentity;

namespace {

// Every path below is the fake profile's configuration folder plus a backslash and a file name,
// the same form the code under test builds.
const std::string kDir = fake_profile::kConfigFolder;
const std::string kFile = kDir + "\\converter.txt";
// The save writes this temporary before replacing kFile; the tests check it is gone after every
// save, whether or not the save succeeded.
const std::string kTemp = kDir + "\\converter-new.txt";
// Lets the save test confirm that the settings file beside converter.txt is left exactly as it
// was.
const std::string kConfig = kDir + "\\config.txt";

// One line per identity. Serial and port go through testkit::Show, so an empty value stays visible
// in a failure instead of vanishing.
std::string ShowIdentity(const DeviceIdentity& id) {
  return "vid=" + id.vid + " pid=" + id.pid + " serial=" + testkit::Show(id.serial) +
         " port=" + testkit::Show(id.portName);
}

// Brackets each entry in kit order and adds " used <time>" only when the time is non-empty, so
// order, identity and time all count in the comparisons.
std::string ShowKit(const ConverterKit& kit) {
  std::string text;
  for (const ports::RememberedConverter& entry : kit) {
    text += "[" + ShowIdentity(entry.identity) + (entry.used.empty() ? "" : " used " + entry.used) + "] ";
  }
  return text;
}

// Three identity shapes the tests lean on: vid, pid, serial and port; vid, pid and port with no
// serial; and a port name alone.
const DeviceIdentity kFtdi = {"0403", "6001", "A50285BIA", "COM9"};
const DeviceIdentity kCh340 = {"1A86", "7523", "", "COM7"};
const DeviceIdentity kBluetooth = {"", "", "", "COM3"};
// A kit seeded into the output before a parse or load that should fail; finding it unchanged
// afterwards shows that failure leaves the caller's kit alone.
const ConverterKit kUntouched = {{{"FFFF", "FFFF", "UNTOUCHED", "COM99"}, ""}};

// A converter of its own serial, for kits of many.
DeviceIdentity Unit(int n) { return {"0403", "6001", "UNIT" + std::to_string(n), "COM" + std::to_string(n)}; }

// The reader of the release before the kit (0.9.1.0), as it was: one identity, every
// line one of its four keys, once each. It stands for that release in the rows that ask
// what it makes of this release's file.
bool EarlierIsSerial(const std::string& text) {
  // A serial must be 1 to 128 bytes, each from 33 to 126, so no space and no control byte. "A5 02"
  // fails on the space (32); 129 'S' fails on length.
  if (text.empty() || text.size() > 128) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
  }
  return true;
}

// A port name must be 1 to 255 bytes of valid UTF-8 with no byte below 32 and no 127. Bytes above
// 127 pass when they form UTF-8, so "\xC3\xA9" is accepted but a lone "\xE9" is not.
bool EarlierIsPortName(const std::string& text) {
  if (text.empty() || text.size() > 255 || !text::IsValidUtf8(text)) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return false;
  }
  return true;
}

bool EarlierReleaseReads(const std::string& bytes, DeviceIdentity& out) {
  // More than 4096 bytes is refused before any line is looked at.
  if (bytes.size() > 4096) return false;
  // A UTF-8 byte-order mark is skipped if present. On a text shorter than three bytes, compare
  // simply returns non-zero, so the start stays 0.
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  DeviceIdentity read;
  // One flag per key, indexed by the slot set below: 0 vid, 1 pid, 2 serial, 3 port.
  bool seen[4] = {false, false, false, false};
  for (const std::string& line : text::SplitLines(bytes.substr(start))) {
    // Blank lines are skipped wherever they stand, so this reader folds the whole file into one
    // identity rather than parting entries.
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    // Any non-blank line without '=' refuses the whole file, not just that line.
    if (equals == std::string::npos) return false;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    int slot;
    // A key counts only together with a valid value. A known key with a bad value, or any other
    // key such as used, falls to the else branch and refuses the file. This is why a file carrying
    // a used= line is not read.
    if (key == "vid" && ports::IsHex4(value)) {
      slot = 0;
      // Hex is kept in upper case, so "1a86" reads as "1A86".
      read.vid = ports::UpperCase(value);
    } else if (key == "pid" && ports::IsHex4(value)) {
      slot = 1;
      read.pid = ports::UpperCase(value);
    } else if (key == "serial" && EarlierIsSerial(value)) {
      slot = 2;
      read.serial = value;
    } else if (key == "port" && EarlierIsPortName(value)) {
      slot = 3;
      read.portName = value;
    } else {
      return false;
    }
    // A key seen twice refuses the file, even when both values are equal.
    if (seen[slot]) return false;
    seen[slot] = true;
  }
  // vid and pid must come as a pair, a serial needs them, and there must be either a model or a
  // port. "port=COM3" alone passes; "vid=0403" with a port but no pid fails the first test.
  if (read.vid.empty() != read.pid.empty()) return false;
  if (!read.serial.empty() && read.vid.empty()) return false;
  if (read.vid.empty() && read.portName.empty()) return false;
  // out is assigned only on success, so a refused file leaves the caller's identity as it was.
  out = read;
  return true;
}

// A save as an action of its own, with the whole wait for held files.
bool Save(os::Platform& platform, const std::string& configDir, const ports::ConverterKit& kit) {
  // Each call builds its own HeldFileWait over the platform, so separate saves in one test share
  // no wait state.
  os::HeldFileWait wait(platform);
  return ports::SaveConverterMemory(wait, configDir, kit);
}

}  // namespace

TEST_CASE("the kit after an Execute: that converter first, once, the oldest dropped past eight") {
  ConverterKit eight;
  // Unit(1) first through Unit(8) last, so Unit(8) stands for the converter used longest ago.
  for (int n = 1; n <= 8; ++n) eight.push_back({Unit(n), "2026-12-0" + std::to_string(n % 10) + " 08:00"});
  ConverterKit eightAfterNinth = {{Unit(9), "2026-12-18 09:30"}};
  // Expected after a ninth converter: Unit(9) in front, then the first seven; end() - 1 drops
  // Unit(8), keeping the kit at eight.
  eightAfterNinth.insert(eightAfterNinth.end(), eight.begin(), eight.end() - 1);
  ConverterKit fourthMoved = {{Unit(4), "2026-12-18 09:30"}};
  // Expected after Unit(4) is used again: it moves to the front with the new time, and the other
  // seven keep their order.
  for (const auto& entry : eight) {
    if (entry.identity != Unit(4)) fourthMoved.push_back(entry);
  }
  const DeviceIdentity ch340Moved = {"1A86", "7523", "", "COM12"};
  const DeviceIdentity ch340WithSerial = {"1A86", "7523", "5&1", "COM12"};
  // The row using this checks that port-only identities match regardless of letter case, and that
  // the entry then takes this new spelling.
  const DeviceIdentity bluetoothInCapitals = {"", "", "", "com3"};
  struct Row {
    const char* what;
    ConverterKit kit;
    DeviceIdentity used;
    ConverterKit expected;
  };
  // One fixed time for every row, so the expected kits can name it.
  const std::string now = "2026-12-18 09:30";
  const Row rows[] = {
      {"a first converter", {}, kFtdi, {{kFtdi, now}}},
      {"a new converter goes first",
       {{kFtdi, "2026-12-17 10:00"}},
       kCh340,
       {{kCh340, now}, {kFtdi, "2026-12-17 10:00"}}},
      {"the first again: only its time changes",
       {{kFtdi, "2026-12-17 10:00"}, {kCh340, "2026-12-16 10:00"}},
       kFtdi,
       {{kFtdi, now}, {kCh340, "2026-12-16 10:00"}}},
      {"one used before moves to the front, with the port it has now",
       {{kFtdi, "2026-12-17 10:00"}, {kCh340, "2026-12-16 10:00"}},
       ch340Moved,
       {{ch340Moved, now}, {kFtdi, "2026-12-17 10:00"}}},
      {"one from the middle of a full kit moves to the front", eight, Unit(4), fourthMoved},
      {"a ninth drops the one used longest ago", eight, Unit(9), eightAfterNinth},
      {"one without serial beside one with: two converters",
       {{kCh340, "2026-12-17 10:00"}},
       ch340WithSerial,
       {{ch340WithSerial, now}, {kCh340, "2026-12-17 10:00"}}},
      {"a port remembered by name is the same port in other letter case",
       {{kBluetooth, "2026-12-17 10:00"}, {kFtdi, "2026-12-16 10:00"}},
       bluetoothInCapitals,
       {{bluetoothInCapitals, now}, {kFtdi, "2026-12-16 10:00"}}},
      {"a port name is not a converter that had that name",
       {{kCh340, "2026-12-17 10:00"}},
       {"", "", "", "COM7"},
       {{{"", "", "", "COM7"}, now}, {kCh340, "2026-12-17 10:00"}}},
      {"an identity that cannot be kept changes nothing",
       {{kFtdi, "2026-12-17 10:00"}},
       {"", "", "", ""},
       {{kFtdi, "2026-12-17 10:00"}}},
  };
  for (const Row& r : rows) {
    // WithConverterUsed gets the row's kit, identity and time, and its result is compared through
    // ShowKit, so order, identities and times all count.
    CHECK_EQ_AT(r.what, ShowKit(ports::WithConverterUsed(r.kit, r.used, now)), ShowKit(r.expected));
  }
  // UsedText pads month, day, hour and minute to two digits, puts dashes between the date parts
  // and a space before the time.
  CHECK_EQ(ports::UsedText({2026, 1, 5, 7, 3}), "2026-01-05 07:03");
}

TEST_CASE("the text holds an entry per converter, parted by blank lines, and reads back the same") {
  struct Row {
    const char* what;
    ConverterKit kit;
    std::string text;
  };
  // The expected text fixes the key order vid, pid, serial, port, used. Empty fields are left out,
  // each line ends in CR LF, and one blank CR LF line parts entries, with none after the last.
  const Row rows[] = {
      {"serial, no time: an earlier release's file",
       {{kFtdi, ""}},
       "vid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=COM9\r\n"},
      {"model only",
       {{kCh340, "2026-12-18 09:30"}},
       "vid=1A86\r\npid=7523\r\nport=COM7\r\nused=2026-12-18 09:30\r\n"},
      {"port name only", {{kBluetooth, ""}}, "port=COM3\r\n"},
      {"model without a port", {{{"1A86", "7523", "", ""}, ""}}, "vid=1A86\r\npid=7523\r\n"},
      {"port with an equals sign and letters beyond ASCII",
       {{{"", "", "", "Port=\xC3\xA9 1"}, ""}},
       "port=Port=\xC3\xA9 1\r\n"},
      {"serial with punctuation",
       {{{"2341", "0043", "7563_33!&x", "COM4"}, ""}},
       "vid=2341\r\npid=0043\r\nserial=7563_33!&x\r\nport=COM4\r\n"},
      {"three, the most recent first",
       {{kCh340, "2026-12-18 09:30"}, {kFtdi, "2026-12-17 16:05"}, {kBluetooth, ""}},
       "vid=1A86\r\npid=7523\r\nport=COM7\r\nused=2026-12-18 09:30\r\n"
       "\r\nvid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=COM9\r\nused=2026-12-17 16:05\r\n"
       "\r\nport=COM3\r\n"},
  };
  for (const Row& r : rows) {
    // Each row is checked both ways: the built text must equal the row's text, and parsing that
    // text must give back the same kit.
    CHECK_EQ_AT(r.what, ports::BuildConverterMemoryText(r.kit), r.text);
    ConverterKit read;
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), true);
    CHECK_EQ_AT(r.what, ShowKit(read), ShowKit(r.kit));
  }
  // What cannot be kept is not written.
  CHECK_EQ(ports::BuildConverterMemoryText({{{"", "", "", ""}, ""}, {kBluetooth, "not a time"}}),
           "port=COM3\r\n");
}

TEST_CASE("reading: an earlier release's file, a broken entry, an overlong file, and the earlier reader") {
  std::string twenty;
  // Twenty entries of model and serial, each followed by a blank line; only the first eight may
  // come back.
  for (int n = 1; n <= 20; ++n)
    twenty += "vid=0403\r\npid=6001\r\nserial=UNIT" + std::to_string(n) + "\r\n\r\n";
  ConverterKit firstEight;
  for (int n = 1; n <= 8; ++n) firstEight.push_back({{"0403", "6001", "UNIT" + std::to_string(n), ""}, ""});
  // Good entries, then padding past 16 KB, then one more: only the front is looked at.
  const std::string padded = "port=COM1\r\n\r\nport=COM2\r\n" + std::string(20000, '\n') + "port=COM5\r\n";
  // An entry that the 16 KB end cuts: "port=COM2" might be the first letters of COM21.
  const std::string cutEntry = "port=COM1\r\n" + std::string(16384 - 11 - 9, '\n') + "port=COM21\r\n";
  struct Row {
    const char* what;
    std::string text;
    ConverterKit kit;
  };
  const Row rows[] = {
      {"an earlier release's file: a kit of one", "vid=1A86\r\npid=7523\r\nport=COM7\r\n", {{kCh340, ""}}},
      {"a broken entry among good ones is skipped",
       "vid=1A86\r\npid=7523\r\nport=COM7\r\n\r\nvid=0403\r\npid=60G1\r\nport=COM9\r\n\r\nport=COM3\r\n",
       {{kCh340, ""}, {kBluetooth, ""}}},
      {"an entry with an unknown key is skipped",
       "colour=red\r\nport=COM1\r\n\r\nport=COM3\r\n",
       {{kBluetooth, ""}}},
      {"an entry with a time that cannot be is skipped",
       "port=COM1\r\nused=2026-13-01 10:00\r\n\r\nport=COM3\r\nused=2026-12-31 23:59\r\n",
       {{kBluetooth, "2026-12-31 23:59"}}},
      {"a converter given twice: the first one",
       "port=COM3\r\n\r\nport=com3\r\n\r\nvid=1A86\r\npid=7523\r\nport=COM7\r\n",
       {{kBluetooth, ""}, {kCh340, ""}}},
      {"an overlong file: as far as eight good entries", twenty, firstEight},
      {"several blank lines, other line ends, lower-case hex, a byte-order mark",
       "\xEF\xBB\xBF\n\nport=COM3\n\n\n\rvid=1a86\rpid=7523\rport=COM7",
       {{kBluetooth, ""}, {kCh340, ""}}},
      {"past 16 KB nothing is looked at", padded, {{{"", "", "", "COM1"}, ""}, {{"", "", "", "COM2"}, ""}}},
      {"an entry cut at 16 KB is skipped", cutEntry, {{{"", "", "", "COM1"}, ""}}},
  };
  for (const Row& r : rows) {
    ConverterKit read;
    // Every row still parses as a success, because at least one good entry survives the ones
    // skipped.
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), true);
    CHECK_EQ_AT(r.what, ShowKit(read), ShowKit(r.kit));
  }

  // What the release before the kit makes of the files: its own file is this release's
  // kit of one; a file of this release, which says when each converter was used and may
  // hold several, it refuses whole (it takes no line it does not know), so that release
  // runs as with nothing remembered until its own Execute writes its one converter.
  struct Earlier {
    const char* what;
    std::string text;
    bool reads;
  };
  // A kit of one without a time holds only vid, pid and port, which the earlier reader takes. An
  // added used line refuses it, and a second entry repeats vid.
  const Earlier earlier[] = {
      {"its own file", "vid=1A86\r\npid=7523\r\nport=COM7\r\n", true},
      {"this release's kit of one without a time", ports::BuildConverterMemoryText({{kCh340, ""}}), true},
      {"this release's kit of one", ports::BuildConverterMemoryText({{kCh340, "2026-12-18 09:30"}}), false},
      {"this release's kit of two, no times", ports::BuildConverterMemoryText({{kCh340, ""}, {kFtdi, ""}}),
       false},
  };
  for (const Earlier& r : earlier) {
    DeviceIdentity read;
    CHECK_EQ_AT(r.what, EarlierReleaseReads(r.text, read), r.reads);
    // When the earlier reader accepts a file, the single identity it produced must be the CH340
    // identity.
    if (r.reads) CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(kCh340));
  }
}

TEST_CASE("a file without a good entry is no memory at all") {
  struct Row {
    const char* what;
    std::string text;
  };
  // Each text here has no good entry. Blank lines part entries, so a vid and a pid split across a
  // blank line are two broken entries rather than one model.
  const Row rows[] = {
      {"empty", ""},
      {"blank lines only", "\r\n\r\n"},
      {"the settings file", "VERSION=0.9.0.0\r\nCOM_TEXT=ser_port=COM\r\nTIMEOUT=5\r\n"},
      {"an unknown key among good ones", "vid=0403\r\npid=6001\r\ncolour=red\r\n"},
      {"a key in capitals", "VID=0403\r\nPID=6001\r\n"},
      {"a line without an equals sign", "vid=0403\r\npid=6001\r\nport COM9\r\n"},
      {"blank around the equals sign", "vid = 0403\r\npid=6001\r\n"},
      {"vid of three digits", "vid=403\r\npid=6001\r\n"},
      {"vid not hex", "vid=04G3\r\npid=6001\r\n"},
      {"vid without pid", "vid=0403\r\nport=COM9\r\n"},
      {"pid without vid", "pid=6001\r\nport=COM9\r\n"},
      {"a serial without the model", "serial=A50285BIA\r\nport=COM9\r\n"},
      {"a serial holding a blank", "vid=0403\r\npid=6001\r\nserial=A5 02\r\n"},
      {"an empty serial", "vid=0403\r\npid=6001\r\nserial=\r\n"},
      {"a serial too long", "vid=0403\r\npid=6001\r\nserial=" + std::string(129, 'S') + "\r\n"},
      {"a key twice", "vid=0403\r\npid=6001\r\nvid=1A86\r\n"},
      {"the port twice", "port=COM9\r\nport=COM9\r\n"},
      {"an empty port", "port=\r\n"},
      {"a port with a control character", "port=CO\tM9\r\n"},
      {"a port that is not UTF-8", "port=COM\xE9\r\n"},
      {"a port too long", "port=" + std::string(256, 'P') + "\r\n"},
      {"a time alone", "used=2026-12-18 09:30\r\n"},
      {"a time of another shape", "port=COM9\r\nused=18/12/2026 09:30\r\n"},
      {"a NUL inside", std::string("vid=0403\r\npid=6001\0\r\n", 21)},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0",
                             10)},
      {"a vid and pid parted from each other by a blank line", "vid=0403\r\n\r\npid=6001\r\n"},
  };
  for (const Row& r : rows) {
    // Failure must return false and leave the seeded kUntouched kit as it was.
    ConverterKit read = kUntouched;
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), false);
    CHECK_EQ_AT(r.what, ShowKit(read), ShowKit(kUntouched));
  }
  // The limits themselves are still read.
  ConverterKit read;
  // Values exactly at the limits still parse: a 128-byte serial, a 255-byte port name, and the
  // lowest time the tests accept.
  CHECK(ports::ParseConverterMemoryText("vid=0403\r\npid=6001\r\nserial=" + std::string(128, 'S') + "\r\n",
                                        read));
  CHECK(ports::ParseConverterMemoryText("port=" + std::string(255, 'P') + "\r\n", read));
  CHECK(ports::ParseConverterMemoryText("port=COM9\r\nused=1601-01-01 00:00\r\n", read));
}

TEST_CASE("saving replaces converter.txt in one step and loading reads it back") {
  os::FakePlatform os;
  os.AddFolder(kDir);
  os.AddFile(kConfig, "VERSION=0.9.0.0\r\n");
  const ConverterKit first = {{kFtdi, "2026-12-17 10:00"}};
  // The first save creates converter.txt with exactly the built text and leaves no temporary
  // behind.
  CHECK(Save(os, kDir, first));
  CHECK_EQ(os.Contents(kFile), ports::BuildConverterMemoryText(first));
  CHECK(!os.HasFile(kTemp));
  CHECK_EQ(os.Contents(kConfig), "VERSION=0.9.0.0\r\n");  // config.txt is not this file

  const ConverterKit second = {{kCh340, "2026-12-18 09:30"}, {kFtdi, "2026-12-17 10:00"}};
  // A second save replaces the existing file. Loading then returns the second kit, and no message
  // box was raised along the way.
  CHECK(Save(os, kDir, second));
  ConverterKit read;
  CHECK(ports::LoadConverterMemory(os, kDir, read));
  CHECK_EQ(ShowKit(read), ShowKit(second));
  CHECK(os.boxes.empty());
}

TEST_CASE("a save that fails leaves the old memory, reports false and never throws") {
  const ConverterKit old = {{kFtdi, "2026-12-17 10:00"}};
  const ConverterKit fresh = {{kCh340, "2026-12-18 09:30"}, {kFtdi, "2026-12-17 10:00"}};
  struct Row {
    const char* what;
    // Each function breaks the fake file system in one way after the old file has been written.
    void (*spoil)(os::FakePlatform&);
  };
  const Row rows[] = {
      {"read-only file", [](os::FakePlatform& os) { os.Find(kFile)->readOnly = true; }},
      {"file held open by another program", [](os::FakePlatform& os) { os.Find(kFile)->locked = true; }},
      {"disk full while writing the temporary",
       [](os::FakePlatform& os) { os.AddFile(kTemp, "").failAt = 5; }},
      {"a folder where the file should be",
       [](os::FakePlatform& os) {
         // Puts a folder at the path where converter.txt stood.
         os.RemoveFile(kFile);
         os.AddFolder(kFile);
       }},
  };
  for (const Row& r : rows) {
    os::FakePlatform os;
    os.AddFolder(kDir);
    os.AddFile(kFile, ports::BuildConverterMemoryText(old));
    r.spoil(os);
    // Starts true, so a throw, which skips the assignment, also fails the check after it.
    bool saved = true;
    try {
      saved = Save(os, kDir, fresh);
    } catch (...) {
      // A throw is recorded as a mismatch, so the failing row is named.
      CHECK_EQ_AT(r.what, std::string("threw"), std::string("returned"));
    }
    CHECK_EQ_AT(r.what, saved, false);
    CHECK_EQ_AT(r.what, os.HasFile(kTemp), false);
    // Where Find still gives an entry at kFile, it is unlocked and loaded, and it must hold the
    // old kit.
    if (auto* f = os.Find(kFile)) {
      f->locked = false;
      ConverterKit read;
      CHECK_EQ_AT(r.what, ports::LoadConverterMemory(os, kDir, read), true);
      CHECK_EQ_AT(r.what, ShowKit(read), ShowKit(old));
    }
  }
  // A platform with no folders: saving to kDir fails, and an empty folder also fails instead of
  // writing at the root.
  os::FakePlatform os;  // no configuration folder at all
  CHECK(!Save(os, kDir, fresh));
  CHECK(!Save(os, "", fresh));
  CHECK(!os.HasFile("\\converter.txt"));
}

TEST_CASE("a memory that cannot be read is no memory, without a box or an error") {
  struct Row {
    const char* what;
    std::string dir;
    void (*prepare)(os::FakePlatform&);
  };
  // The first row puts a converter.txt at the root path, to show that an empty folder is not read
  // as the root.
  const Row rows[] = {
      {"no configuration folder known", "",
       [](os::FakePlatform& os) { os.AddFile("\\converter.txt", "port=COM1\r\n"); }},
      {"no folder", kDir, [](os::FakePlatform&) {}},
      {"no file", kDir, [](os::FakePlatform& os) { os.AddFolder(kDir); }},
      {"file held open by another program", kDir,
       [](os::FakePlatform& os) { os.AddFile(kFile, "port=COM1\r\n").locked = true; }},
      {"a folder of that name", kDir, [](os::FakePlatform& os) { os.AddFolder(kFile); }},
      {"damaged file", kDir, [](os::FakePlatform& os) { os.AddFile(kFile, "vid=0403\r\nport=COM1\r\n"); }},
  };
  for (const Row& r : rows) {
    os::FakePlatform os;
    r.prepare(os);
    // Seeded with kUntouched, and loaded starts true, so neither a throw nor a partial read can
    // pass unnoticed.
    ConverterKit read = kUntouched;
    bool loaded = true;
    try {
      loaded = ports::LoadConverterMemory(os, r.dir, read);
    } catch (...) {
      CHECK_EQ_AT(r.what, std::string("threw"), std::string("returned"));
    }
    CHECK_EQ_AT(r.what, loaded, false);
    CHECK_EQ_AT(r.what, ShowKit(read), ShowKit(kUntouched));
    // No failure may raise a message box.
    CHECK_EQ_AT(r.what, os.boxes.size(), 0u);
  }
}
