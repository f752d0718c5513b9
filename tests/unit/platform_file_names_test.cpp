// The name part of a path, which names the INI file's backup in the configuration
// folder and the one-step replace's new files.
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
