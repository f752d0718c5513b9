// Drives the demonstration of scripts/run.sh from inside Wine: leaves the mapped port as
// the only one, starts the loader, reports the ports it lists, takes a picture during
// the countdown, waits for the loader to end, then finds the stand-in's reply box,
// takes its picture and closes it. With --interactive the user drives the window and
// closes the boxes; the driver only waits and takes the first picture.
// Usage: demo_run --app EXE --port COMn --served FOLDER --shots FOLDER [--interactive]
//        [--linger-ms N]
// Exit codes: 0 done; 2 usage; 90 no window; 91 the loader did not end; 92 no stand-in
// record; 93 a driver failure.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "e2e/driver.h"
#include "e2e/journey_window.h"

using namespace journey;

namespace {

struct Arguments {
  std::string app, port, served, shots;
  bool interactive = false;
  int lingerMs = 0;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a "name: value" line of the stand-in's log.
std::string LogValue(const std::string& log, const std::string& name) {
  const size_t at = log.find(name + ": ");
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 2;
  return log.substr(start, log.find_first_of("\r\n", start) - start);
}

void Shoot(const Arguments& args, const std::string& name) {
  const std::string path = args.shots + "\\" + name + ".bmp";
  if (SaveScreenshot(path))
    std::cout << "picture: " << name << std::endl;
  else
    std::cerr << "the picture " << path << " could not be saved" << std::endl;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

int Run(const Arguments& args) {
  if (!KeepOnlyMappedPort(args.port)) std::cerr << "Wine did not list " << args.port << std::endl;

  Process loader = Process::Start(args.app);
  const Window top = WaitForTopWindow(loader, kCaption, 30000);
  if (!top || !WaitUntil([&] { return IsVisible(top); })) {
    std::cerr << "no window captioned \"" << kCaption << "\" appeared" << std::endl;
    return 90;
  }
  const Screen screen = LocateScreen(top);
  // The first scans test the default paths before the settings load names the real
  // ones; the list is settled once the count shows the first port.
  WaitUntil([&] { return Text(screen.count) != "0"; }, 5000);
  std::cout << "ports seen: " << Joined(Items(screen.ports)) << std::endl;

  if (args.interactive) {
    Repaint(top);
    Shoot(args, "window");
    std::cout << "The window is open: press Execute, or close it, to go on." << std::endl;
    while (!loader.WaitForExit(60000)) {
    }
  } else {
    // A picture while the count runs, once it has gone down at least once.
    const std::string start = Text(screen.display);
    if (WaitUntil([&] { return Text(screen.display) != start && Text(screen.display) != "0"; }, 10000)) {
      std::cout << "countdown: " << start << " ... " << Text(screen.display) << std::endl;
      Repaint(top);
      Shoot(args, "countdown");
    }
    if (!loader.WaitForExit(30000)) {
      std::cerr << "the loader did not end" << std::endl;
      return 91;
    }
  }
  std::cout << "loader exit code: " << loader.ExitCode() << std::endl;

  const std::string log = args.served + "\\standin.log";
  if (!WaitUntil([&] { return !LogValue(ReadAll(log), "pid").empty(); }, 20000)) {
    std::cerr << "the served program left no record" << std::endl;
    return 92;
  }
  const auto standin = static_cast<std::uint32_t>(std::stoul(LogValue(ReadAll(log), "pid")));
  std::optional<MessageBoxInfo> box;
  if (WaitUntil([&] { return (box = FindMessageBox(standin)).has_value(); }, 10000)) {
    Shoot(args, "reply");
    if (args.interactive) {
      std::cout << "Close the served program's box to end." << std::endl;
      while (FindMessageBox(standin)) WaitUntil([&] { return !FindMessageBox(standin); }, 60000);
    } else {
      // Time to read it when the run is shown on a screen.
      WaitUntil([] { return false; }, args.lingerMs);
      Answer(*box, button::kOk);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--interactive") {
      args.interactive = true;
    } else if (hasValue && arg == "--app") {
      args.app = argv[++i];
    } else if (hasValue && arg == "--port") {
      args.port = argv[++i];
    } else if (hasValue && arg == "--served") {
      args.served = WindowsPath(argv[++i]);
    } else if (hasValue && arg == "--shots") {
      args.shots = WindowsPath(argv[++i]);
    } else if (hasValue && arg == "--linger-ms") {
      args.lingerMs = std::stoi(argv[++i]);
    } else {
      args.app.clear();
      break;
    }
  }
  if (args.app.empty() || args.port.empty() || args.served.empty() || args.shots.empty()) {
    std::cerr << "usage: demo_run --app EXE --port COMn --served FOLDER --shots FOLDER [--interactive] "
                 "[--linger-ms N]\n";
    return 2;
  }
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 93;
  }
}
