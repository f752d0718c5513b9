// The real program under Wine: F1 writes the help page and its picture into the
// configuration folder and the window stays usable although no browser opens the
// page (Wine's shell says so in its own box); a page left by the previous release is
// replaced, one of this release kept; a page held open by another program is
// reported by name.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/driver.h"
#include "e2e/harness.h"
#include "ostrel_version.h"
#include "support/testkit.h"

using namespace e2e;

namespace {

const char kCaption[] = "Ostrel USB Loader v 0.9";

// The file's bytes, or nothing when it cannot be read (yet).
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True once the file holds exactly `bytes`. The program replaces the files with no
// sharing while the test waits, and a read of ours at that moment would make its
// create fail: the size comes from the folder, which opens nothing, and the file is
// read only once it has its new size, that is once the program has made it anew.
bool Holds(const std::string& path, const std::string& bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size == bytes.size() && ReadBytes(path) == bytes;
}

// The shipped files, found beside this test's source in the source tree.
std::string SourceFile(const std::string& relative) {
  std::string here = __FILE__;
  for (char& c : here)
    if (c == '\\') c = '/';
  const std::string root = here.substr(0, here.rfind("/tests/e2e/"));
  return ReadBytes(WindowsPath(root + "/" + relative));
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file held open by this process with no sharing, as an editor might hold it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path) {
    _sopen_s(&fd_, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
  }
  ~HeldOpen() {
    if (fd_ >= 0) _close(fd_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Wine has no program for .html pages: the shell says so in its own box, which the
// program leaves to Windows rather than silence. Answers it; says whether it came.
// The boxes the program shows now, its own and the shell's.
int BoxesShown(const Process& program) {
  int boxes = 0;
  for (const Window w : TopWindows(program.Id()))
    if (ClassName(w) == "#32770" && IsVisible(w)) ++boxes;
  return boxes;
}

bool AnswerShellPrompt(const Process& program) {
  auto box = WaitForMessageBox(program);
  if (!box) return false;
  CHECK_EQ(box->caption, std::string("Error"));
  CHECK(box->text.find("no Windows program configured") != std::string::npos);
  return Answer(*box, os::mb::kIdOk);
}

}  // namespace

TEST_CASE("F1 writes the page and the picture into the configuration folder; no browser: Windows says so") {
  const std::string folder = ConfigFolder();
  const std::string page = folder + "\\index.html";
  const std::string picture = folder + "\\h.jpg";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  const std::string shippedPage = WithCrLf(SourceFile("resources/help/index.html"));
  const std::string shippedPicture = SourceFile("resources/h.jpg");
  REQUIRE(shippedPage.size() > 1000);
  REQUIRE(shippedPicture.size() > 100);

  Session session("help_f1");
  ClearSerialPorts();
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));

  PostKey(top, tk::keys::kF1);
  CHECK(WaitUntil([&] { return Holds(page, shippedPage) && Holds(picture, shippedPicture); }));
  CHECK_EQ(ReadBytes(page).size(), shippedPage.size());
  CHECK_EQ(ReadBytes(picture).size(), shippedPicture.size());

  // The page does not open: the shell's own box says so, over the window it belongs
  // to, which it keeps disabled; F1 and a click on the help panel meanwhile open no
  // second one. None of the program's follows it, and the window still answers and
  // takes a second F1.
  const auto prompt = WaitForMessageBox(program);
  REQUIRE(prompt);
  CHECK(OwnerOf(prompt->window) == top);
  CHECK(!IsEnabled(top));
  PostKey(top, tk::keys::kF1);
  CHECK(!WaitUntil([&] { return BoxesShown(program) > 1; }, 1000));
  CHECK(AnswerShellPrompt(program));
  CHECK(!WaitUntil([&] { return FindMessageBox(program.Id()).has_value(); }, 1000));
  CHECK_EQ(Text(top), std::string(kCaption));
  std::filesystem::remove(picture, ignored);
  PostKey(top, tk::keys::kF1);  // no settings file yet, so the files are due again
  CHECK(WaitUntil([&] { return Holds(picture, shippedPicture); }));
  CHECK(AnswerShellPrompt(program));
  CHECK(program.Running());

  Close(top);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
}

TEST_CASE("a page left by an earlier release is replaced on F1; one of this release is kept") {
  // 0.9.0.0 shipped the page whose headings vanished in wide windows, and 0.9.0.1's page
  // knows nothing of a converter plugged in without a working port. The settings file an
  // earlier release saved names it, and that is what tells this release to write its
  // own page.
  struct Case {
    const char* name;
    const char* settingsVersion;
    bool replaced;
  };
  const Case cases[] = {
      {"settings saved by 0.9.0.0", "0.9.0.0", true},
      {"settings saved by 0.9.0.1", "0.9.0.1", true},
      {"settings saved by this release", OSTREL_VERSION_TEXT, false},
  };
  const std::string folder = ConfigFolder();
  const std::string page = folder + "\\index.html";
  const std::string picture = folder + "\\h.jpg";
  const std::string oldPage = "<html><body><h1>The page of an earlier release</h1></body></html>\r\n";
  const std::string oldPicture = "not the banner";
  const std::string shippedPage = WithCrLf(SourceFile("resources/help/index.html"));
  const std::string shippedPicture = SourceFile("resources/h.jpg");
  REQUIRE(shippedPage.size() > 1000);

  for (const Case& c : cases) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    WriteBytes(page, oldPage);
    WriteBytes(picture, oldPicture);
    WriteBytes(folder + "\\config.txt", std::string("VERSION=") + c.settingsVersion + "\r\n\r\n");

    Session session(std::string("help_upgrade_") + c.settingsVersion);
    ClearSerialPorts();
    Process& program = session.Start();
    Window top = WaitForTopWindow(program, kCaption);
    REQUIRE(top);
    REQUIRE(WaitUntil([&] { return IsVisible(top); }));

    PostKey(top, tk::keys::kF1);
    if (c.replaced) {
      CHECK_EQ_AT(c.name,
                  WaitUntil([&] { return Holds(page, shippedPage) && Holds(picture, shippedPicture); }),
                  true);
    } else {
      // Nothing to wait for when nothing is written: a generous while, then the files
      // must still be the old ones.
      CHECK_EQ_AT(c.name, WaitUntil([&] { return ReadBytes(page) != oldPage; }, 2000), false);
      CHECK_EQ_AT(c.name, ReadBytes(picture), oldPicture);
    }
    CHECK_EQ_AT(c.name, AnswerShellPrompt(program), true);

    Close(top);
    REQUIRE(program.WaitForExit());
    CHECK_EQ_AT(c.name, program.ExitCode(), 0u);
  }
}

TEST_CASE("a page held open by another program is reported by name, and OK returns to the window") {
  const std::string folder = ConfigFolder();
  const std::string page = folder + "\\index.html";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directory(folder, ignored);
  HeldOpen held(page);
  REQUIRE(held.Ok());

  Session session("help_held_open");
  ClearSerialPorts();
  Process& program = session.Start();
  Window top = WaitForTopWindow(program, kCaption);
  REQUIRE(top);
  REQUIRE(WaitUntil([&] { return IsVisible(top); }));

  PostKey(top, tk::keys::kF1);
  auto box = WaitForMessageBox(program);
  REQUIRE(box.has_value());
  CHECK_EQ(box->caption, std::string("Ostrel USB Loader"));
  CHECK(box->text.find("\"" + page + "\"") != std::string::npos);
  CHECK(box->text.find("Press Cancel to kill the program.") != std::string::npos);
  CHECK(!std::filesystem::exists(folder + "\\h.jpg"));
  REQUIRE(Answer(*box, os::mb::kIdOk));
  CHECK(program.Running());
  CHECK_EQ(Text(top), std::string(kCaption));

  Close(top);
  REQUIRE(program.WaitForExit());
  CHECK_EQ(program.ExitCode(), 0u);
}
