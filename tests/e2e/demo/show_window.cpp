// Shows the program to someone without a screen: starts it, waits until its main window
// is up, saves a picture of the screen, then closes the window (or, with --wait, leaves
// it to the user). Exits with the program's exit code, or 90 when no window came.
// Usage: show_window --app EXE --caption TEXT --shot FILE.bmp [--wait]
#include <iostream>
#include <string>

#include "e2e/driver.h"

using namespace e2e;

int main(int argc, char** argv) {
  std::string app, caption, shot;
  bool wait = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--wait") {
      wait = true;
    } else if (i + 1 < argc && arg == "--app") {
      app = argv[++i];
    } else if (i + 1 < argc && arg == "--caption") {
      caption = argv[++i];
    } else if (i + 1 < argc && arg == "--shot") {
      shot = argv[++i];
    } else {
      std::cerr << "usage: show_window --app EXE --caption TEXT --shot FILE.bmp [--wait]\n";
      return 2;
    }
  }
  try {
    Process program = Process::Start(app);
    Window top = WaitForTopWindow(program, caption, 30000);
    if (!top || !WaitUntil([&] { return IsVisible(top); })) {
      std::cerr << "no window captioned \"" << caption << "\" appeared\n";
      return 90;
    }
    Repaint(top);
    if (!shot.empty() && !SaveScreenshot(shot)) std::cerr << "the screenshot could not be saved\n";
    if (wait) {
      std::cout << "The window is open; close it to end." << std::endl;
      while (!program.WaitForExit(60000)) {
      }
    } else {
      Close(top);
      if (!program.WaitForExit()) {
        std::cerr << "the program did not end after its window was closed\n";
        return 91;
      }
    }
    return static_cast<int>(program.ExitCode());
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 92;
  }
}
