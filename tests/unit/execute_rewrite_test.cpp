// RewriteIniPortLine on the fake file system: the two backups (made every time, times
// kept, overwritten), the configuration folder created when missing, no write when
// nothing changes or no line holds the prefix (each told apart in the outcome), CR LF
// when something does, an INI file that a failed write leaves byte for byte as it
// was, the write in place where the one-step replace is refused (undone from the
// backup when it fails), and new files' names that never take a user's file.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

#include "support/fake_profile.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kIni = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
const std::string kIniFolder = "C:\\Program Files\\Velcor\\Ostrel";
const std::string kDir = fake_profile::kConfigFolder;
const std::string kIniBackup = kIni + ".bck";
const std::string kDirBackup = kDir + "\\ostrel.ini.bck";

using IniRewrite = TfrmOstrelLoader::IniRewrite;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The INI folder's listing when it holds just the INI file and its backup.
const std::string kIniAndBackup = Lower(kIni + "|" + kIniBackup + "|");

std::string Names(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& p : paths) out += p + "|";
  return out;
}

// The window with the default INI path, the configuration folder in place and one
// port selected; FormCreate is not run, so only the rewrite acts on the files.
struct RewriteFixture : WindowFixture {
  explicit RewriteFixture(const std::string& port = "COM3") {
    os.AddFolder(kDir);
    Access::ConfigDir(w) = kDir;
    w.cbbPorts.SetItems({port});
    w.cbbPorts.SetItemIndex(0);
  }
  IniRewrite Rewrite() { return Access::RewriteIniPortLine(w); }
  // The files beside the INI file, lower-cased and joined, in sorted order.
  std::string IniFolder() { return Names(os.FilesIn(kIniFolder)); }
};

}  // namespace

TEST_CASE("a changed file is written with CR LF everywhere after both backups of the old bytes") {
  RewriteFixture f("COM12");
  const std::string old = "[serial]\nser_port=COM1\nbaud=9600";
  const std::int64_t oldTime = f.os.AddFile(kIni, old).mtime;
  f.os.clock += 50;

  CHECK_EQ(f.Rewrite(), IniRewrite::kWritten);
  CHECK_EQ(f.os.Contents(kIni), std::string("[serial]\r\nser_port=COM12\r\nbaud=9600\r\n"));
  for (const std::string& backup : {kIniBackup, kDirBackup}) {
    REQUIRE(f.os.HasFile(backup));
    CHECK_EQ_AT(backup, f.os.Contents(backup), old);
    CHECK_EQ_AT(backup, f.os.Find(backup)->mtime, oldTime);
  }
  // Nothing but the INI file and its backup beside it: no temporary file left over.
  CHECK_EQ(f.IniFolder(), kIniAndBackup);
}

TEST_CASE("a file that needs no change or has no port line is not written, yet both backups are made") {
  struct Row {
    const char* note;
    std::string prefix;
    std::string bytes;
    IniRewrite outcome;
  };
  const Row rows[] = {
      {"already the selected port, LF breaks", "ser_port=COM", "a=1\nser_port=COM3\nb=2\n",
       IniRewrite::kUnchanged},
      {"no declaration line", "ser_port=COM", "[serial]\r\nbaud=9600", IniRewrite::kNoPortLine},
      {"a blank too many in the prefix", "ser_port=COM ", "ser_port=COM1\r\n", IniRewrite::kNoPortLine},
      {"empty prefix", "", "ser_port=COM1\r\n", IniRewrite::kNoPortLine},
      {"empty file", "ser_port=COM", "", IniRewrite::kNoPortLine},
  };
  for (const Row& r : rows) {
    RewriteFixture f("COM3");
    f.w.edtCOM.SetText(r.prefix);
    const std::int64_t time = f.os.AddFile(kIni, r.bytes).mtime;
    f.os.clock += 50;
    CHECK_EQ_AT(r.note, f.Rewrite(), r.outcome);
    CHECK_EQ_AT(r.note, f.os.Contents(kIni), r.bytes);
    CHECK_EQ_AT(r.note, f.os.Find(kIni)->mtime, time);
    CHECK_EQ_AT(r.note, f.os.HasFile(kIniBackup) && f.os.HasFile(kDirBackup), true);
    CHECK_EQ_AT(r.note, f.os.Contents(kDirBackup), r.bytes);
  }
}

