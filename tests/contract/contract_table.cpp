// The one table of expectations for the services: every row runs against the fake
// natively and against the Windows services under Wine, so the fake the unit tests
// lean on behaves as Windows does.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "platform/held_files.h"
#include "support/testkit.h"

namespace {

using contract::Subject;
using os::FileError;

std::string Bytes(size_t size, unsigned seed = 7) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return out;
}

std::string AllByteValues() {
  std::string out;
  for (int i = 0; i < 256; ++i) out += static_cast<char>(i);
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The message a FileError carries, or "" when `call` returned normally.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

void Skipped(const char* what) { std::cout << "  skipped here: " << what << std::endl; }

// --- files and folders ---

void FileAndFolderTests(Subject& s) {
  const std::string root = s.Root();
  s.MakeFile(root + "\\port.ini", "x");
  s.MakeFolder(root + "\\sub");
  struct Case {
    std::string path;
    bool file, folder;
  } cases[] = {
      {root + "\\port.ini", true, false},
      {root + "\\PORT.INI", true, false},  // names are case-blind
      {root + "\\sub", false, true},
      {root + "\\sub\\", false, true},
      {root + "\\missing.ini", false, false},
      {root + "\\missing\\port.ini", false, false},
      {"", false, false},
  };
  auto& p = s.Services();
  for (auto& c : cases) {
    CHECK_EQ_AT(c.path, p.FileExists(c.path), c.file);
    CHECK_EQ_AT(c.path, p.FolderExists(c.path), c.folder);
  }
}

void CreateFolderOneLevel(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  p.CreateFolder(root + "\\new");
  CHECK(s.IsFolder(root + "\\new"));

  s.MakeFile(root + "\\file", "x");
  const std::string refused[] = {root + "\\no\\deeper", root + "\\new", root + "\\file"};
  for (auto& path : refused) {
    CHECK_EQ_AT(path, FailureOf([&] { p.CreateFolder(path); }), "Unable to create folder \"" + path + "\"");
  }
  CHECK(!s.IsFolder(root + "\\no"));
  CHECK_EQ(s.FileBytes(root + "\\file").value_or("<none>"), "x");
}

void RenameFolder(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  s.MakeFile(root + "\\old\\config.txt", "settings");
  CHECK(p.RenameFolder(root + "\\old", root + "\\new"));
  CHECK(!s.IsFolder(root + "\\old"));
  CHECK_EQ(s.FileBytes(root + "\\new\\config.txt").value_or("<none>"), "settings");

  // Nothing is merged or overwritten: an existing target refuses the rename.
  s.MakeFile(root + "\\taken\\config.txt", "other");
  CHECK(!p.RenameFolder(root + "\\new", root + "\\taken"));
  CHECK_EQ(s.FileBytes(root + "\\new\\config.txt").value_or("<none>"), "settings");
  CHECK_EQ(s.FileBytes(root + "\\taken\\config.txt").value_or("<none>"), "other");

  CHECK(!p.RenameFolder(root + "\\missing", root + "\\elsewhere"));
  CHECK(!p.RenameFolder(root + "\\new", root + "\\no\\such\\parent"));
  CHECK(s.IsFolder(root + "\\new"));
}

// --- whole files ---

void ReadWriteRoundTrip(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string contents[] = {
      "",
      std::string("a\0b", 3),
      "\r\n\n\r",  // no text-mode translation either way
      std::string("\xff\xfe\x00\x1a", 4),
      AllByteValues(),
      Bytes(100000, 3),
  };
  int n = 0;
  for (auto& bytes : contents) {
    const std::string note = "contents #" + std::to_string(n);
    const std::string written = root + "\\w" + std::to_string(n);
    const std::string made = root + "\\m" + std::to_string(n++);
    s.MakeFile(written, std::string(150000, 'x'));  // longer: the write must truncate
    p.WriteFile(written, bytes);
    CHECK_EQ_AT(note, s.FileBytes(written).value_or("<none>"), bytes);
    s.MakeFile(made, bytes);
    CHECK_EQ_AT(note, p.ReadFile(made), bytes);
  }

  // Paths travel as UTF-8 and reach the file system as the same characters.
  const std::string named = root +
                            "\\\xC3\x9C"
                            "berpr\xC3\xBC"
                            "fung \xCF\x89\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.ini";
  p.WriteFile(named, "ser_port=COM3");
  CHECK_EQ(s.FileBytes(named).value_or("<none>"), "ser_port=COM3");
  CHECK(p.FileExists(named));
  CHECK_EQ(p.ReadFile(named), "ser_port=COM3");
}

// The Windows services read in blocks of 1 MiB: a whole file, and the read-back that
// checks a write in place. The fake reads in one piece; both must give every byte.
constexpr size_t kReadBlock = size_t{1} << 20;

// Where `got` first parts from `want`, short enough for a failure line; "none" when
// they are equal (the block-edge rows compare megabytes).
std::string Difference(const std::string& got, const std::string& want) {
  if (got == want) return "none";
  const auto at = std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
  return std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) + ", different from byte " +
         std::to_string(at);
}

// Bytes with no period that a block could hide in (Bytes repeats every 256): a block
// read twice, or one left out, changes what comes back.
std::string Unrepeating(size_t size) {
  std::string out(size, '\0');
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  for (char& c : out) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    c = static_cast<char>(x >> 56);
  }
  return out;
}

