// The port scan's decision: which port is selected, the count, the warning line, the
// hint, Execute, the auto-execute box and whether the countdown is armed.
#include "ports/scan_outcome.h"

#include <algorithm>

namespace ports {

namespace {

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// The user's pick while a port of its name is listed (at its old place when two share
// the name); otherwise the converter used last when it alone is listed, else the first.
int ChooseSelection(const ScanFacts& facts, bool& pickKept) {
  const auto& ports = facts.ports;
  pickKept = false;
  if (facts.pickIndex >= 0) {
    const size_t at = static_cast<size_t>(facts.pickIndex);
    if (at < ports.size() && ports[at] == facts.pickName) {
      pickKept = true;
      return facts.pickIndex;
    }
    const int moved = IndexOf(ports, facts.pickName);
    if (moved >= 0) {
      pickKept = true;
      return moved;
    }
  }
  if (facts.rememberedMatches.size() == 1) {
    const int remembered = IndexOf(ports, facts.rememberedMatches.front());
    if (remembered >= 0) return remembered;
  }
  return 0;
}

}  // namespace

ScanOutcome DecideScan(const ScanFacts& facts) {
  ScanOutcome out;
  const int count = static_cast<int>(facts.ports.size());
  out.portCount = count;
  out.filesFound = facts.exeExists && facts.iniExists;

  bool usedLast = false;
  bool oneOfMany = false;
  if (count > 0) {
    out.itemIndex = ChooseSelection(facts, out.pickKept);
    const std::string& selected = facts.ports[static_cast<size_t>(out.itemIndex)];
    usedLast = facts.rememberedMatches.size() == 1 && facts.rememberedMatches.front() == selected;
    // Among several ports the count may run only for the converter it knows, only while
    // no other port could be the one meant (a second converter of the same model), and
    // only while that port is the one selected, since Execute writes the selected one.
    oneOfMany = count > 1 && usedLast && facts.rememberedCanArm;
    const size_t at = static_cast<size_t>(out.itemIndex);
    const std::string description = at < facts.descriptions.size() ? facts.descriptions[at] : std::string();
    out.selectionText = SelectionText(selected, description, usedLast, facts.rememberedCanArm);
  }

  // One port, or the converter among several: auto-execute may count down, and while it
  // is on Execute waits for the count. Several other ports: the user must choose.
  const bool countable = count == 1 || oneOfMany;
  if (count > 0) {
    out.autoExecuteEnabled = countable;
    out.runEnabled = !countable || !facts.autoExecuteChecked;
    out.armed = countable;
  }

  if (count == 0) out.warning = kNoPortsWarning;
  if (!facts.exeExists) {
    out.warning = kNoExecutableWarning;
  } else if (!facts.iniExists) {
    out.warning = kNoIniWarning;
  }
  if (!out.filesFound) {
    out.runEnabled = false;
    out.armed = false;
  }
  out.armedForConverter = out.armed && oneOfMany;

  if (!out.warning.empty()) {
    out.hint = false;
  } else if (!facts.warningBlinking) {
    // On the scan that clears a warning the hint stays as it is (hidden) and comes with
    // the next scan. It asks the user to choose, which the converter's count does not.
    out.hint = count > 1 && !oneOfMany;
  }
  return out;
}

std::string SelectionText(const std::string& port, const std::string& description, bool usedLast,
                          bool rememberedDevice) {
  std::string text = description.empty() ? port : port + ": " + description;
  if (usedLast) text += rememberedDevice ? ", the converter used last" : ", the port used last";
  return text;
}

}  // namespace ports
