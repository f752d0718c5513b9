// The win32 application: builds the form's windows, runs the message loop, keeps
// the timers on the form's window and ends the program.
#include "toolkit/win32/win32_application.h"

#include <exception>

#include "platform/msgbox.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "toolkit/process_watch.h"
#include "toolkit/win32/form_peer.h"
#include "toolkit/win32/handle.h"
#include "toolkit/win32/peers.h"
#include "toolkit/win32/scale.h"
#include "toolkit/win32/tab_order.h"

namespace tk {
namespace win32 {

namespace {
// Child window ids; below them IDOK and IDCANCEL, which IsDialogMessage sends for
// Enter and Esc and which must match no control.
constexpr int kFirstControlId = 100;
}  // namespace

Win32Application::Win32Application(HINSTANCE instance)
    : instance_(instance ? instance : ::GetModuleHandleW(nullptr)), gdi_(instance_) {}

Win32Application::~Win32Application() {
  for (auto& entry : forms_) DestroyWindows(*entry);
}

void Win32Application::CreateForm(Form& form) {
  forms_.push_back(std::make_unique<FormWindows>());
  FormWindows& entry = *forms_.back();
  entry.form = &form;
  entry.peer = std::make_unique<FormPeer>(*this, form);
  entry.peer->Create(nullptr, 0);
  HWND window = entry.peer->Hwnd();
  peers_[window] = entry.peer.get();
  form.AttachPeer(entry.peer.get());

  int nextId = kFirstControlId;
  CreateChildren(entry, form, window, nextId);
  form.MarkWindowsMade();

  for (Timer* timer : form.Timers()) {
    TimerSlot slot{window, nextTimerId_++};
    timers_[timer] = slot;
    SyncTimer(*timer, slot);
  }
  if (form.OnCreate) Dispatch([&form] { form.OnCreate(&form); });
}

void Win32Application::CreateChildren(FormWindows& entry, Control& parent, HWND parentWindow, int& nextId) {
  for (Control* control : InWindowOrder(parent.Children())) {
    std::unique_ptr<WindowPeer> peer = MakePeer(*this, *control);
    if (!peer) continue;
    control->AttachPeer(peer.get());
    try {
      peer->Create(parentWindow, nextId++);
    } catch (...) {
      control->AttachPeer(nullptr);  // the peer goes with the error
      throw;
    }
    HWND window = peer->Hwnd();
    if (window) peers_[window] = peer.get();
    entry.children.push_back(std::move(peer));
    if (window && !control->Children().empty()) CreateChildren(entry, *control, window, nextId);
  }
}

int Win32Application::RunMainForm(Form& form) {
  try {
    CreateForm(form);
  } catch (const std::exception& error) {
    // Whatever was made goes first, so that the box is the program's only window.
    if (FormWindows* entry = EntryOf(form)) DestroyWindows(*entry);
    ShowMessageBox(std::string(error.what()) + "\r\n\r\n" + Title() + " cannot start.", Title(),
                   os::mb::kOk | os::mb::kIconError);
    return 1;
  }
  Run(form);
  return 0;
}

void Win32Application::Log(const std::string& line) {
  const std::string text = Title() + ": " + line + "\n";
  ::OutputDebugStringW(os::win32::Widen(text).c_str());
  if (logSink_) logSink_(line);
}

void Win32Application::Run(Form& form) {
  FormWindows* entry = EntryOf(form);
  if (entry && !Terminated()) {
    // Already visible from a handler during creation: still centre it once.
    if (form.Visible()) {
      entry->peer->Sync(Prop::Visible);
    } else {
      form.Show();
    }
    MSG msg;
    bool quit = false;
    while (!Terminated() && !quit) {
      // Sleeps until a message, a change of a watched registry key or the end of a
      // watched process arrives: nothing runs while the window is idle.
      watches_.WaitForInput(FirstProcessWatch());
      for (ProcessWatch* watch = FirstProcessWatch(); watch && !Terminated(); watch = watch->Next())
        watch->Fire();
      while (!Terminated() && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
          break;
        }
        Pump(msg);
      }
    }
  }
  // The form outlives this call; its windows do not, so no message can reach the
  // form while it is being destroyed.
  if (entry) DestroyWindows(*entry);
}

void Win32Application::Pump(MSG& msg) {
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (WindowPeer* peer = root ? PeerOf(root) : nullptr) {
    // A form's peer is made by CreateForm as a FormPeer, and no other peer has a window
    // of its own at the top.
    if (peer->Model().GetKind() == Kind::Form) {
      auto* form = static_cast<FormPeer*>(peer);
      if (form->Accelerators() && ::TranslateAcceleratorW(root, form->Accelerators(), &msg)) return;
      // Tab, Shift+Tab and the arrow keys between controls, as in a dialog.
      if (::IsDialogMessageW(root, &msg)) return;
    }
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

void Win32Application::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Meant for the outer loop: leave it there.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Pump(msg);
  }
}

void Win32Application::OnTerminate() {
  // The loop sleeps in WaitForInput until a message arrives: give it one, so that it
  // sees Terminated.
  for (auto& entry : forms_) {
    if (entry->peer->Hwnd()) {
      ::PostMessageW(entry->peer->Hwnd(), WM_NULL, 0, 0);
      return;
    }
  }
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Win32Application::Kill() { ::ExitProcess(1); }

int Win32Application::TextHeight(const Control& control, const std::string& text, int width) {
  // Every peer this back-end makes is a window's (see WindowOf).
  auto* peer = static_cast<WindowPeer*>(control.Peer());
  if (!peer || !peer->Hwnd()) return Application::TextHeight(control, text, width);
  // In the window's own font at its DPI, as a STATIC breaks it (DrawText's word
  // breaks), then back to the description's pixels rounded up, so that the place the
  // peer scales again never cuts the last line.
  const int dpi = peer->Dpi();
  ClientDc dc(peer->Hwnd());
  SelectGuard font(dc.Get(), gdi_.FontFor(control.GetFont(), dpi));
  const os::win32::WideString wide = os::win32::Widen(text.empty() ? std::string(" ") : text);
  RECT measured{0, 0, ScaleTo(width, dpi), 0};
  ::DrawTextW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  const int height = static_cast<int>(measured.bottom - measured.top);
  return (height * kDesignDpi + dpi - 1) / dpi;
}

void Win32Application::TimerChanged(Timer& timer) {
  // A timer of a form not created yet is started with its form.
  auto it = timers_.find(&timer);
  if (it != timers_.end()) SyncTimer(timer, it->second);
}

void Win32Application::TimerDestroyed(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  if (it->second.window) ::KillTimer(it->second.window, it->second.id);
  timers_.erase(it);
}

void Win32Application::SyncTimer(Timer& timer, const TimerSlot& slot) {
  if (!slot.window) return;
  if (timer.Enabled() && timer.Interval() > 0) {
    // SetTimer on a running id restarts its interval, as re-enabling should.
    if (!::SetTimer(slot.window, slot.id, static_cast<UINT>(timer.Interval()), nullptr)) {
      Log("Unable to start the timer " + timer.Name() + ": " + os::win32::LastErrorMessage());
    }
  } else {
    ::KillTimer(slot.window, slot.id);
  }
}

void Win32Application::FireTimer(HWND formWindow, UINT_PTR id) {
  for (auto& [timer, slot] : timers_) {
    if (slot.window == formWindow && slot.id == id) {
      timer->Fire();
      return;
    }
  }
}

WindowPeer* Win32Application::PeerOf(HWND hwnd) const {
  auto it = peers_.find(hwnd);
  return it == peers_.end() ? nullptr : it->second;
}

Win32Application::FormWindows* Win32Application::EntryOf(const Form& form) {
  for (auto& entry : forms_) {
    if (entry->form == &form) return entry.get();
  }
  return nullptr;
}

FormPeer* Win32Application::FormPeerOf(const Form& form) const {
  for (auto& entry : forms_) {
    if (entry->form == &form) return entry->peer.get();
  }
  return nullptr;
}

HWND Win32Application::WindowOf(const Control& control) const {
  // Every peer this back-end makes is a window's (MakePeer, CreateForm); controls that
  // show no window (memo, image) have none.
  auto* peer = static_cast<WindowPeer*>(control.Peer());
  return peer ? peer->Hwnd() : nullptr;
}

void Win32Application::DestroyWindows(FormWindows& entry) {
  if (!entry.peer->Hwnd()) return;
  for (auto& child : entry.children) child->Detach();
  entry.peer->Detach();
  entry.peer->DestroyWindowNow();
  ForgetWindows(entry);
}

void Win32Application::ForgetWindows(FormWindows& entry) {
  HWND window = entry.peer->Hwnd();
  for (auto& [timer, slot] : timers_) {
    if (slot.window == window) slot.window = nullptr;  // they die with the window
  }
  for (auto& child : entry.children) {
    peers_.erase(child->Hwnd());
    child->WindowGone();
  }
  peers_.erase(window);
  entry.peer->WindowGone();
}

void Win32Application::FormWindowDestroyed(FormPeer& peer) {
  for (auto& entry : forms_) {
    if (entry->peer.get() == &peer) ForgetWindows(*entry);
  }
  Terminate();
}

}  // namespace win32
}  // namespace tk