void BytesAcrossReadBlocks(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  // Small sizes, both sides of the block's edge, and a few blocks and a bit.
  const size_t sizes[] = {
      0, 1, 4095, 4096, 4097, kReadBlock - 1, kReadBlock, kReadBlock + 1, 3 * kReadBlock + 5};
  for (size_t size : sizes) {
    const std::string note = "size " + std::to_string(size);
    const std::string bytes = Unrepeating(size);
    const std::string read = root + "\\r" + std::to_string(size);
    s.MakeFile(read, bytes);
    CHECK_EQ_AT(note, Difference(p.ReadFile(read), bytes), "none");
    std::int64_t modified = 0;
    CHECK_EQ_AT(note, Difference(p.ReadFileDated(read, modified), bytes), "none");
    // Over a file longer than the small sizes, which must come out cut to the bytes.
    const std::string written = root + "\\w" + std::to_string(size);
    s.MakeFile(written, std::string(20000, 'x'));
    p.OverwriteFileInPlace(written, bytes);
    CHECK_EQ_AT(note, Difference(s.FileBytes(written).value_or("<none>"), bytes), "none");
  }
}

void ReadWriteFailures(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string file = root + "\\port.ini";
  s.MakeFolder(root + "\\dir");
  s.MakeFile(file, "kept");
  const std::string missing = root + "\\missing.ini", inMissing = root + "\\none\\port.ini";
  CHECK_EQ(FailureOf([&] { p.ReadFile(missing); }), "Unable to open file \"" + missing + "\"");
  CHECK_EQ(FailureOf([&] { p.ReadFile(root + "\\dir"); }), "Unable to open file \"" + root + "\\dir\"");
  CHECK_EQ(FailureOf([&] { p.WriteFile(inMissing, "x"); }), "Unable to create file \"" + inMissing + "\"");
  CHECK_EQ(FailureOf([&] { p.WriteFile(root + "\\dir", "x"); }),
           "Unable to create file \"" + root + "\\dir\"");
  {
    auto hold = s.Lock(file);
    CHECK_EQ(FailureOf([&] { p.ReadFile(file); }), "Unable to open file \"" + file + "\"");
    CHECK_EQ(FailureOf([&] { p.WriteFile(file, "x"); }), "Unable to create file \"" + file + "\"");
  }
  if (s.WritesRefuseReadOnly()) {
    s.SetReadOnly(file, true);
    CHECK_EQ(FailureOf([&] { p.WriteFile(file, "x"); }), "Unable to create file \"" + file + "\"");
    CHECK_EQ(p.ReadFile(file), "kept");  // reading a read-only file is fine
    s.SetReadOnly(file, false);
  } else {
    Skipped("write to a read-only file");
  }
  CHECK_EQ(s.FileBytes(file).value_or("<none>"), "kept");
}

// --- atomic replace ---

void ReplaceWrites(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  struct Case {
    const char* name;
    bool targetExists, staleTemp;
  } cases[] = {
      {"new file", false, false},
      {"existing longer file", true, false},
      {"temporary left by an earlier run", true, true},
  };
  int n = 0;
  for (auto& c : cases) {
    const std::string path = root + "\\o" + std::to_string(n) + ".ini";
    const std::string temp = root + "\\o" + std::to_string(n++) + ".new";
    if (c.targetExists) s.MakeFile(path, std::string(9000, 'o'));
    if (c.staleTemp) s.MakeFile(temp, "stale");
    const std::string bytes = std::string("ser_port=COM4\r\n\0\xff", 17);
    p.ReplaceFileAtomically(path, temp, bytes);
    CHECK_EQ_AT(c.name, s.FileBytes(path).value_or("<none>"), bytes);
    CHECK_EQ_AT(c.name, s.FileBytes(temp).has_value(), false);
  }
}

void ReplaceRefuses(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini", temp = root + "\\o.new";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> arrange;
  } cases[] = {
      {"target held open by another program", [&] { return s.Lock(path); }},
      // Checked by the services themselves: Wine as root would let the write through.
      {"read-only target",
       [&] {
         s.SetReadOnly(path, true);
         return nullptr;
       }},
  };
  for (auto& c : cases) {
    s.MakeFile(path, "ser_port=COM1");
    {
      auto hold = c.arrange();
      CHECK_EQ_AT(c.name, FailureOf([&] { p.ReplaceFileAtomically(path, temp, "ser_port=COM9"); }),
                  "Unable to replace file \"" + path + "\"");
    }
    const bool wasReadOnly = s.IsReadOnly(path);
    s.SetReadOnly(path, false);
    CHECK_EQ_AT(c.name, s.FileBytes(path).value_or("<none>"), "ser_port=COM1");
    CHECK_EQ_AT(c.name, s.FileBytes(temp).has_value(), false);
    CHECK_EQ_AT(c.name, wasReadOnly, std::string(c.name) == "read-only target");
  }

  s.MakeFolder(root + "\\dir");
  CHECK_EQ(FailureOf([&] { p.ReplaceFileAtomically(root + "\\dir", temp, "x"); }),
           "Unable to replace file \"" + root + "\\dir\"");
  CHECK(s.IsFolder(root + "\\dir"));
  CHECK(!s.FileBytes(temp));
}

void ReplaceTempFailures(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini";
  s.MakeFile(path, "ser_port=COM1");

  const std::string lost = root + "\\none\\o.new";
  CHECK_EQ(FailureOf([&] { p.ReplaceFileAtomically(path, lost, "x"); }),
           "Unable to create file \"" + lost + "\"");

  const std::string held = root + "\\o.new";
  s.MakeFile(held, "");
  {
    auto hold = s.Lock(held);
    CHECK_EQ(FailureOf([&] { p.ReplaceFileAtomically(path, held, "x"); }),
             "Unable to create file \"" + held + "\"");
  }
  CHECK_EQ(s.FileBytes(path).value_or("<none>"), "ser_port=COM1");
}

