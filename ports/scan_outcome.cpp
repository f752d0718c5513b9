// The port scan's decision, the one place that works out a scan's outcome.
#include "ports/scan_outcome.h"

#include <algorithm>

namespace ports {

namespace {

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// How many listed ports match the kit's entry `entry`.
size_t PortsOf(const std::vector<KitMatch>& matches, size_t entry) {
  return static_cast<size_t>(
      std::count_if(matches.begin(), matches.end(), [&](const KitMatch& m) { return m.entry == entry; }));
}

// The user's pick while a port of its name is listed (at its old place when two share
// the name); otherwise the port of the kit's most recent converter that one port alone
// matches (two units of one model without serials are not told apart), else the first.
int ChooseSelection(const ScanFacts& facts, const std::vector<KitMatch>& matches, bool& pickKept) {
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
  const KitMatch* recent = nullptr;
  for (const KitMatch& match : matches) {
    if ((!recent || match.entry < recent->entry) && PortsOf(matches, match.entry) == 1) recent = &match;
  }
  const int remembered = recent ? IndexOf(ports, recent->port) : -1;
  return remembered >= 0 ? remembered : 0;
}

// What the selected port is to the kit: nothing when no entry matched it, or when its
// entry matched another port too (two of one model without serials: which is which is
// not known).
LastUse UseOf(const std::vector<DeviceIdentity>& kit, const std::vector<KitMatch>& matches,
              const std::string& selected) {
  const KitMatch* mine = nullptr;
  for (const KitMatch& match : matches) {
    if (match.port == selected) mine = &match;
  }
  if (!mine || PortsOf(matches, mine->entry) > 1) return LastUse::None;
  if (CanArm(kit[mine->entry])) return mine->entry == 0 ? LastUse::Converter : LastUse::ConverterBefore;
  return mine->entry == 0 ? LastUse::Port : LastUse::PortBefore;
}

}  // namespace

ScanOutcome DecideScan(const ScanFacts& facts) {
  ScanOutcome out;
  if (facts.listingError) {
    // The box is empty, so nothing may start the served program, and the count is 0
    // so that the countdown waits instead of firing Execute on a port it no longer
    // has. The hint would read "0 ports detected"; the warning line has nothing new.
    out.hint = false;
    out.reportedError = *facts.listingError;
    out.reportError = out.reportedError != facts.reportedError;
    return out;
  }
  const int count = static_cast<int>(facts.ports.size());
  out.items = PortBoxItems(facts.ports);
  out.portCount = count;
  bool canArm = false;  // a converter with vid and pid is remembered
  for (const DeviceIdentity& remembered : facts.kit) canArm = canArm || CanArm(remembered);
  const std::vector<KitMatch> matches = MatchRemembered(facts.kit, facts.devices);

  // The INI file is looked for only once the executable is there: its warning comes
  // second, and either one outranks the missing ports. Without both nothing may start.
  const bool filesFound = facts.exeExists && facts.iniExists;
  const std::string warning = !facts.exeExists   ? kNoExecutableWarning
                              : !facts.iniExists ? kNoIniWarning
                              : count == 0       ? kNoPortsWarning
                                                 : "";
  out.itemIndex = 0;
  bool oneOfMany = false;
  if (count > 0) {
    for (const PortInfo& device : facts.devices) out.details.push_back(device.description);
    out.itemIndex = ChooseSelection(facts, matches, out.pickKept);
    const size_t at = static_cast<size_t>(out.itemIndex);
    const std::string& selected = facts.ports[at];
    const LastUse kitUse = UseOf(facts.kit, matches, selected);
    const bool usedBefore = kitUse != LastUse::None;
    const bool ofKit = kitUse == LastUse::Converter || kitUse == LastUse::ConverterBefore;
    // Among several ports the count may run only for a converter of the kit, only while
    // no other port could be the one meant (another converter of the kit, a second one
    // of the same model), and only while that port is the one selected, since Execute
    // writes the selected one; and never while a converter is plugged in without its
    // port.
    oneOfMany = count > 1 && matches.size() == 1 && ofKit && !facts.converterWithoutPort;
    // A lone port that is plainly no converter (a Bluetooth link, an on-board port, a
    // modem) while a converter is remembered is not the one-port case: the converter may
    // be plugged in without its port. A lone USB converter of any model is the one meant
    // (a second one, or a lost one replaced), and a port without a device entry proves
    // nothing.
    const bool known = at < facts.devices.size() && facts.devices[at].known;
    const bool notTheConverter = count == 1 && canArm && !usedBefore && known && !facts.devices[at].converter;
    const LastUse use = notTheConverter ? LastUse::NotConverter : kitUse;
    const std::string description = at < out.details.size() ? out.details[at] : std::string();
    out.selectionText = SelectionText(selected, description, use);
    // One port, or the converter among several: auto-execute may count down, and while
    // it is on Execute waits for the count. Several other ports, or a converter plugged
    // in without its port: the user must choose (Execute would take another port).
    const bool countable = (count == 1 && !notTheConverter && !facts.converterWithoutPort) || oneOfMany;
    out.autoExecuteEnabled = countable;
    out.runEnabled = filesFound && (!countable || !facts.autoExecuteChecked);
    out.armed = filesFound && countable;
  }
  out.armedForConverter = out.armed && oneOfMany;

  if (!warning.empty()) {
    out.hint = false;
  } else if (!facts.warningBlinking) {
    // On the scan that clears a warning the hint stays as it is (hidden) and comes with
    // the next scan. It asks the user to choose, which the converter's count does not.
    out.hint = count > 1 && !oneOfMany;
  }
  out.warning = warning;
  return out;
}

std::vector<std::string> PortBoxItems(const std::vector<std::string>& ports) {
  return ports.empty() ? std::vector<std::string>{kNoPortsItem} : ports;
}

std::string SelectionText(const std::string& port, const std::string& description, LastUse use) {
  // The label has room for three short lines: the warning takes the device's place,
  // which the open list still shows beside the port.
  if (use == LastUse::NotConverter) return port + ": not the converter used last; Execute uses it anyway";
  std::string text = description.empty() ? port : port + ": " + description;
  if (use == LastUse::Converter) text += ", the converter used last";
  if (use == LastUse::ConverterBefore) text += ", a converter used before";
  if (use == LastUse::Port) text += ", the port used last";
  if (use == LastUse::PortBefore) text += ", a port used before";
  return text;
}

}  // namespace ports
