// Drives a running Windows program from outside, as a user would: starts it, finds its
// windows and controls, reads them, clicks, types, answers its message boxes and waits
// for it to end; also sets the registry values the program reads. Every wait polls
// against a deadline. Failures of the driver itself throw std::runtime_error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/platform.h"
#include "toolkit/types.h"

namespace e2e {

constexpr int kDefaultTimeoutMs = 15000;

// Polls `condition` until it holds or `timeoutMs` has passed; says whether it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kDefaultTimeoutMs);

// A started program. Ends it on destruction if it still runs, so that a failed test
// leaves no process behind.
class Process {
 public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  // `exe` may be a Windows path or, under Wine, an absolute Unix path.
  static Process Start(const std::string& exe, const std::string& arguments = "",
                       const std::string& workingFolder = "");

  std::uint32_t Id() const { return id_; }
  bool Running() const;
  // Says whether the program ended before the deadline.
  bool WaitForExit(int timeoutMs = kDefaultTimeoutMs);
  // The exit code; only meaningful once WaitForExit returned true.
  std::uint32_t ExitCode() const;
  void Kill();

 private:
  void Release();
  void* handle_ = nullptr;
  std::uint32_t id_ = 0;
};

// A window of another process, by handle; empty when not found.
struct Window {
  std::uintptr_t handle = 0;
  explicit operator bool() const { return handle != 0; }
  bool operator==(const Window& other) const { return handle == other.handle; }
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Top-level windows of the process, in z-order.
std::vector<Window> TopWindows(std::uint32_t processId);
// The top-level window of the process with exactly this caption.
Window FindTopWindow(std::uint32_t processId, const std::string& caption);
Window WaitForTopWindow(const Process& process, const std::string& caption,
                        int timeoutMs = kDefaultTimeoutMs);

// Every descendant of `parent`, parents before their children.
std::vector<Window> Children(Window parent);
// The first descendant of this class (empty: any) and text.
Window FindChild(Window parent, const std::string& className, const std::string& text);
// The direct child of this class (empty: any) whose place in `parent` contains (x, y),
// in the parent's client coordinates: the way the window description places controls.
Window FindChildAt(Window parent, const std::string& className, int x, int y);

bool Exists(Window window);
std::string ClassName(Window window);
// The text through WM_GETTEXT with a timeout; a hung program yields an error, not a hang.
std::string Text(Window window);
bool IsVisible(Window window);
bool IsEnabled(Window window);
// Whether the window answers a message sent to it (WM_NULL) within `timeoutMs`, as
// Windows' check for a window that is not responding asks.
bool Answers(Window window, unsigned timeoutMs);
// Moves a top-level window's top-left corner to (x, y) on the screen, as the user
// dragging it would; minimises it and restores it as its caption's buttons do.
void MoveTo(Window topWindow, int x, int y);
void Minimise(Window topWindow);
void Restore(Window topWindow);
// Whether the window is still there (not destroyed).
bool WindowExists(Window window);
// The window that owns a top-level window (a box's), or none.
Window OwnerOf(Window window);
int ControlId(Window window);
// The client area's size (left and top are 0).
Rect ClientRect(Window window);
// The window's place in its parent's client area (the screen for a top-level window).
Rect PlaceInParent(Window window);
// The window's place on the screen, to compare windows of different parents.
Rect ScreenRect(Window window);

int ComboCount(Window combo);
std::vector<std::string> ComboItems(Window combo);
// ComboItems for a box its program rebuilds as it runs (the loader's port box, at every
// scan): a read that meets the box half rebuilt is read again, five reads at the most.
std::vector<std::string> ComboItemsRetried(Window combo);
// Whether the box's items (read as ComboItemsRetried does) become `items` within
// `timeoutMs`.
bool ComboItemsBecome(Window combo, const std::vector<std::string>& items, int timeoutMs);
// The selected index, -1 for none.
int ComboSelection(Window combo);
// The width of the box's open list (CB_GETDROPPEDWIDTH), in pixels.
int ComboDroppedWidth(Window combo);
// BM_GETCHECK: 0 unchecked, 1 checked, 2 indeterminate.
int CheckState(Window button);

// Posts BM_CLICK: returns at once even when the click opens a modal box.
void Click(Window button);
// Picks entry `index` of a drop-down list as the user's pick does: selects it, then
// posts the box's parent the CBN_SELCHANGE notification the box sends for a pick.
// (Under Wine a click that opens the list within about half a second of the previous
// pick often leaves it closed, so a test picks this way rather than by clicks.)
void PickComboItem(Window combo, int index);
// Opens or closes the box's list (CB_SHOWDROPDOWN), for a picture of the open list.
void ShowComboList(Window combo, bool show);
// Posts a key press (down and up) without modifiers; enough for F-key shortcuts.
void PostKey(Window target, int virtualKey);
// Brings `topWindow` to the front and types Ctrl+key through real input, which carries
// the modifier state that posted messages lack. Says whether the window came to front.
bool TypeCtrlKey(Window topWindow, int virtualKey);
// Paints the window and its controls now (and waits for it), so a picture taken next
// shows them complete.
void Repaint(Window topWindow);
// Asks the window to close, as its close box does.
void Close(Window topWindow);
// Sends the top-level window WM_DEVICECHANGE with DBT_DEVNODES_CHANGED, as Windows does
// to every top-level window when a device is added or removed (Wine sends none), and
// waits until it is handled. False when the window did not answer within 5 s.
bool SendDevicesChanged(Window topWindow);

// Keys are tk::keys' (toolkit/types.h), a box's answers os::mb's (platform/msgbox.h)
// and registry value types os::reg's (platform/platform.h): the program's own.

struct MessageBoxInfo {
  Window window;
  std::string caption;
  std::string text;          // the static of id 0xFFFF
  std::vector<int> buttons;  // ids of its buttons, left to right
};

// A visible message box (dialog class #32770) of the process, if one is open.
std::optional<MessageBoxInfo> FindMessageBox(std::uint32_t processId);
std::optional<MessageBoxInfo> WaitForMessageBox(const Process& process, int timeoutMs = kDefaultTimeoutMs);
// Presses the button of this id and waits until the box has gone; says whether it went.
bool Answer(const MessageBoxInfo& box, int buttonId, int timeoutMs = kDefaultTimeoutMs);

// Saves what the screen shows as a 24-bit BMP; says whether it succeeded.
bool SaveScreenshot(const std::string& path);

// A path the Windows side can open: an absolute Unix path becomes Z:\... under Wine.
std::string WindowsPath(const std::string& path);

// A file's attributes (FILE_ATTRIBUTE_* bits), and setting them.
std::uint32_t FileAttributes(const std::string& path);
void ChangeFileAttributes(const std::string& path, std::uint32_t attributes);
// The file's identity on its volume: it stays when the file is written in place and
// changes when another file is renamed over it.
std::uint64_t FileIndex(const std::string& path);
// A file's own access rules (its DACL) as SDDL text, and replacing them with the rules
// of an SDDL text ("D:P(A;;FA;;;SY)..."), protected from inheritance.
std::string FileAccessRules(const std::string& path);
void SetFileAccessRules(const std::string& path, const std::string& sddl);

// Registry stand-ins for what the program reads.
enum class Root { kLocalMachine, kCurrentUser };
constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Deletes every value of the key and keeps the key; a missing key is already clear.
void ClearRegistryValues(Root root, const std::string& key);
// Stores `data` as it is (any type, any size, zero bytes included), creating the key
// volatile when missing: under a volatile parent such as HARDWARE only that works.
void SetRegistryValue(Root root, const std::string& key, const std::string& name, std::uint32_t type,
                      const std::string& data);
// Stores a REG_SZ with its terminating NUL.
void SetRegistryString(Root root, const std::string& key, const std::string& name, const std::string& value);
// The key's values that hold strings, as name and text, in the registry's order.
std::vector<std::pair<std::string, std::string>> RegistryStrings(Root root, const std::string& key);

// The serial-port list the program reads: Wine fills it from the machine's devices at
// every server start, so a test clears it and then adds the ports it wants.
void ClearSerialPorts();
void AddSerialPort(const std::string& deviceName, const std::string& portName);

}  // namespace e2e
