// converter.txt: the text written for an identity, what reading accepts and refuses,
// and its load and save through the services, failures included.
#include <string>

#include "platform/fake/fake_platform.h"
#include "ports/converter_memory.h"
#include "support/fake_profile.h"
#include "support/testkit.h"

namespace {

const std::string kDir = fake_profile::kConfigFolder;
const std::string kFile = kDir + "\\converter.txt";
const std::string kTemp = kDir + "\\converter-new.txt";
const std::string kConfig = kDir + "\\config.txt";

std::string ShowIdentity(const ports::DeviceIdentity& id) {
  return "vid=" + id.vid + " pid=" + id.pid + " serial=" + testkit::Show(id.serial) +
         " port=" + testkit::Show(id.portName);
}

const ports::DeviceIdentity kUntouched = {"FFFF", "FFFF", "UNTOUCHED", "COM99"};

// A save as an action of its own, with the whole wait for held files.
bool Save(os::Platform& platform, const std::string& configDir, const ports::DeviceIdentity& identity) {
  os::HeldFileWait wait(platform);
  return ports::SaveConverterMemory(wait, configDir, identity);
}

}  // namespace

TEST_CASE("the text holds one line per value the identity has, and reads back the same") {
  struct Row {
    const char* what;
    ports::DeviceIdentity identity;
    std::string text;
  };
  const Row rows[] = {
      {"serial",
       {"0403", "6001", "A50285BIA", "COM9"},
       "vid=0403\r\npid=6001\r\nserial=A50285BIA\r\nport=COM9\r\n"},
      {"model only", {"1A86", "7523", "", "COM7"}, "vid=1A86\r\npid=7523\r\nport=COM7\r\n"},
      {"port name only", {"", "", "", "COM3"}, "port=COM3\r\n"},
      {"model without a port", {"1A86", "7523", "", ""}, "vid=1A86\r\npid=7523\r\n"},
      {"port with an equals sign and letters beyond ASCII",
       {"", "", "", "Port=\xC3\xA9 1"},
       "port=Port=\xC3\xA9 1\r\n"},
      {"serial with punctuation",
       {"2341", "0043", "7563_33!&x", "COM4"},
       "vid=2341\r\npid=0043\r\nserial=7563_33!&x\r\nport=COM4\r\n"},
  };
  for (const Row& r : rows) {
    CHECK_EQ_AT(r.what, ports::BuildConverterMemoryText(r.identity), r.text);
    ports::DeviceIdentity read;
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), true);
    CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(r.identity));
  }
}

TEST_CASE("reading accepts other line ends, order, letter case of hex digits and a byte-order mark") {
  struct Row {
    const char* what;
    std::string text;
    ports::DeviceIdentity identity;
  };
  const Row rows[] = {
      {"LF line ends", "vid=0403\npid=6001\nport=COM9\n", {"0403", "6001", "", "COM9"}},
      {"lone CR line ends", "vid=0403\rpid=6001\rport=COM9\r", {"0403", "6001", "", "COM9"}},
      {"no final line end", "vid=0403\r\npid=6001\r\nport=COM9", {"0403", "6001", "", "COM9"}},
      {"blank lines", "\r\nvid=0403\r\n\r\npid=6001\n\nport=COM9\r\n\r\n", {"0403", "6001", "", "COM9"}},
      {"another order", "port=COM9\r\nserial=X1\r\npid=6001\r\nvid=0403\r\n", {"0403", "6001", "X1", "COM9"}},
      {"lower-case hex kept in upper case", "vid=1a86\r\npid=55d4\r\n", {"1A86", "55D4", "", ""}},
      {"byte-order mark", "\xEF\xBB\xBFport=COM9\r\n", {"", "", "", "COM9"}},
  };
  for (const Row& r : rows) {
    ports::DeviceIdentity read;
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), true);
    CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(r.identity));
  }
}