// --- the INI file's replace: one step through a name of its own, or in place ---

// The files a row made, as FileNames reports them.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  for (auto& n : names) {
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void OneStepReplace(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini";
  // Files a user may have beside the INI file: the old fixed name, a name of our
  // pattern whose check value is wrong, and our pattern made for another file.
  std::string forged = os::ReplaceTempName(path, 0x1234u);
  forged[forged.size() - std::string(".ostrel-new").size() - 1] ^= 1;
  const std::string others[] = {root + "\\o.ini.new", forged,
                                root + "\\" + os::ReplaceTempName("x.ini", 9).replace(0, 5, "o.ini")};
  for (const std::string& other : others) s.MakeFile(other, "user's");
  const std::string bytes = std::string("ser_port=COM4\r\n\0\xff", 17);
  for (const std::string& old : {std::string(9000, 'o'), std::string("short")}) {
    s.MakeFile(path, old);
    CHECK(p.ReplaceFileInOneStep(path, bytes));
    CHECK_EQ(s.FileBytes(path).value_or("<none>"), bytes);
  }
  for (const std::string& other : others) CHECK_EQ_AT(other, s.FileBytes(other).value_or("<none>"), "user's");
  CHECK(s.FileNames(root) ==
        Sorted({"o.ini", "o.ini.new", forged.substr(root.size() + 1), others[2].substr(root.size() + 1)}));
}

void OneStepReplaceRefuses(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> arrange;
  } cases[] = {
      {"held open without delete sharing", [&] { return s.HoldWithoutDeleteSharing(path); }},
      {"held open without any sharing", [&] { return s.Lock(path); }},
      {"read-only",
       [&] {
         s.SetReadOnly(path, true);
         return nullptr;
       }},
  };
  for (auto& c : cases) {
    s.MakeFile(path, "ser_port=COM1");
    {
      auto hold = c.arrange();
      CHECK_EQ_AT(c.name, p.ReplaceFileInOneStep(path, "ser_port=COM9"), false);
    }
    s.SetReadOnly(path, false);
    CHECK_EQ_AT(c.name, s.FileBytes(path).value_or("<none>"), "ser_port=COM1");
    CHECK_EQ_AT(c.name, s.FileNames(root).size(), 1u);  // no new file left
  }
  s.MakeFolder(root + "\\dir");
  CHECK(!p.ReplaceFileInOneStep(root + "\\dir", "x"));
  CHECK(!p.ReplaceFileInOneStep(root + "\\missing.ini", "x"));
  CHECK(s.IsFolder(root + "\\dir"));
  CHECK(!s.FileBytes(root + "\\missing.ini"));
}

// What the rewrite does when the one-step replace is refused: the bytes go into the
// file itself, and on failure the backup's bytes go back the same way.
void WriteInPlace(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini";
  const std::string old = "[serial]\nser_port=COM1\nbaud=9600\n";
  s.MakeFile(path, old);
  s.MakeFile(path + ".bck", old);
  {
    auto hold = s.HoldWithoutDeleteSharing(path);
    REQUIRE(!p.ReplaceFileInOneStep(path, "x"));
    // Longer, then shorter than what the file holds: the rest is cut.
    for (const std::string& bytes : {Bytes(3 * 4096 + 5), std::string("ser_port=COM3\r\n")}) {
      p.OverwriteFileInPlace(path, bytes);
      CHECK_EQ(s.FileBytes(path).value_or("<none>"), bytes);
    }
    p.OverwriteFileInPlace(path, p.ReadFile(path + ".bck"));
  }
  CHECK_EQ(s.FileBytes(path).value_or("<none>"), old);
  CHECK(s.FileNames(root) == Sorted({"o.ini", "o.ini.bck"}));

  // Where it cannot open the file nothing is written.
  struct Case {
    const char* name;
    std::string target;
    std::function<std::shared_ptr<void>()> arrange;
  } cases[] = {
      {"held without sharing", path, [&] { return s.Lock(path); }},
      {"read-only",  // checked by the services themselves: Wine as root would write
       path,
       [&] {
         s.SetReadOnly(path, true);
         return nullptr;
       }},
      {"missing", root + "\\missing.ini", [] { return nullptr; }},
      {"a folder", root + "\\dir",
       [&] {
         s.MakeFolder(root + "\\dir");
         return nullptr;
       }},
  };
  for (auto& c : cases) {
    {
      auto hold = c.arrange();
      CHECK_EQ_AT(c.name, FailureOf([&] { p.OverwriteFileInPlace(c.target, "ser_port=COM9"); }),
                  "Unable to open file \"" + c.target + "\"");
    }
    s.SetReadOnly(path, false);
    CHECK_EQ_AT(c.name, s.FileBytes(path).value_or("<none>"), old);
  }
  CHECK(!s.FileBytes(root + "\\missing.ini"));
}

// --- files another program holds ---

// One call's outcome as a word: "done", "held" (a FileError that waiting may cure) or
// "refused" (any other FileError, or false).
std::string OutcomeOf(const std::function<bool()>& call) {
  try {
    return call() ? "done" : "refused";
  } catch (const FileError& e) {
    return e.Held() ? "held" : "refused";
  }
}