TEST_CASE("each call overwrites both backups with the file as that call found it") {
  RewriteFixture f("COM5");
  f.os.AddFile(kIniBackup, "stale beside");
  f.os.AddFile(kDirBackup, "stale in folder");
  f.os.AddFile(kIni, "ser_port=COM1\r\n");
  REQUIRE(f.Rewrite() == IniRewrite::kWritten);
  CHECK_EQ(f.os.Contents(kIniBackup), std::string("ser_port=COM1\r\n"));
  CHECK_EQ(f.os.Contents(kDirBackup), std::string("ser_port=COM1\r\n"));

  f.w.cbbPorts.SetItems({"COM7"});
  f.w.cbbPorts.SetItemIndex(0);
  REQUIRE(f.Rewrite() == IniRewrite::kWritten);
  CHECK_EQ(f.os.Contents(kIni), std::string("ser_port=COM7\r\n"));
  CHECK_EQ(f.os.Contents(kIniBackup), std::string("ser_port=COM5\r\n"));
  CHECK_EQ(f.os.Contents(kDirBackup), std::string("ser_port=COM5\r\n"));
}

TEST_CASE("backups: INI in the configuration folder itself, a missing folder, another file name") {
  {  // Both backup paths are one file, copied twice; the rewrite still happens.
    RewriteFixture f("COM2");
    const std::string ini = kDir + "\\ostrel.ini";
    f.w.edtINI.SetText(ini);
    f.os.AddFile(ini, "ser_port=COM1");
    CHECK_EQ(f.Rewrite(), IniRewrite::kWritten);
    CHECK_EQ(f.os.Contents(ini + ".bck"), std::string("ser_port=COM1"));
    CHECK_EQ(f.os.Contents(ini), std::string("ser_port=COM2\r\n"));
    CHECK_EQ(Names(f.os.FilesIn(kDir)), Lower(ini + "|" + ini + ".bck|"));
  }
  {  // Settings never saved yet: the folder is created (one level) for the backup.
    WindowFixture f;
    f.os.AddFolder(fake_profile::kLocalAppData);
    Access::ConfigDir(f.w) = kDir;
    f.w.cbbPorts.SetItems({"COM3"});
    f.w.cbbPorts.SetItemIndex(0);
    f.os.AddFile(kIni, "ser_port=COM3");
    REQUIRE(!f.os.FolderExists(kDir));
    CHECK_EQ(Access::RewriteIniPortLine(f.w), IniRewrite::kUnchanged);
    CHECK(f.os.FolderExists(kDir));
    CHECK_EQ(f.os.Contents(kDirBackup), std::string("ser_port=COM3"));
    CHECK(f.os.HasFile(kIniBackup));
  }
  {  // The folder backup takes the name after the last separator of any kind.
    RewriteFixture f;
    f.w.edtINI.SetText("D:\\Tools/Ostrel\\site.ini");
    f.os.AddFile("D:\\Tools\\Ostrel\\site.ini", "x");
    CHECK_EQ(f.Rewrite(), IniRewrite::kNoPortLine);
    CHECK_EQ(f.os.Contents(kDir + "\\site.ini.bck"), std::string("x"));
  }
}