TEST_CASE("a damaged, foreign, empty, huge or binary file is no memory at all") {
  struct Row {
    const char* what;
    std::string text;
  };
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
      {"a NUL inside", std::string("vid=0403\r\npid=6001\0\r\n", 21)},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0",
                             10)},
      {"larger than 4 KB", "port=COM9\r\n" + std::string(4096, '\n')},
  };
  for (const Row& r : rows) {
    ports::DeviceIdentity read = kUntouched;
    CHECK_EQ_AT(r.what, ports::ParseConverterMemoryText(r.text, read), false);
    CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(kUntouched));
  }
  // The limits themselves are still read.
  ports::DeviceIdentity read;
  CHECK(ports::ParseConverterMemoryText("vid=0403\r\npid=6001\r\nserial=" + std::string(128, 'S') + "\r\n",
                                        read));
  CHECK(ports::ParseConverterMemoryText("port=" + std::string(255, 'P') + "\r\n", read));
  const std::string fourKb = "port=COM9\r\n" + std::string(4096 - 11, '\n');
  CHECK(ports::ParseConverterMemoryText(fourKb, read));
}

TEST_CASE("saving replaces converter.txt in one step and loading reads it back") {
  os::FakePlatform os;
  os.AddFolder(kDir);
  os.AddFile(kConfig, "VERSION=0.9.0.0\r\n");
  const ports::DeviceIdentity first = {"0403", "6001", "A50285BIA", "COM9"};
  CHECK(Save(os, kDir, first));
  CHECK_EQ(os.Contents(kFile), ports::BuildConverterMemoryText(first));
  CHECK(!os.HasFile(kTemp));
  CHECK_EQ(os.Contents(kConfig), "VERSION=0.9.0.0\r\n");  // config.txt is not this file

  const ports::DeviceIdentity second = {"1A86", "7523", "", "COM12"};
  CHECK(Save(os, kDir, second));
  ports::DeviceIdentity read;
  CHECK(ports::LoadConverterMemory(os, kDir, read));
  CHECK_EQ(ShowIdentity(read), ShowIdentity(second));
  CHECK(os.boxes.empty());
}

TEST_CASE("a save that fails leaves the old memory, reports false and never throws") {
  const ports::DeviceIdentity old = {"0403", "6001", "A50285BIA", "COM9"};
  const ports::DeviceIdentity fresh = {"1A86", "7523", "", "COM12"};
  struct Row {
    const char* what;
    void (*spoil)(os::FakePlatform&);
  };
  const Row rows[] = {
      {"read-only file", [](os::FakePlatform& os) { os.Find(kFile)->readOnly = true; }},
      {"file held open by another program", [](os::FakePlatform& os) { os.Find(kFile)->locked = true; }},
      {"disk full while writing the temporary",
       [](os::FakePlatform& os) { os.AddFile(kTemp, "").failAt = 5; }},
      {"a folder where the file should be",
       [](os::FakePlatform& os) {
         os.RemoveFile(kFile);
         os.AddFolder(kFile);
       }},
  };
  for (const Row& r : rows) {
    os::FakePlatform os;
    os.AddFolder(kDir);
    os.AddFile(kFile, ports::BuildConverterMemoryText(old));
    r.spoil(os);
    bool saved = true;
    try {
      saved = Save(os, kDir, fresh);
    } catch (...) {
      CHECK_EQ_AT(r.what, std::string("threw"), std::string("returned"));
    }
    CHECK_EQ_AT(r.what, saved, false);
    CHECK_EQ_AT(r.what, os.HasFile(kTemp), false);
    if (auto* f = os.Find(kFile)) {
      f->locked = false;
      ports::DeviceIdentity read;
      CHECK_EQ_AT(r.what, ports::LoadConverterMemory(os, kDir, read), true);
      CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(old));
    }
  }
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
    ports::DeviceIdentity read = kUntouched;
    bool loaded = true;
    try {
      loaded = ports::LoadConverterMemory(os, r.dir, read);
    } catch (...) {
      CHECK_EQ_AT(r.what, std::string("threw"), std::string("returned"));
    }
    CHECK_EQ_AT(r.what, loaded, false);
    CHECK_EQ_AT(r.what, ShowIdentity(read), ShowIdentity(kUntouched));
    CHECK_EQ_AT(r.what, os.boxes.size(), 0u);
  }
}
