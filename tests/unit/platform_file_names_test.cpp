// A file inside the configuration folder, and the name part of a path, which names the
// INI file's backup in that folder and the one-step replace's new files.
#include <string>

#include "platform/file_names.h"
#include "support/testkit.h"

TEST_CASE("the file-name part follows the last backslash, slash or colon") {
  struct Row {
    const char* path;
    const char* name;
  };
  const Row rows[] = {
      {"C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini", "ostrel.ini"},
      {"C:/Ostrel/ostrel.ini", "ostrel.ini"},
      {"C:\\a/b\\c.ini", "c.ini"},
      {"C:ostrel.ini", "ostrel.ini"},
      {"ostrel.ini", "ostrel.ini"},
      {"C:\\Ostrel\\", ""},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.path, os::FileNamePart(r.path), std::string(r.name));
}

TEST_CASE("a file inside a known folder; nothing while the folder is unknown") {
  struct Row {
    const char* folder;
    const char* name;
    const char* path;
  };
  const Row rows[] = {
      {"C:\\Users\\t\\AppData\\Local\\Ostrel USB Loader", "config.txt",
       "C:\\Users\\t\\AppData\\Local\\Ostrel USB Loader\\config.txt"},
      {"D:\\cfg", "ostrel.ini.bck", "D:\\cfg\\ostrel.ini.bck"},
      // No drive root: a folder that is not known yet names no file at all.
      {"", "config.txt", ""},
  };
  for (const Row& r : rows) CHECK_EQ_AT(r.name, os::ConfigFile(r.folder, r.name), std::string(r.path));
}

TEST_CASE("two paths name one file when they differ only in letter case or in the kind of slash") {
  const std::string exe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  struct Row {
    const char* what;
    std::string other;
    bool same;
  };
  const Row rows[] = {
      {"the same path", exe, true},
      {"another letter case, '/' for '\\'", "c:/PROGRAM FILES/velcor/OSTREL/Ostrel.EXE", true},
      {"the same file name in another folder", "D:\\Ostrel\\ostrel.exe", false},
      {"a longer path that begins with it", exe + ".old\\ostrel.exe", false},
      {"a shorter one", "C:\\Program Files\\Velcor\\Ostrel", false},
      {"nothing", "", false},
  };
  for (const Row& r : rows) {
    CHECK_EQ_AT(r.what, os::SamePath(exe, r.other), r.same);
    CHECK_EQ_AT(r.what, os::SamePath(r.other, exe), r.same);
  }
  // Only the ASCII letters are folded: an Ä and an ä are taken for two names.
  CHECK(!os::SamePath("C:\\\xC3\x84\\ostrel.exe", "C:\\\xC3\xA4\\ostrel.exe"));
}