TEST_CASE("errors of the copies, the folder and the read reach the caller; the INI stays as it was") {
  struct Row {
    const char* note;
    std::function<void(RewriteFixture&)> setUp;
    std::string error;
    bool iniBackupMade;
  };
  const std::string old = "ser_port=COM1\r\n";
  const Row rows[] = {
      {"INI missing", [](RewriteFixture& f) { f.os.RemoveFile(kIni); },
       "Unable to open file \"" + kIni + "\"", false},
      {"INI held open by another program", [](RewriteFixture& f) { f.os.Find(kIni)->locked = true; },
       "Unable to open file \"" + kIni + "\"", false},
      {"backup beside it read-only", [](RewriteFixture& f) { f.os.AddFile(kIniBackup, "b").readOnly = true; },
       "Unable to create file \"" + kIniBackup + "\"", false},
      {"backup beside it falls short", [](RewriteFixture& f) { f.os.AddFile(kIniBackup, "").failAt = 3; },
       "Unable to write to file \"" + kIniBackup + "\"", false},
      {"configuration folder cannot be created",
       [](RewriteFixture& f) {
         Access::ConfigDir(f.w) = "C:\\Users\\tech\\AppData\\Local\\New";
         f.os.failCreateFolder.insert(Lower("C:\\Users\\tech\\AppData\\Local\\New"));
       },
       "Unable to create folder \"C:\\Users\\tech\\AppData\\Local\\New\"", true},
      {"folder backup read-only", [](RewriteFixture& f) { f.os.AddFile(kDirBackup, "b").readOnly = true; },
       "Unable to create file \"" + kDirBackup + "\"", true},
  };
  for (const Row& r : rows) {
    RewriteFixture f("COM3");
    f.os.AddFile(kIni, old);
    r.setUp(f);
    CHECK_THROWS_WITH(f.Rewrite(), r.error);
    if (f.os.HasFile(kIni)) CHECK_EQ_AT(r.note, f.os.Contents(kIni), old);
    // Nothing beside the INI file but what was there or the backup of it.
    std::string expected = f.os.HasFile(kIni) ? kIni + "|" : "";
    if (f.os.HasFile(kIniBackup)) expected += kIniBackup + "|";
    CHECK_EQ_AT(r.note, f.IniFolder(), Lower(expected));
    if (r.iniBackupMade) CHECK_EQ_AT(r.note, f.os.Contents(kIniBackup), old);
    // Every error comes before the second copy (or is that copy's): nothing goes on.
    if (r.error.find(kDirBackup) == std::string::npos) CHECK_EQ_AT(r.note, f.os.HasFile(kDirBackup), false);
  }
}

TEST_CASE("a read-only INI file: false, both backups made, the file untouched, no temporary file") {
  RewriteFixture f("COM3");
  auto& file = f.os.AddFile(kIni, "ser_port=COM1\n");
  file.readOnly = true;
  const std::int64_t time = file.mtime;
  CHECK_EQ(f.Rewrite(), IniRewrite::kNotSaved);
  CHECK_EQ(f.os.Contents(kIni), std::string("ser_port=COM1\n"));
  CHECK_EQ(f.os.Find(kIni)->mtime, time);
  CHECK_EQ(f.os.Contents(kIniBackup), std::string("ser_port=COM1\n"));
  CHECK_EQ(f.os.Contents(kDirBackup), std::string("ser_port=COM1\n"));
  CHECK_EQ(f.IniFolder(), kIniAndBackup);
}

TEST_CASE("a write that stops at any byte leaves the INI file whole and no new file") {
  const std::string old = "[serial]\r\nser_port=COM1\r\nbaud=9600\r\n";
  const std::string updated = "[serial]\r\nser_port=COM3\r\nbaud=9600\r\n";
  // The disk fills after n bytes of any file written: the INI file itself (which a
  // direct write would cut short) and the new file beside it. The backups exist from
  // an earlier run, so only the new text needs room.
  for (size_t n = 0; n <= updated.size(); ++n) {
    RewriteFixture f("COM3");
    f.os.AddFile(kIni, old).failAt = n;
    f.os.AddFile(kIniBackup, "earlier");
    f.os.AddFile(kDirBackup, "earlier");
    f.os.newFilesFailAt = n;
    const std::string note = "fails at byte " + std::to_string(n);
    const bool full = n == updated.size();
    CHECK_EQ_AT(note, f.Rewrite(), full ? IniRewrite::kWritten : IniRewrite::kNotSaved);
    CHECK_EQ_AT(note, f.os.Contents(kIni), full ? updated : old);
    CHECK_EQ_AT(note, f.os.Contents(kIniBackup), old);
    CHECK_EQ_AT(note, f.IniFolder(), kIniAndBackup);
  }
}