// The four writes of a file that exists, each as a call that says whether it was done.
struct WriteOp {
  const char* name;
  std::function<bool(const std::string&)> call;
};
std::vector<WriteOp> WritesOfAFile(os::Platform& p) {
  return {
      {"write",
       [&p](const std::string& f) {
         p.WriteFile(f, "new");
         return true;
       }},
      {"write in place",
       [&p](const std::string& f) {
         p.OverwriteFileInPlace(f, "new");
         return true;
       }},
      {"replace",
       [&p](const std::string& f) {
         p.ReplaceFileAtomically(f, f + ".new", "new");
         return true;
       }},
      {"one-step replace", [&p](const std::string& f) { return p.ReplaceFileInOneStep(f, "new"); }},
  };
}

void WhatHoldsGive(Subject& s) {
  using Sharing = Subject::Sharing;
  const std::string root = s.Root();
  const std::vector<WriteOp> ops = WritesOfAFile(s.Services());
  // A holder that shares deletion lets only the POSIX rename replace the file; where
  // the system has it, the services use it unless told not to.
  const bool posix = s.PosixRenameHere();
  struct Case {
    const char* name;
    Sharing sharing;
    bool classicOnly;
    const char* want[4];  // per op
  } cases[] = {
      {"no sharing", Sharing::kNone, false, {"held", "held", "held", "refused"}},
      {"reading shared", Sharing::kRead, false, {"held", "held", "held", "refused"}},
      {"reading and writing shared", Sharing::kReadWrite, false, {"held", "done", "held", "refused"}},
      {"everything shared",
       Sharing::kAll,
       false,
       {"held", "done", posix ? "done" : "held", posix ? "done" : "refused"}},
      {"everything shared, classic rename", Sharing::kAll, true, {"held", "done", "held", "refused"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    if (c.classicOnly) s.UseClassicRenameOnly();
    std::vector<std::string> files;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      files.push_back(root + "\\h" + std::to_string(n) + "-" + std::to_string(i) + ".txt");
      s.MakeFile(files.back(), "old");
    }
    ++n;
    std::vector<std::string> got(ops.size());
    {
      auto hold = s.HoldElsewhere(files, c.sharing, 0);
      for (std::size_t i = 0; i < ops.size(); ++i) got[i] = OutcomeOf([&] { return ops[i].call(files[i]); });
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const std::string note = std::string(c.name) + ", " + ops[i].name;
      CHECK_EQ_AT(note, got[i], std::string(c.want[i]));
      CHECK_EQ_AT(note, s.FileBytes(files[i]).value_or("<none>"), got[i] == "done" ? "new" : "old");
      CHECK_EQ_AT(note, s.FileBytes(files[i] + ".new").has_value(), false);
    }
  }
}

// Access denied by a file's own rules is no hold: every write of it fails at once,
// none waits, and the file keeps its bytes. (On Windows a hidden or system file that a
// create with normal attributes meets answers the same; Wine lets that create through.)
void NoRightsIsNoHold(Subject& s) {
  const std::string root = s.Root();
  int n = 0;
  for (const WriteOp& op : WritesOfAFile(s.Services())) {
    const std::string file = root + "\\denied" + std::to_string(++n) + ".txt";
    s.MakeFile(file, "old");
    std::string got;
    {
      const auto denied = s.DenyWriting(file);
      if (!denied) {
        Skipped("a file whose rules refuse its user writing it cannot be made on this system");
        return;
      }
      got = OutcomeOf([&] { return op.call(file); });
    }
    CHECK_EQ_AT(op.name, got, std::string("refused"));
    CHECK_EQ_AT(op.name, s.FileBytes(file).value_or("<none>"), std::string("old"));
    CHECK_EQ_AT(op.name, s.FileNames(root).size(), static_cast<std::size_t>(n));  // no new file left
  }
}

void HeldForAMoment(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\config.txt", temp = root + "\\config-new.txt";
  s.MakeFile(path, "old");
  {
    // A scanner's hold: reading and writing shared, not deletion, let go soon.
    auto hold = s.HoldElsewhere({path}, Subject::Sharing::kReadWrite, 800);
    const auto replace = [&] { p.ReplaceFileAtomically(path, temp, "new"); };
    // Held when the wait begins.
    CHECK_EQ(OutcomeOf([&] {
               replace();
               return true;
             }),
             "held");
    os::HeldFileWait wait(p);
    os::RetryWhileHeld(wait, replace);
  }
  CHECK_EQ(s.FileBytes(path).value_or("<none>"), "new");
  CHECK(s.FileNames(root) == Sorted({"config.txt"}));
  CHECK(!s.WaitCursorShown());
  {
    // An editor's hold, kept past the wait: the error after the last attempt is held.
    auto hold = s.HoldElsewhere({path}, Subject::Sharing::kRead, 0);
    CHECK_EQ(OutcomeOf([&] {
               os::HeldFileWait wait(p);
               os::RetryWhileHeld(wait, [&] { p.WriteFile(path, "newer"); });
               return true;
             }),
             "held");
    CHECK(!s.WaitCursorShown());
  }
  CHECK_EQ(s.FileBytes(path).value_or("<none>"), "new");
}

void WaitCursor(Subject& s) {
  auto& p = s.Services();
  CHECK(!s.WaitCursorShown());
  p.PauseForHeldFile(1);
  CHECK(s.WaitCursorShown());
  p.PauseForHeldFile(1);
  CHECK(s.WaitCursorShown());
  p.EndHeldFileWait();
  CHECK(!s.WaitCursorShown());
}

void LeftoversOfKilledRuns(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string path = root + "\\o.ini";
  s.MakeFile(path, "ser_port=COM1");
  const std::string ours = os::ReplaceTempName(path, 0x5eed0001u);
  const std::string fresh = os::ReplaceTempName(path, 0x5eed0002u);
  const std::string held = os::ReplaceTempName(path, 0x5eed0003u);
  std::string forged = os::ReplaceTempName(path, 0x5eed0004u);
  forged[forged.size() - std::string(".ostrel-new").size() - 1] ^= 1;
  for (const std::string& f : {ours, fresh, held, forged}) s.MakeFile(f, "left");
  for (const std::string& f : {ours, held, forged}) s.MakeOld(f);
  {
    auto hold = s.HoldWithoutDeleteSharing(held);
    REQUIRE(p.ReplaceFileInOneStep(path, "ser_port=COM2"));
  }
  CHECK_EQ(s.FileBytes(path).value_or("<none>"), "ser_port=COM2");
  CHECK(!s.FileBytes(ours));
  for (const std::string& f : {fresh, held, forged})
    CHECK_EQ_AT(f, s.FileBytes(f).value_or("<none>"), "left");
}

void DatedReadAndWrite(Subject& s) {
  const std::string root = s.Root();
  auto& p = s.Services();
  const std::string bytes = Bytes(70000, 5);
  s.MakeFile(root + "\\a.ini", bytes);
  s.MakeOld(root + "\\a.ini");
  std::int64_t modified = 0;
  const std::string read = p.ReadFileDated(root + "\\a.ini", modified);
  CHECK_EQ(read, bytes);
  s.MakeFile(root + "\\a.bck", "an older, longer backup " + std::string(90000, 'b'));
  p.WriteFileDated(root + "\\a.bck", read, modified);
  p.WriteFileDated(root + "\\new.bck", read, modified);
  for (const char* name : {"\\a.bck", "\\new.bck"}) {
    CHECK_EQ_AT(name, s.FileBytes(root + name).value_or("<none>"), bytes);
    CHECK_EQ_AT(name, s.ModifiedTime(root + name), s.ModifiedTime(root + "\\a.ini"));
  }
  CHECK_EQ(FailureOf([&] { p.ReadFileDated(root + "\\none.ini", modified); }),
           "Unable to open file \"" + root + "\\none.ini\"");
  CHECK_EQ(FailureOf([&] { p.WriteFileDated(root + "\\no\\a.bck", read, modified); }),
           "Unable to create file \"" + root + "\\no\\a.bck\"");
}

// --- registry ---

using os::RegistryKey;

void RegistryOpen(Subject& s) {
  auto& p = s.Services();
  s.SetValue("COM", os::reg::kSz, std::string("COM1\0", 5));
  const std::string key = s.ScratchKey();
  // The port key's text ends in a backslash, and Windows matches key names case-blind.
  for (const std::string& name : {key, key + "\\", Upper(key)}) {
    CHECK_EQ_AT(name, p.OpenLocalMachineKey(name) != nullptr, true);
  }
  const std::string missing = key + "\\Missing";
  CHECK(p.OpenLocalMachineKey(missing) == nullptr);
  CHECK(p.OpenLocalMachineKey(missing) == nullptr);  // the first try did not create it
}

void RegistryNames(Subject& s) {
  auto& p = s.Services();
  // Added in name order: Wine enumerates by name, Windows in the order of adding.
  const std::vector<std::string> names = {"\\Device\\Serial0", "\\Device\\Serial1", "\\Device\\VCP0",
                                          "\\Device\\Z\xC3\xA4hler"};
  for (auto& n : names) s.SetValue(n, os::reg::kSz, std::string("COM1\0", 5));
  auto key = p.OpenLocalMachineKey(s.ScratchKey());
  REQUIRE(key != nullptr);
  std::uint32_t count = 0, longest = 0;
  REQUIRE(key->QueryInfo(count, longest));
  CHECK_EQ(count, 4u);
  CHECK(longest >= 15u);  // "\Device\Serial0"
  std::vector<std::string> got;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    CHECK_EQ_AT(std::to_string(i), key->EnumValueName(i, longest + 1, name), true);
    got.push_back(name);
  }
  CHECK(got == names);
  std::string name;
  CHECK(!key->EnumValueName(0, longest, name));  // no room for the NUL
  CHECK(!key->EnumValueName(count, longest + 1, name));
}

