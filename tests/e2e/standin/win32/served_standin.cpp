// Stands in for the served program: records the command line it was started with in
// cmdline.txt beside itself, then does what the served program does with its INI file's
// port line: opens that COM port (9600 8N1), sends "STATUS?" to the remote equipment and
// waits for the reply. What it saw goes to standin.log beside itself; with the environment
// variable OSTREL_STANDIN_SHOW=1 the reply is also shown in a message box. Started with
// --stay it does none of that: it is a copy of the served program left open, which
// creates running.txt beside itself and idles on its message queue until it is ended.
#include <stdexcept>
#include <string>

#include "platform/win32/handle.h"  // <windows.h> comes with it

namespace {

constexpr char kRequest[] = "STATUS?";
// The served program's INI line that names its port.
constexpr char kPortKey[] = "ser_port=";
// Long enough for a slow Wine start of the line, short enough that a test with no
// device behind the port is not held up for long.
constexpr ULONGLONG kReplyDeadlineMs = 5000;

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  os::win32::FileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Written aside and renamed, so that a test polling for the file never reads half.
bool Publish(const std::wstring& path, const std::string& bytes) {
  const std::wstring partial = path + L".part";
  return WriteWhole(partial, bytes) && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string ReadWhole(const std::wstring& path) {
  os::win32::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// The port line of the INI file, without its line end; empty when there is none.
std::string PortLine(const std::string& ini) {
  size_t start = 0;
  while (start < ini.size()) {
    size_t end = ini.find('\n', start);
    if (end == std::string::npos) end = ini.size();
    std::string line = ini.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, sizeof kPortKey - 1, kPortKey) == 0) return line;
    start = end + 1;
  }
  return {};
}

std::runtime_error ErrorText(const std::string& what) {
  return std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

// One request and its reply over the port; returns the reply line, or throws the reason
// when the exchange failed.
std::string Exchange(const std::string& port) {
  // The device namespace form: plain "COM10" and above do not open.
  const std::wstring device = L"\\\\.\\" + Widen(port);
  os::win32::FileHandle line(
      CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!line) throw ErrorText("cannot open \\\\.\\" + port);

  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(line.Get(), &dcb)) throw ErrorText("GetCommState");
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  if (!SetCommState(line.Get(), &dcb)) throw ErrorText("SetCommState");

  // Each read returns after a short quiet spell, so the loop below keeps the deadline.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 50;
  timeouts.ReadTotalTimeoutConstant = 200;
  timeouts.WriteTotalTimeoutConstant = 2000;
  if (!SetCommTimeouts(line.Get(), &timeouts)) throw ErrorText("SetCommTimeouts");

  const std::string request = std::string(kRequest) + "\r\n";
  DWORD written = 0;
  if (!WriteFile(line.Get(), request.data(), static_cast<DWORD>(request.size()), &written, nullptr) ||
      written != request.size())
    throw ErrorText("the request could not be sent");

  std::string reply;
  const ULONGLONG deadline = GetTickCount64() + kReplyDeadlineMs;
  while (reply.find('\n') == std::string::npos) {
    if (GetTickCount64() >= deadline)
      throw std::runtime_error(
          (reply.empty() ? std::string("no reply") : "no end of line after \"" + reply + "\"") + " within " +
          std::to_string(kReplyDeadlineMs / 1000) + " s");
    char buffer[256];
    DWORD got = 0;
    if (!ReadFile(line.Get(), buffer, sizeof buffer, &got, nullptr)) throw ErrorText("ReadFile");
    reply.append(buffer, got);
  }
  reply.erase(reply.find('\n'));
  if (!reply.empty() && reply.back() == '\r') reply.pop_back();
  return reply;
}

bool ShowWanted() {
  wchar_t value[8];
  const DWORD n = GetEnvironmentVariableW(L"OSTREL_STANDIN_SHOW", value, 8);
  return n == 1 && value[0] == L'1';
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR lpCmdLine, int) {
  const std::wstring program = ThisProgram();
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
  if (std::wstring(lpCmdLine) == L"--stay") {
    MSG msg;
    // The queue exists before the marker does, so that a test's wait for input idle ends.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (!Publish(folder + L"\\running.txt", std::to_string(GetCurrentProcessId()))) return 2;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  }
  const std::string commandLine = Utf8(GetCommandLineW());
  if (!Publish(folder + L"\\cmdline.txt", commandLine)) return 2;

  // The served program reads the INI file of its own name.
  const std::wstring ini = program.substr(0, program.find_last_of(L'.')) + L".ini";
  const std::string portLine = PortLine(ReadWhole(ini));
  // The process id lets a driver find the reply box that may follow.
  std::string log = "pid: " + std::to_string(GetCurrentProcessId()) + "\r\ncmdline: " + commandLine +
                    "\r\nini: " + portLine + "\r\n";
  std::string outcome;
  bool ok = false;
  if (portLine.empty()) {
    outcome = "error: no " + std::string(kPortKey) + " line in " + Utf8(ini);
  } else {
    const std::string port = portLine.substr(sizeof kPortKey - 1);
    log += "port: \\\\.\\" + port + " 9600 8N1\r\nsent: " + kRequest + "\r\n";
    try {
      outcome = "reply: " + Exchange(port);
      ok = true;
    } catch (const std::runtime_error& e) {
      outcome = std::string("error: ") + e.what();
    }
  }
  log += outcome + "\r\n";
  if (!Publish(folder + L"\\standin.log", log)) return 3;

  if (ShowWanted()) {
    const std::string text = "Started with: " + commandLine + "\n\nINI port line: " + portLine +
                             "\nSent: " + kRequest + "\n" + (ok ? "Device replied: " : "") +
                             outcome.substr(outcome.find(' ') + 1);
    MessageBoxW(nullptr, Widen(text).c_str(), L"Ostrel (stand-in)", ok ? MB_ICONINFORMATION : MB_ICONERROR);
  }
  return ok ? 0 : 1;
}