// Where the one-step replace cannot be done, a write in place still can: the INI file
// is written and read back through its own handle.
TEST_CASE("a refused replace falls back to a write in place, undone from the backup when it fails") {
  const std::string old = "[serial]\nser_port=COM1\nbaud=9600\n";
  const std::string updated = "[serial]\r\nser_port=COM3\r\nbaud=9600\r\n";
  struct Row {
    const char* note;
    std::function<void(RewriteFixture&)> setUp;
    bool written;
  };
  auto sealed = [](RewriteFixture& f) { f.os.sealedFolders.insert(Lower(kIniFolder)); };
  std::vector<Row> rows = {
      {"folder where no file may be created or deleted", sealed, true},
      {"INI held open without delete sharing",
       [](RewriteFixture& f) { f.os.Find(kIni)->heldWithoutDelete = true; }, true},
      {"sealed folder and a read-only INI file: both ways refused",
       [&](RewriteFixture& f) {
         sealed(f);
         f.os.Find(kIni)->readOnly = true;
       },
       false},
  };
  // The write in place stops at every byte: the old bytes come back from the backup.
  for (size_t n = 0; n < updated.size(); ++n) {
    rows.push_back({"write in place stops at a byte",
                    [=](RewriteFixture& f) {
                      sealed(f);
                      f.os.Find(kIni)->failOnceAt = n;
                    },
                    false});
  }
  for (const Row& r : rows) {
    RewriteFixture f("COM3");
    f.os.AddFile(kIniBackup, "earlier");
    f.os.AddFile(kIni, old);
    r.setUp(f);
    CHECK_EQ_AT(r.note, f.Rewrite(), r.written ? IniRewrite::kWritten : IniRewrite::kNotSaved);
    CHECK_EQ_AT(r.note, f.os.Contents(kIni), r.written ? updated : old);
    CHECK_EQ_AT(r.note, f.os.Contents(kIniBackup), old);
    CHECK_EQ_AT(r.note, f.os.Contents(kDirBackup), old);
    CHECK_EQ_AT(r.note, f.IniFolder(), kIniAndBackup);
  }

  // No backup beside the INI file yet, and the folder allows none: the copy's error
  // reaches the caller before anything is written.
  RewriteFixture f("COM3");
  f.os.AddFile(kIni, old);
  f.os.sealedFolders.insert(Lower(kIniFolder));
  CHECK_THROWS_WITH(f.Rewrite(), "Unable to create file \"" + kIniBackup + "\"");
  CHECK_EQ(f.os.Contents(kIni), old);
}

TEST_CASE("the new file's name never takes a user's file, and only our old leftovers are removed") {
  const std::string old = "ser_port=COM1\r\n";
  RewriteFixture f("COM3");
  f.os.AddFile(kIni, old);
  // The first names this run would pick, taken (fresh, as another run's new files
  // would be); and the old fixed name, a user's file now.
  std::vector<std::string> kept;
  for (std::uint32_t token = f.os.nextToken; token < f.os.nextToken + 3; ++token)
    kept.push_back(os::ReplaceTempName(kIni, token));
  kept.push_back(kIni + ".new");
  const size_t taken = 3;
  // Leftovers: ours and a minute old (removed); ours but fresh, a name with a wrong
  // check value, and one made for another INI file (all kept).
  const std::string ours = os::ReplaceTempName(kIni, 0xabcdef01u);
  std::string forged = os::ReplaceTempName(kIni, 0xabcdef02u);
  forged[forged.size() - std::string(".ostrel-new").size() - 1] ^= 1;
  const std::string other =
      kIniFolder + "\\" + os::ReplaceTempName("other.ini", 7).replace(0, 9, "ostrel.ini");
  kept.push_back(os::ReplaceTempName(kIni, 0xabcdef03u));
  kept.push_back(forged);
  kept.push_back(other);
  // The rest old, so that age alone cannot be what keeps them.
  for (size_t i = 0; i < kept.size(); ++i) {
    auto& file = f.os.AddFile(kept[i], "user's " + kept[i]);
    if (i >= taken) file.mtime = 1;
  }
  f.os.AddFile(ours, "killed run").mtime = 1;
  f.os.Find(kept[4])->mtime = f.os.clock - 10;  // ours, ten seconds old
  f.os.clock += 30;
  for (size_t i = 0; i < taken; ++i) f.os.Find(kept[i])->mtime = f.os.clock;

  REQUIRE(f.Rewrite() == IniRewrite::kWritten);
  CHECK_EQ(f.os.Contents(kIni), std::string("ser_port=COM3\r\n"));
  for (const std::string& name : kept) CHECK_EQ_AT(name, f.os.Contents(name), "user's " + name);
  CHECK(!f.os.HasFile(ours));
  CHECK_EQ(f.os.FilesIn(kIniFolder).size(), kept.size() + 2);  // and the INI file and its backup
}
