// The help export behind F1 and the help panel: when the page and the picture are
// written, that they are written exactly, and that a failed write opens nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "resources/embedded.h"
#include "support/fake_profile.h"
#include "support/fake_version.h"
#include "support/testkit.h"
#include "support/window_fixture.h"

namespace {

const std::string kLocal = fake_profile::kLocalAppData;
const std::string kDir = fake_profile::kConfigFolder;
const std::string kPage = kDir + "\\index.html";
// Both files land in the configuration folder, next to the settings file.
const std::string kJpeg = kDir + "\\h.jpg";

// The shell calls as text, so that a mismatch shows both sides; who would tell the
// user of a failure is part of each.
std::string ShellLog(const os::FakePlatform& o) {
  // Each call gives one line such as: open "<page path>" [] Windows prompts, where the brackets
  // hold the parameters and the last words say whether the system or the program reports a
  // failure.
  std::string log;
  for (const auto& call : o.shellLog) {
    log += call.kind + " \"" + call.target + "\" [" + call.parameters + "]" +
           (call.prompts == os::ShellPrompts::kSystem ? " Windows prompts" : " we report") + "\n";
  }
  return log;
}
// One opening of the page, without parameters, with any failure left to the system's own prompt.
const std::string kPageOpened = "open \"" + kPage + "\" [] Windows prompts\n";

// A started window whose configuration folder would be kDir; the folder itself is
// made (or not) by each test, or by `before`, which runs ahead of the start-up.
struct HelpFixture : WindowFixture {
  explicit HelpFixture(const std::function<void(os::FakePlatform&)>& before = {}) {
    os.AddFolder(kLocal);
    // `before` runs once kLocal exists but ahead of Start, so files it adds are what start-up
    // reads.
    if (before) before(os);
    Start();
    // These pin the folder and version that start-up chose, so kPage, kJpeg and the version rows
    // below line up with what the window uses.
    REQUIRE(Access::ConfigDir(w) == kDir);
    REQUIRE(Access::ProgramVersion(w) == kFakeFileVersion);
  }
  void PressF1() { w.UserShortcut({tk::keys::kF1, false}); }
  std::string MemoBytes() {
    std::string bytes;
    // Every line gets its own CR LF, the last one included: {"a", ""} gives "a\r\n\r\n", and no
    // lines at all give an empty string.
    for (const std::string& line : w.memoHelp.Lines) bytes += line + "\r\n";
    return bytes;
  }
};

// The page as shipped, with every line end made CR LF: what the export must write.
std::string ShippedPageWithCrLf() {
  const std::string in = resources::HelpPage();
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // CR LF, a lone CR and a lone LF each become one CR LF; for example "a\nb\r\nc\rd" turns into
    // "a\r\nb\r\nc\r\nd" before the final step.
    if (in[i] == '\r' || in[i] == '\n') {
      if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += in[i];
    }
  }
  // A page without a closing line end gets one, to match MemoBytes, which ends every line; an
  // empty page stays empty.
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

TEST_CASE("a first export from F1 or the help panel creates the folder, writes both files, opens the page") {
  struct Trigger {
    const char* name;
    void (*press)(HelpFixture&);
  };
  // Captureless lambdas convert to the plain function pointers the table holds.
  const Trigger triggers[] = {
      {"F1", [](HelpFixture& f) { f.PressF1(); }},
      {"pnl2", [](HelpFixture& f) { f.w.pnl2.UserClick(); }},
  };
  for (const Trigger& t : triggers) {
    HelpFixture f;
    REQUIRE(!f.os.FolderExists(kDir));
    t.press(f);
    CHECK_EQ_AT(t.name, f.os.FolderExists(kDir), true);
    CHECK_EQ_AT(t.name, f.os.Contents(kPage), ShippedPageWithCrLf());
    CHECK_EQ_AT(t.name, f.os.Contents(kJpeg), resources::HeaderJpeg());
    // Exactly two files: the export writes no settings file alongside them.
    CHECK_EQ_AT(t.name, f.os.FilesIn(kDir).size(), size_t{2});
    CHECK_EQ_AT(t.name, ShellLog(f.os), kPageOpened);
    CHECK_EQ_AT(t.name, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE(
    "the page and the picture are written when missing or when the settings came from another version") {
  const std::string handEdited = "<html>edited by hand</html>\r\n";
  const std::string oldPicture = "old picture";
  struct Row {
    const char* name;
    bool pagePresent;
    bool jpegPresent;
    std::string cfgVersion;
    bool written;
  };
  // Whether to write depends on the page being present and on the settings' version equalling the
  // program's in full; a missing picture alone never triggers it, and a version sharing only a
  // leading part still counts as different.
  const Row rows[] = {
      {"no page, same version", false, false, kFakeFileVersion, true},
      {"no page, old picture, same version", false, true, kFakeFileVersion, true},
      {"page, same version", true, true, kFakeFileVersion, false},
      {"page, picture deleted, same version", true, false, kFakeFileVersion, false},
      {"page, older version", true, true, "0.8.0.0", true},
      {"page, no version in the settings", true, true, "", true},
      {"page, version that is a prefix of ours", true, true, "0.9.0", true},
      {"page, picture deleted, older version", true, false, "0.8.0.0", true},
  };
  for (const Row& r : rows) {
    HelpFixture f;
    // Every row starts with the folder present, so only the two files and the version vary.
    f.os.AddFolder(kDir);
    if (r.pagePresent) f.os.AddFile(kPage, handEdited);
    if (r.jpegPresent) f.os.AddFile(kJpeg, oldPicture);
    // Set after start-up, overriding whatever version start-up read from the settings.
    Access::CfgVersion(f.w) = r.cfgVersion;

    f.PressF1();

    // A written row must hold the memo's and the picture's bytes, replacing the hand-edited page
    // and any old picture.
    if (r.written) {
      CHECK_EQ_AT(r.name, f.os.Contents(kPage), f.MemoBytes());
      CHECK_EQ_AT(r.name, f.os.Contents(kJpeg), f.w.img1.PictureData);
    } else {
      CHECK_EQ_AT(r.name, f.os.Contents(kPage), handEdited);
      CHECK_EQ_AT(r.name, f.os.HasFile(kJpeg), r.jpegPresent);
      if (r.jpegPresent) CHECK_EQ_AT(r.name, f.os.Contents(kJpeg), oldPicture);
    }
    // The page is opened whether or not anything was written.
    CHECK_EQ_AT(r.name, ShellLog(f.os), kPageOpened);
    CHECK_EQ_AT(r.name, f.os.boxes.size(), size_t{0});
  }
}

TEST_CASE("the VERSION of the settings file read at start-up decides, for every F1 of the run") {
  struct Row {
    const char* name = nullptr;
    std::optional<std::string> settings;  // none: no settings file
    bool written = false;
  };
  const Row rows[] = {
      {"no settings file", std::nullopt, true},
      {"no VERSION line", "EXE_FILE=C:\\o.exe\r\n\r\n", true},
      {"older release", "VERSION=0.8.0.0\r\nEXE_FILE=C:\\o.exe\r\n\r\n", true},
      {"this release", std::string("VERSION=") + kFakeFileVersion + "\r\nEXE_FILE=C:\\o.exe\r\n\r\n", false},
  };
  for (const Row& r : rows) {
    HelpFixture f([&r](os::FakePlatform& o) {
      // The settings file is put in place before Start, since the version is read only then.
      if (r.settings) o.AddFile(kDir + "\\config.txt", *r.settings);
    });
    // Each press finds a stale page and no picture, as if the user had been at them.
    for (int press = 1; press <= 2; ++press) {
      // Restoring the stale page and removing the picture before every press makes each press show
      // on its own whether the export writes.
      f.os.AddFile(kPage, "stale page");
      f.os.RemoveFile(kJpeg);
      f.PressF1();
      const std::string note = std::string(r.name) + ", F1 #" + std::to_string(press);
      CHECK_EQ_AT(note, f.os.Contents(kPage), r.written ? f.MemoBytes() : std::string("stale page"));
      // The second press behaves as the first, so the decision taken at start-up holds unchanged
      // after an export in the same run.
      CHECK_EQ_AT(note, f.os.HasFile(kJpeg), r.written);
    }
    CHECK_EQ_AT(r.name, ShellLog(f.os), kPageOpened + kPageOpened);
  }
}

TEST_CASE("the page file is the memo's lines, each ended by CR LF, and the picture is copied byte for byte") {
  HelpFixture f;
  f.w.memoHelp.Lines = {"<p>", "", "  indented\tline  ", "last"};
  std::string everyByte;
  // All 256 byte values, twice over, so a writer that stopped at a NUL or changed line-end bytes
  // would produce different contents.
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  f.w.img1.PictureData = everyByte + everyByte;  // NUL bytes inside, not only at the end
  f.PressF1();
  // An empty line, a tab and trailing blanks all survive unchanged; only the CR LF after each line
  // is added.
  CHECK_EQ(f.os.Contents(kPage), std::string("<p>\r\n\r\n  indented\tline  \r\nlast\r\n"));
  // The size is checked first, so a truncated copy shows as a plain length mismatch.
  CHECK_EQ(f.os.Contents(kJpeg).size(), size_t{512});
  CHECK(f.os.Contents(kJpeg) == everyByte + everyByte);
}

TEST_CASE("the shipped memo and picture are the whole page and a complete JPEG") {
  HelpFixture f;
  // More than 200 lines guards against a memo that was cut short.
  CHECK(f.w.memoHelp.Lines.size() > 200);
  CHECK_EQ(f.MemoBytes(), ShippedPageWithCrLf());
  const std::string& jpeg = f.w.img1.PictureData;
  REQUIRE(jpeg.size() > 4);
  CHECK_EQ(jpeg, resources::HeaderJpeg());
  CHECK_EQ(jpeg.substr(0, 3), std::string("\xFF\xD8\xFF"));         // start of image
  CHECK_EQ(jpeg.substr(jpeg.size() - 2), std::string("\xFF\xD9"));  // end of image
}

TEST_CASE("a file or folder that cannot be written is reported with its name and nothing is opened") {
  struct Row {
    const char* name;
    void (*setUp)(os::FakePlatform&);
    std::string message;
    bool pageWritten;
  };
  // The page is written before the picture: with a read-only h.jpg the page is already new when
  // the failure is reported, while a failure on index.html or on the folder leaves the page
  // unwritten.
  const Row rows[] = {
      {"read-only index.html", [](os::FakePlatform& o) { o.AddFile(kPage, "old").readOnly = true; },
       "Unable to create file \"" + kPage + "\"", false},
      {"read-only h.jpg", [](os::FakePlatform& o) { o.AddFile(kJpeg, "old").readOnly = true; },
       "Unable to create file \"" + kJpeg + "\"", true},
      {"index.html held open", [](os::FakePlatform& o) { o.AddFile(kPage, "old").locked = true; },
       "Unable to create file \"" + kPage + "\"", false},
      {"folder cannot be created",
       [](os::FakePlatform& o) {
         o.failCreateFolder.insert("c:\\users\\tech\\appdata\\local\\ostrel usb loader");
       },
       "Unable to create folder \"" + kDir + "\"", false},
  };
  for (const Row& r : rows) {
    HelpFixture f;
    r.setUp(f.os);
    // An empty version never equals the program's, so both files are due and every failure point
    // is reached.
    Access::CfgVersion(f.w) = "";  // so that both files are due
    f.PressF1();
    REQUIRE(f.os.boxes.size() == 1);
    CHECK_EQ_AT(r.name, f.os.boxes[0].text, tk::Application::ErrorBoxText(r.message));
    CHECK_EQ_AT(r.name, f.os.boxes[0].caption, std::string("Ostrel USB Loader"));
    CHECK_EQ_AT(r.name, f.os.boxes[0].flags, os::mb::kOkCancel | os::mb::kIconError);
    // No shell call after a failed write: the page is not opened.
    CHECK_EQ_AT(r.name, ShellLog(f.os), std::string());
    CHECK_EQ_AT(r.name, f.os.Contents(kPage) == f.MemoBytes(), r.pageWritten);
    // The picture is never written in any row, even in the one where the page was.
    CHECK_EQ_AT(r.name, f.os.Contents(kJpeg) == f.w.img1.PictureData, false);
    // The error box does not end the application.
    CHECK_EQ_AT(r.name, f.app.Killed(), false);
  }
}

TEST_CASE("with no known configuration folder F1 reports an error and writes and opens nothing") {
  HelpFixture f;
  // With an empty folder name the joined paths would become "\\index.html" and "\\h.jpg", which
  // the last two checks look for.
  Access::ConfigDir(f.w) = "";
  f.PressF1();
  REQUIRE(f.os.boxes.size() == 1);
  CHECK_EQ(f.os.boxes[0].flags, os::mb::kOkCancel | os::mb::kIconError);
  CHECK_EQ(ShellLog(f.os), std::string());
  CHECK(!f.os.HasFile("\\index.html"));
  CHECK(!f.os.HasFile("\\h.jpg"));
}

TEST_CASE(
    "when nothing can open the page, no box of ours: Windows' own prompt says so, and the window carries "
    "on") {
  HelpFixture f;
  // The shell reports failure, yet each F1 still makes the same single call and shows no box of
  // the program's own.
  f.os.shellResult = false;
  f.PressF1();
  f.PressF1();
  CHECK_EQ(ShellLog(f.os), kPageOpened + kPageOpened);
  CHECK_EQ(f.os.boxes.size(), size_t{0});
  CHECK(f.os.HasFile(kPage));
}
