// The entry point of every end-to-end test program: reads --app and --artifacts, then
// runs the cases (an optional last argument picks cases by name, as in the unit tests).
#include "e2e/harness.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "support/testkit.h"

namespace e2e {

namespace {
// A function-local static, so the options exist before main fills them in; GetOptions hands out
// only a read-only view of the same object.
Options& MutableOptions() {
  static Options options;
  return options;
}
}  // namespace

const Options& GetOptions() { return MutableOptions(); }

std::string ConfigFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  // An empty value counts as unset, so no path is built from a bare "\Ostrel USB Loader".
  if (!local || !*local) throw std::runtime_error("LOCALAPPDATA is not set");
  return std::string(local) + "\\Ostrel USB Loader";
}

Session::Session(std::string name) : name_(std::move(name)), failuresAtStart_(testkit::Failures()) {}

Session::~Session() {
  // Only checks that failed while this session lived count, and only when --artifacts was given;
  // the picture is taken before Kill so it still shows the window.
  if (testkit::Failures() > failuresAtStart_ && !GetOptions().artifacts.empty()) {
    std::string path = GetOptions().artifacts + "/" + name_ + ".bmp";
    if (SaveScreenshot(path))
      std::cout << "  screenshot: " << path << std::endl;
    else
      std::cout << "  screenshot could not be saved to " << path << std::endl;
  }
  process_.Kill();
}

Process& Session::Start(const std::string& arguments, const std::string& workingFolder) {
  if (GetOptions().app.empty()) throw std::runtime_error("no program under test: pass --app PATH");
  process_ = Process::Start(GetOptions().app, arguments, workingFolder);
  return process_;
}

}  // namespace e2e

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A flag with no value after it is not consumed and passes on to the case runner, as does
    // every other argument; argv[0] stays first.
    if (arg == "--app" && i + 1 < argc) {
      e2e::MutableOptions().app = argv[++i];
    } else if (arg == "--artifacts" && i + 1 < argc) {
      e2e::MutableOptions().artifacts = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  return testkit::RunAll(static_cast<int>(rest.size()), rest.data());
}