void RegistryData(Subject& s) {
  auto& p = s.Services();
  using namespace os::reg;
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string data;
  } cases[] = {
      {"sz", kSz, std::string("COM4\0", 5)},
      {"sz without NUL", kSz, "COM4"},
      {"sz with embedded NUL", kSz, std::string("COM5\0xy\0", 8)},
      {"expand sz", kExpandSz, std::string("%SystemRoot%\\COM7\0", 18)},
      {"sz beyond ASCII", kSz, std::string("COM\xC3\xA9\0", 6)},
      {"dword", kDword, std::string("\x2a\0\0\0", 4)},
      {"binary", kBinary, std::string("\0\xff\x10", 3)},
  };
  for (auto& c : cases) s.SetValue(c.name, c.type, c.data);
  s.SetValue("empty sz", kSz, "");
  s.SetValue("empty binary", kBinary, "");

  auto key = p.OpenLocalMachineKey(s.ScratchKey());
  REQUIRE(key != nullptr);
  for (auto& c : cases) {
    std::uint32_t type = kNone, size = 0;
    CHECK_EQ_AT(c.name, key->QueryValueInfo(c.name, type, size), true);
    CHECK_EQ_AT(c.name, type, c.type);
    CHECK_EQ_AT(c.name, size >= c.data.size(), true);  // text is stored wider on Windows
    std::string data;
    CHECK_EQ_AT(c.name, key->QueryValueData(c.name, size, data), true);
    CHECK_EQ_AT(c.name, data, c.data);
    CHECK_EQ_AT(c.name, key->QueryValueData(c.name, size - 1, data), false);  // a value that grew
  }
  std::uint32_t type = kNone, size = 0;
  CHECK(key->QueryValueInfo("dword", type, size));
  CHECK_EQ(size, 4u);
  for (const char* empty : {"empty sz", "empty binary"}) {
    size = 99;
    CHECK_EQ_AT(empty, key->QueryValueInfo(empty, type, size), true);
    CHECK_EQ_AT(empty, size, 0u);
  }
}

