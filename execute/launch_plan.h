// Execute's decisions, apart from the window: the step after each outcome of the INI
// rewrite, how the served program is started, and the question without a port line.
#pragma once

#include <string>

namespace execute {

// What the rewrite did to the served program's INI file.
enum class IniRewrite { kWritten, kUnchanged, kNoPortLine, kNotSaved };

// Not saved: say so and start nothing. No port line: starting the served program is the
// user's call, since it would use whatever port it had before; such a start names no
// converter to look for next time. Otherwise the port line names the selected port.
enum class NextStep { kReportNotSaved, kAskFirst, kStart };
NextStep AfterRewrite(IniRewrite rewrite);

// Configuration 0 ("None"): the file opened as it is; the served program then asks for
// its configuration. Otherwise both quoted, so that a path or a name with blanks
// arrives whole; with nothing selected the served program gets an empty quoted argument.
struct StartCommand {
  bool open = false;
  std::string file, parameters;
};
StartCommand StartCommandFor(const std::string& exe, int configIndex, const std::string& configName);

std::string NoPortLineQuestion(const std::string& iniPath, const std::string& prefix, const std::string& port);

}  // namespace execute
