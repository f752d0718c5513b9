// Execute's decisions: the step after the rewrite, the start command, the question.
#include "execute/launch_plan.h"

namespace execute {

// The failed save is tested first; kWritten and kUnchanged both go on to kStart, so an INI file
// that already names the port starts the program without being written.
NextStep AfterRewrite(IniRewrite rewrite) {
  if (rewrite == IniRewrite::kNotSaved) return NextStep::kReportNotSaved;
  return rewrite == IniRewrite::kNoPortLine ? NextStep::kAskFirst : NextStep::kStart;
}

// Item 0 of the configuration list is opened bare; any other index quotes the path and the name.
StartCommand StartCommandFor(const std::string& exe, int configIndex, const std::string& configName) {
  if (configIndex == 0) return {true, exe, ""};
  return {false, "\"" + exe + "\"", "\"" + configName + "\""};
}

std::string NoPortLineQuestion(const std::string& iniPath, const std::string& prefix,
                               const std::string& port) {
  // RewritePortLine finds an empty prefix nowhere, so that case gets its own reason instead of
  // naming an empty quoted prefix.
  const std::string why =
      prefix.empty()
          ? "The port line prefix is empty, so no line of the INI file \"" + iniPath + "\" could be set"
          : "No line of the INI file \"" + iniPath + "\" contains \"" + prefix + "\"";
  return why + ": the port was not set to " + port + ".\r\n\r\nStart Ostrel anyway?";
}

}  // namespace execute