void RegistryVanished(Subject& s) {
  auto& p = s.Services();
  s.SetValue("\\Device\\Serial0", os::reg::kSz, std::string("COM1\0", 5));
  s.SetValue("\\Device\\Serial1", os::reg::kSz, std::string("COM2\0", 5));
  auto key = p.OpenLocalMachineKey(s.ScratchKey());
  REQUIRE(key != nullptr);
  std::uint32_t count = 0, longest = 0;
  REQUIRE(key->QueryInfo(count, longest));
  std::string first;
  REQUIRE(key->EnumValueName(0, longest + 1, first));
  s.DeleteValue(first);  // the converter is pulled out between listing and reading
  std::uint32_t type = 0, size = 0;
  CHECK(!key->QueryValueInfo(first, type, size));
  std::string data;
  CHECK(!key->QueryValueData(first, 10, data));
  // Pulled out between its size and its data: the data read fails, and a second size
  // query tells that the value is gone rather than unreadable.
  const std::string second = "\\Device\\Serial1";
  REQUIRE(key->QueryValueInfo(second, type, size));
  s.DeleteValue(second);
  CHECK(!key->QueryValueData(second, size, data));
  CHECK(!key->QueryValueInfo(second, type, size));
}

// --- devices ---

// Every device of the USB listing with its names read.
constexpr auto kEveryName = [](const os::UsbDevice&) { return true; };

// The listed device of this instance id; nothing when it is not listed. Other devices
// (the machine's own) may be listed too.
template <typename Device>
std::optional<Device> Listed(const std::vector<Device>& devices, const std::string& instanceId) {
  for (const Device& d : devices) {
    if (Upper(d.instanceId) == Upper(instanceId)) return d;
  }
  return std::nullopt;
}

void DevicesListed(Subject& s) {
  const os::PortDevice wanted[] = {
      os::PortDevice{"COM71",
                     "USB\\VID_1A86&PID_7523\\5&1A2B3C4D&0&1",
                     {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"},
                     "USB-SERIAL CH340 (COM71)",
                     "USB-SERIAL CH340"},
      os::PortDevice{"COM72",
                     "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000",
                     {"FTDIBUS\\COMPORT&VID_0403&PID_6001"},
                     "",
                     "USB-Ger\xC3\xA4t, seriell \xE2\x80\x93 Anschluss"},  // beyond ANSI
      os::PortDevice{"COM73",
                     "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2F1E&0&0_C00000000",
                     {},
                     "Standard Serial over Bluetooth link (COM73)",
                     "Standard Serial over Bluetooth link"},
      os::PortDevice{
          "", "USB\\VID_0403&PID_6015\\NOPORTNAME", {"USB\\VID_0403&PID_6015"}, "Device without a port", ""},
  };
  std::vector<std::shared_ptr<void>> made;
  for (const os::PortDevice& d : wanted) made.push_back(s.AddPortDevice(d));

  std::vector<os::PortDevice> got = {os::PortDevice{"COM1", "stale", {}, "", ""}};
  REQUIRE(s.Services().ListPortDevices(got));
  for (const os::PortDevice& want : wanted) {
    const std::optional<os::PortDevice> d = Listed(got, want.instanceId);
    CHECK_EQ_AT(want.instanceId, d.has_value(), true);
    if (!d) continue;
    CHECK_EQ_AT(want.instanceId, Upper(d->instanceId), Upper(want.instanceId));
    CHECK_EQ_AT(want.instanceId, d->portName, want.portName);
    CHECK_EQ_AT(want.instanceId, d->hardwareIds.size(), want.hardwareIds.size());
    for (size_t i = 0; i < want.hardwareIds.size() && i < d->hardwareIds.size(); ++i) {
      CHECK_EQ_AT(want.instanceId, d->hardwareIds[i], want.hardwareIds[i]);
    }
    CHECK_EQ_AT(want.instanceId, d->friendlyName, want.friendlyName);
    CHECK_EQ_AT(want.instanceId, d->deviceDesc, want.deviceDesc);
  }
  CHECK(!Listed(got, "stale"));  // the list is replaced, not added to
}

void DevicesGone(Subject& s) {
  const os::PortDevice kept = os::PortDevice{
      "COM74", "USB\\VID_067B&PID_2303\\KEPT", {"USB\\VID_067B&PID_2303"}, "Prolific (COM74)", ""};
  const os::PortDevice pulled = os::PortDevice{
      "COM75", "USB\\VID_067B&PID_2303\\PULLED", {"USB\\VID_067B&PID_2303"}, "Prolific (COM75)", ""};
  std::vector<os::PortDevice> got;
  REQUIRE(s.Services().ListPortDevices(got));
  CHECK(!Listed(got, kept.instanceId));
  CHECK(!Listed(got, pulled.instanceId));

  auto keptToken = s.AddPortDevice(kept);
  auto pulledToken = s.AddPortDevice(pulled);
  REQUIRE(s.Services().ListPortDevices(got));
  CHECK(Listed(got, pulled.instanceId).has_value());
  pulledToken.reset();  // the converter is pulled out
  REQUIRE(s.Services().ListPortDevices(got));
  CHECK(!Listed(got, pulled.instanceId));
  const std::optional<os::PortDevice> still = Listed(got, kept.instanceId);
  CHECK(still.has_value());
  if (still) CHECK_EQ(still->portName, "COM74");
}

// A converter without its driver, one whose driver refused it, and one that works: what
// each listing holds of them, with the problem codes.
void UsbDevicesListed(Subject& s) {
  os::UsbDevice driverless;
  driverless.instanceId = "USB\\VID_1A86&PID_7523\\5&2B3C4D5E&0&2";
  driverless.hardwareIds = {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523"};
  driverless.compatibleIds = {"USB\\Class_FF&SubClass_01&Prot_02", "USB\\Class_FF"};
  driverless.deviceDesc = "USB2.0-Serial";
  driverless.problemCode = 28;
  os::PortDevice refused{"COM76",
                         "USB\\VID_067B&PID_2303\\6&1F2E3D4C&0&3",
                         {"USB\\VID_067B&PID_2303&REV_0300"},
                         "Prolific USB-to-Serial Comm Port (COM76)",
                         "Prolific USB-to-Serial Comm Port"};
  refused.problemCode = 10;
  const os::PortDevice working{
      "COM77", "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", {}, "USB Serial Port (COM77)", ""};
  const std::vector<std::shared_ptr<void>> made = {s.AddUsbDevice(driverless), s.AddPortDevice(refused),
                                                   s.AddPortDevice(working)};

  std::vector<os::UsbDevice> usb = {os::UsbDevice{}};
  usb.front().instanceId = "stale";
  REQUIRE(s.Services().ListUsbDevices(usb, kEveryName));
  CHECK(!Listed(usb, "stale"));
  const auto d = Listed(usb, driverless.instanceId);
  REQUIRE(d.has_value());
  CHECK_EQ(d->hardwareIds, driverless.hardwareIds);
  CHECK_EQ(d->compatibleIds, driverless.compatibleIds);
  CHECK_EQ(d->friendlyName, std::string());
  CHECK_EQ(d->deviceDesc, driverless.deviceDesc);
  CHECK_EQ(d->problemCode, 28u);
  CHECK(!d->portsClass);
  // Wine keeps no removal policy for a device (Windows gives every device one), and
  // the fake's devices have none unless a test sets it: the rules then go by the rest.
  CHECK_EQ(d->removalPolicy, os::kRemovalUnknown);
  // The Ports-class converter is enumerated by USB too, and says so; the FTDI port is
  // enumerated by its driver's bus, not by USB.
  const auto r = Listed(usb, refused.instanceId);
  REQUIRE(r.has_value());
  CHECK(r->portsClass);
  CHECK_EQ(r->problemCode, 10u);
  CHECK(!Listed(usb, working.instanceId));

  // A device the caller passes over keeps what decided it, and has no names read.
  REQUIRE(s.Services().ListUsbDevices(usb, [&](const os::UsbDevice& device) {
    return Upper(device.instanceId) != Upper(driverless.instanceId);
  }));
  const auto unnamed = Listed(usb, driverless.instanceId);
  REQUIRE(unnamed.has_value());
  CHECK_EQ(unnamed->hardwareIds, driverless.hardwareIds);
  CHECK_EQ(unnamed->compatibleIds, driverless.compatibleIds);
  CHECK_EQ(unnamed->problemCode, 28u);
  CHECK_EQ(unnamed->deviceDesc, std::string());
  const auto named = Listed(usb, refused.instanceId);
  REQUIRE(named.has_value());
  CHECK_EQ(named->friendlyName, refused.friendlyName);

  // The Ports listing gives the codes as well, and has no device of another class.
  std::vector<os::PortDevice> ports;
  REQUIRE(s.Services().ListPortDevices(ports));
  const auto rp = Listed(ports, refused.instanceId);
  REQUIRE(rp.has_value());
  CHECK_EQ(rp->problemCode, 10u);
  CHECK_EQ(rp->portName, std::string("COM76"));
  CHECK_EQ(rp->removalPolicy, os::kRemovalUnknown);
  const auto wp = Listed(ports, working.instanceId);
  REQUIRE(wp.has_value());
  CHECK_EQ(wp->problemCode, 0u);
  CHECK(!Listed(ports, driverless.instanceId));
}

void UsbDeviceGone(Subject& s) {
  os::UsbDevice pulled;
  pulled.instanceId = "USB\\VID_10C4&PID_EA60\\0001";
  pulled.hardwareIds = {"USB\\VID_10C4&PID_EA60"};
  pulled.problemCode = 22;
  auto token = s.AddUsbDevice(pulled);
  std::vector<os::UsbDevice> usb;
  REQUIRE(s.Services().ListUsbDevices(usb, kEveryName));
  const auto listed = Listed(usb, pulled.instanceId);
  REQUIRE(listed.has_value());
  CHECK_EQ(listed->problemCode, 22u);
  token.reset();
  REQUIRE(s.Services().ListUsbDevices(usb, kEveryName));
  CHECK(!Listed(usb, pulled.instanceId));
}

// --- shell, environment, version, text ---

void ShellOpenNothing(Subject& s) {
  CHECK(!s.Services().ShellOpen("", os::ShellPrompts::kSystem));
  CHECK(!s.Services().ShellOpen("", os::ShellPrompts::kCaller));
}

void Environment(Subject& s) {
  auto& p = s.Services();
  const std::string profile = "C:\\Users\\J\xC3\xBCrgen\\AppData\\Local";
  s.SetEnv("OSTREL_CONTRACT_DIR", profile);
  s.SetEnv("OSTREL_CONTRACT_EMPTY", "");
  std::string value = "unchanged";
  CHECK(p.GetEnv("OSTREL_CONTRACT_DIR", value));
  CHECK_EQ(value, profile);
  CHECK(p.GetEnv("OSTREL_CONTRACT_EMPTY", value));
  CHECK_EQ(value, "");
  CHECK(!p.GetEnv("OSTREL_CONTRACT_NEVER_SET", value));
}

void LocalAppData(Subject& s) {
  std::string folder;
  REQUIRE(s.Services().LocalAppDataFolder(folder));
  CHECK(!folder.empty());
  CHECK(folder.back() != '\\');
}

void OwnVersion(Subject& s) {
  const auto want = s.ExpectedVersion();
  std::uint16_t v[4] = {};
  REQUIRE(s.Services().OwnFileVersion(v[0], v[1], v[2], v[3]));
  for (std::size_t i = 0; i < 4; ++i) CHECK_EQ_AT("part " + std::to_string(i), v[i], want[i]);
}

void AnsiText(Subject& s) {
  auto& p = s.Services();
  CHECK_EQ(p.AnsiToUtf8(std::string("ser_port=COM1\r\n\0x", 17)), std::string("ser_port=COM1\r\n\0x", 17));
  if (!s.AnsiIsWestern()) return Skipped("Windows-1252 letters: another ANSI code page here");
  CHECK_EQ(p.AnsiToUtf8("\xE9t\xE9 \x80 \x9C"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\x93");
}

// Months and days count from 1, as the user reads a date; a clock that counted from 0,
// or a year of two digits, would write dates no one could read back.
void ClockTime(Subject& s) {
  const os::LocalTime now = s.Services().Now();
  CHECK(now.year >= 2020 && now.year <= 9999);
  CHECK(now.month >= 1 && now.month <= 12);
  CHECK(now.day >= 1 && now.day <= 31);
  CHECK(now.hour >= 0 && now.hour <= 23);
  CHECK(now.minute >= 0 && now.minute <= 59);
}

struct Row {
  const char* name;
  void (*check)(Subject&);
};

const Row kContract[] = {
    {"file and folder tests tell files from folders", FileAndFolderTests},
    {"create folder makes one level and refuses the rest", CreateFolderOneLevel},
    {"rename moves a folder and never overwrites", RenameFolder},
    {"read and write carry any bytes unchanged", ReadWriteRoundTrip},
    {"reads and the write in place carry every byte across the read block's edges", BytesAcrossReadBlocks},
    {"read and write failures name the file", ReadWriteFailures},
    {"replace puts the new bytes in place and leaves no temporary", ReplaceWrites},
    {"replace refuses a target it cannot replace and touches nothing", ReplaceRefuses},
    {"replace reports a temporary it cannot write", ReplaceTempFailures},
    {"one-step replace takes a name of its own and leaves the user's files", OneStepReplace},
    {"one-step replace refused touches nothing and leaves no new file", OneStepReplaceRefuses},
    {"write in place where the replace is refused, and back from the backup", WriteInPlace},
    {"one-step replace removes only its own old leftovers", LeftoversOfKilledRuns},
    {"each sharing of another program's hold gives writes and replaces their answer", WhatHoldsGive},
    {"a file its rules refuse to this user fails every write at once, none held", NoRightsIsNoHold},
    {"a file held a moment is written once let go; held on, the error says so", HeldForAMoment},
    {"the wait for a held file shows the wait cursor and gives the old one back", WaitCursor},
    {"a dated read and write copy bytes and time", DatedReadAndWrite},
    {"registry keys open read-only and are never created", RegistryOpen},
    {"registry value names enumerate in full", RegistryNames},
    {"registry data comes back as stored", RegistryData},
    {"registry value removed after listing is gone", RegistryVanished},
    {"Ports-class devices are listed with their ids, names and port", DevicesListed},
    {"a device no longer present is not listed", DevicesGone},
    {"USB-enumerated devices of every class are listed with their ids, names and problem codes",
     UsbDevicesListed},
    {"a USB device no longer present is not listed", UsbDeviceGone},
    {"shell open of an empty target opens nothing", ShellOpenNothing},
    {"environment variables read back", Environment},
    {"local application-data folder has no trailing backslash", LocalAppData},
    {"own file version reads the fixed version record", OwnVersion},
    {"ANSI text arrives as UTF-8", AnsiText},
    {"the clock gives the date and time as the user reads them", ClockTime},
};

// Each row is one test case with a fresh subject, so one row's leftovers cannot
// decide another's outcome.
const bool kRegistered = [] {
  for (const Row& row : kContract) {
    testkit::Register(row.name, __FILE__, [&row] {
      auto subject = contract::NewSubject();
      row.check(*subject);
    });
  }
  return true;
}();

}  // namespace
