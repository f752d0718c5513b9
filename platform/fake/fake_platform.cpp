// The in-memory services: the same failure semantics as the Windows ones, with faults
// that tests can set where Windows would need a real broken disk.
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

#include "platform/file_names.h"

namespace os {

namespace {

// A key of two characters ending in a colon, such as "c:", is a drive root; ParentOf of a
// top-level key like "c:\tmp" gives exactly that, so this is how a top-level entry's parent is
// recognised.
bool IsDriveRoot(const std::string& key) { return key.size() == 2 && key[1] == ':'; }

}  // namespace

// Slashes become backslashes and letters are lower-cased byte by byte, then trailing backslashes
// go while more than three characters remain, so "C:/Tmp/A.ini" and "c:\tmp\a.ini\" share the key
// "c:\tmp\a.ini".
std::string FakePlatform::Key(const std::string& path) {
  std::string k = path;
  for (char& c : k) {
    if (c == '/') c = '\\';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  while (k.size() > 3 && k.back() == '\\') k.pop_back();
  return k;
}

// Everything before the last backslash; a key without one has the empty parent, which is neither a
// drive root nor in folders_.
std::string FakePlatform::ParentOf(const std::string& key) {
  size_t p = key.find_last_of('\\');
  return p == std::string::npos ? std::string() : key.substr(0, p);
}

bool FakePlatform::ParentExists(const std::string& key) {
  std::string parent = ParentOf(key);
  return IsDriveRoot(parent) || folders_.count(parent) > 0;
}

// Walks upward from the folder itself, inserting each level and stopping at the drive root, which
// folders_ never holds: "C:\a\b" adds "c:\a\b" and "c:\a".
void FakePlatform::AddFolder(const std::string& path) {
  std::string k = Key(path);
  while (!k.empty() && !IsDriveRoot(k)) {
    folders_.insert(k);
    k = ParentOf(k);
  }
}

// An earlier entry under the same key is reset to a default File, so its flags and failures are
// cleared, and each call takes a fresh clock tick as its modification time.
FakePlatform::File& FakePlatform::AddFile(const std::string& path, const std::string& bytes) {
  std::string k = Key(path);
  AddFolder(ParentOf(k));
  File& f = files_[k];
  f = File{};
  f.bytes = bytes;
  f.mtime = ++clock;
  return f;
}

FakePlatform::File* FakePlatform::Find(const std::string& path) {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

bool FakePlatform::RemoveFile(const std::string& path) {
  auto it = files_.find(Key(path));
  if (it == files_.end() || it->second.readOnly || IsHeld(it->second) || InSealedFolder(it->first))
    return false;
  files_.erase(it);
  return true;
}

std::string FakePlatform::Contents(const std::string& path) {
  File* f = Find(path);
  return f ? f->bytes : std::string();
}

// Only direct children pass, since ParentOf must equal the folder's key exactly; files_ is a
// sorted map, which gives the sorted order.
std::vector<std::string> FakePlatform::FilesIn(const std::string& folder) {
  std::string k = Key(folder);
  std::vector<std::string> out;
  for (auto& [path, file] : files_) {
    if (ParentOf(path) == k) out.push_back(path);
  }
  return out;
}

// Every call is logged before its outcome is decided, so an empty target that fails still shows in
// shellLog.
ShellResult FakePlatform::ShellOpen(const std::string& target, ShellPrompts prompts) {
  shellLog.push_back({"open", target, "", prompts});
  if (target.empty()) return {false, "Nothing to open."};
  if (!shellResult) return {false, shellFailure};
  return {true, ""};
}

ShellResult FakePlatform::ShellExecute(const std::string& file, const std::string& parameters) {
  shellLog.push_back({"execute", file, parameters, ShellPrompts::kCaller});
  if (!shellResult) return {false, shellFailure};
  return {true, ""};
}

bool FakePlatform::LocalAppDataFolder(std::string& path) {
  if (!localAppData) return false;
  path = *localAppData;
  return true;
}

bool FakePlatform::GetEnv(const std::string& name, std::string& value) {
  auto it = env.find(name);
  if (it == env.end()) return false;
  value = it->second;
  return true;
}

bool FakePlatform::OwnFileVersion(std::uint16_t& major, std::uint16_t& minor, std::uint16_t& release,
                                  std::uint16_t& build) {
  if (!versionReadable) return false;
  major = version[0];
  minor = version[1];
  release = version[2];
  build = version[3];
  return true;
}

bool FakePlatform::FileExists(const std::string& path) { return !path.empty() && Find(path) != nullptr; }

// A drive root always exists here although folders_ never holds it.
bool FakePlatform::FolderExists(const std::string& path) {
  std::string k = Key(path);
  return !k.empty() && (IsDriveRoot(k) || folders_.count(k) > 0);
}

// One level only: the parent must already exist. The empty key, a key taken by a folder or a file,
// or one in failCreateFolder throws rather than returning.
void FakePlatform::CreateFolder(const std::string& path) {
  std::string k = Key(path);
  if (k.empty() || folders_.count(k) || files_.count(k) || !ParentExists(k) || failCreateFolder.count(k)) {
    throw FileError(Quoted("Unable to create folder", path));
  }
  folders_.insert(k);
}

// Answers false with nothing changed when the source is missing, the target is taken or has no
// parent, either parent is sealed, or a file under the source is locked; the other holds do not
// pin the folder.
bool FakePlatform::RenameFolder(const std::string& oldPath, const std::string& newPath) {
  std::string from = Key(oldPath), to = Key(newPath);
  if (!folders_.count(from) || folders_.count(to) || files_.count(to) || !ParentExists(to)) return false;
  if (sealedFolders.count(ParentOf(from)) || sealedFolders.count(ParentOf(to))) return false;
  // The trailing backslash keeps a sibling such as "c:\ab" from counting as inside "c:\a".
  const std::string prefix = from + "\\";
  auto inside = [&](const std::string& k) { return k.compare(0, prefix.size(), prefix) == 0; };
  for (auto& [k, f] : files_) {
    if (inside(k) && f.locked) return false;  // a file held open pins the folder
  }
  // Renamed entries are gathered apart and inserted after the erasing loop, so the loop never
  // meets a key it has just made: renaming "c:\a" to "c:\b" turns "c:\a\x.ini" into "c:\b\x.ini".
  std::map<std::string, File> moved;
  for (auto it = files_.begin(); it != files_.end();) {
    if (inside(it->first)) {
      moved[to + it->first.substr(from.size())] = it->second;
      it = files_.erase(it);
    } else {
      ++it;
    }
  }
  files_.insert(moved.begin(), moved.end());
  std::set<std::string> movedFolders;
  for (auto it = folders_.begin(); it != folders_.end();) {
    // The folder itself is renamed together with every folder below it.
    if (*it == from || inside(*it)) {
      movedFolders.insert(to + it->substr(from.size()));
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
  folders_.insert(movedFolders.begin(), movedFolders.end());
  return true;
}

// All refusals come before files_ is touched, so a refused new file is not created and a refused
// old one keeps its bytes; the hidden-or-system, no-rights and held checks apply only to a file
// that exists.
void FakePlatform::WriteBytes(const std::string& path, const std::string& bytes, std::int64_t mtime) {
  std::string k = Key(path);
  auto it = files_.find(k);
  const bool created = it == files_.end();
  if (folders_.count(k) || !ParentExists(k) || (created && InSealedFolder(k)) ||
      (!created && it->second.readOnly)) {
    throw FileError(Quoted("Unable to create file", path));
  }
  if (!created && (it->second.noWriteRights || it->second.hiddenOrSystem)) {
    throw FileError(Quoted("Unable to create file", path),
                    IsHeldRefusal(FileRefusal::kAccessDenied, FileStep::kCreate, true));
  }
  // Created without sharing: any other program's open handle stands in the way.
  if (!created && IsHeld(it->second)) {
    throw FileError(Quoted("Unable to create file", path),
                    IsHeldRefusal(FileRefusal::kSharingViolation, FileStep::kCreate, true));
  }
  File& f = files_[k];
  f.mtime = mtime;
  if (created && newFilesFailAt) f.failAt = newFilesFailAt;
  // failOnceAt overrides failAt for this write and is consumed by it. A cut equal to the length
  // lets the write through; a cut of 4 on "abcdefgh" leaves "abcd" with the new mtime and throws.
  std::optional<size_t> stop = f.failAt;
  if (f.failOnceAt) stop = std::exchange(f.failOnceAt, std::nullopt);
  if (stop && *stop < bytes.size()) {
    f.bytes = bytes.substr(0, *stop);
    throw FileError(Quoted("Unable to write to file", path));
  }
  f.bytes = bytes;
}

// Only a lock refuses reading; the three sharing holds still let it through.
std::string FakePlatform::ReadFile(const std::string& path) {
  File* f = Find(path);
  if (!f || f->locked) throw FileError(Quoted("Unable to open file", path));
  return f->bytes;
}

// ReadFile has already thrown for a missing file, so the second Find always finds it.
std::string FakePlatform::ReadFileDated(const std::string& path, std::int64_t& modified) {
  std::string bytes = ReadFile(path);
  modified = Find(path)->mtime;
  return bytes;
}

// Each plain write takes the next clock tick; WriteFileDated keeps the caller's time instead.
void FakePlatform::WriteFile(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes, ++clock);
}

void FakePlatform::WriteFileDated(const std::string& path, const std::string& bytes, std::int64_t modified) {
  WriteBytes(path, bytes, modified);
}

// Unlike WriteBytes, a missing file is refused rather than created, and hidden or system files,
// heldWithoutDelete and heldSharingAll do not stop it.
void FakePlatform::OverwriteFileInPlace(const std::string& path, const std::string& bytes) {
  File* f = Find(path);
  if (!f || f->readOnly) throw FileError(Quoted("Unable to open file", path));
  if (f->noWriteRights) {
    throw FileError(Quoted("Unable to open file", path),
                    IsHeldRefusal(FileRefusal::kAccessDenied, FileStep::kOpen, true));
  }
  // Opened sharing reading and writing: only a holder that denies writing stops it.
  if (f->locked || f->heldSharingRead) {
    throw FileError(Quoted("Unable to open file", path),
                    IsHeldRefusal(FileRefusal::kSharingViolation, FileStep::kOpen, true));
  }
  // The time advances before the write, so even a write cut short leaves the new time.
  f->mtime = ++clock;
  std::optional<size_t> stop = f->failAt;
  if (f->failOnceAt) stop = std::exchange(f->failOnceAt, std::nullopt);
  if (stop && *stop < bytes.size()) {
    // Written from the start over the old bytes; what lies beyond the cut stays.
    const std::string old = f->bytes;
    f->bytes = bytes.substr(0, *stop);
    // Example: old "0123456789", new "abcdefgh" and a cut at 3 leave "abc3456789".
    if (old.size() > f->bytes.size()) f->bytes += old.substr(f->bytes.size());
    throw FileError(Quoted("Unable to write to file", path));
  }
  f->bytes = bytes;
}

// Refusals answer false without throwing; only a failed write of the new file throws.
bool FakePlatform::ReplaceFileInOneStep(const std::string& path, const std::string& bytes) {
  const std::string key = Key(path);
  File* target = Find(path);
  if (!target || target->readOnly || target->noWriteRights || StopsReplace(*target) || InSealedFolder(key))
    return false;
  // Leftovers proven ours, a minute old (the clock counts seconds here) and not held.
  const std::string folder = ParentOf(key);
  for (auto it = files_.begin(); it != files_.end();) {
    const std::string name = it->first.substr(folder.size() + 1);
    // Example: with the clock at 1100, a matching leftover stamped 1040 or earlier is erased, one
    // stamped 1041 stays.
    const bool leftover = ParentOf(it->first) == folder && IsReplaceTempName(path, name) &&
                          clock - it->second.mtime >= 60 && !it->second.readOnly && !IsHeld(it->second);
    it = leftover ? files_.erase(it) : std::next(it);
  }
  std::string temp;
  // Up to 16 tokens are tried, each advancing nextToken, skipping names taken by a file or folder;
  // if all are taken the call answers false with nothing written.
  for (int attempt = 0; attempt < 16 && temp.empty(); ++attempt) {
    const std::string name = ReplaceTempName(path, nextToken++);
    if (!files_.count(Key(name)) && !folders_.count(Key(name))) temp = name;
  }
  if (temp.empty()) return false;
  // A failed write erases the partial new file and reports the failure under the new file's name,
  // not the target's.
  try {
    WriteBytes(temp, bytes, ++clock);
  } catch (...) {
    files_.erase(Key(temp));
    throw FileError(Quoted("Unable to write to file", temp));
  }
  // The written copy is taken by value before its entry is erased, and the target is looked up
  // again after files_ changed; only bytes and mtime move over, so the target keeps readOnly,
  // noWriteRights and its other holds.
  File written = files_[Key(temp)];
  files_.erase(Key(temp));
  target = Find(path);
  target->bytes = written.bytes;
  target->mtime = written.mtime;
  target->heldSharingAll = false;  // the holder keeps the old file; the name is the new one's
  return true;
}

void FakePlatform::ReplaceFileAtomically(const std::string& path, const std::string& tempPath,
                                         const std::string& bytes) {
  // A target that cannot be replaced is refused before the temporary is written, as
  // on Windows: nothing is touched.
  File* target = Find(path);
  if ((target && target->readOnly) || folders_.count(Key(path))) {
    throw FileError(Quoted("Unable to replace file", path));
  }
  // Access denied by the file's own rules: it still opens for its attributes, so it
  // is no file being deleted, and waiting cures nothing.
  if (target && target->noWriteRights) {
    throw FileError(Quoted("Unable to replace file", path),
                    IsHeldRefusal(FileRefusal::kAccessDenied, FileStep::kReplace, false));
  }
  // A replace needs delete access: a holder that does not share deletion stops it,
  // and so does one that does where only the classic rename is at hand.
  if (target && StopsReplace(*target)) {
    throw FileError(Quoted("Unable to replace file", path),
                    IsHeldRefusal(FileRefusal::kSharingViolation, FileStep::kReplace, true));
  }
  // When the temporary cannot be written, RemoveFile is asked to remove what was written and the
  // original error is rethrown, the target untouched.
  try {
    WriteBytes(tempPath, bytes, ++clock);
  } catch (...) {
    RemoveFile(tempPath);
    throw;
  }
  File temp = files_[Key(tempPath)];
  files_.erase(Key(tempPath));
  // A missing target is created here by operator[], starting from File's defaults, so this replace
  // also makes a file that did not exist.
  File& f = files_[Key(path)];
  f.bytes = temp.bytes;
  f.mtime = temp.mtime;
  f.heldSharingAll = false;  // as above
}

// Works on one vector of the registry map by reference, so values a test changes while the key is
// open are what later calls see; construction and destruction keep openKeys, which is back to zero
// only once every key is destroyed.
class FakeRegistryKey : public RegistryKey {
 public:
  FakeRegistryKey(FakePlatform& owner, std::vector<FakePlatform::RegValue>& values)
      : owner_(owner), values_(values) {
    ++owner_.openKeys;
  }
  ~FakeRegistryKey() override { --owner_.openKeys; }

  // The longest name is counted in characters without a terminating NUL.
  bool QueryInfo(std::uint32_t& valueCount, std::uint32_t& maxNameLength) override {
    valueCount = static_cast<std::uint32_t>(values_.size());
    maxNameLength = 0;
    for (auto& v : values_)
      maxNameLength = std::max(maxNameLength, static_cast<std::uint32_t>(v.name.size()));
    return true;
  }
  // The buffer must hold the name and its NUL: "COM10" needs bufferChars of 6 or more, so the
  // QueryInfo length passed unchanged fails for the longest name.
  bool EnumValueName(std::uint32_t index, std::uint32_t bufferChars, std::string& name) override {
    if (index >= values_.size()) return false;
    const std::string& n = values_[index].name;
    if (n.size() + 1 > bufferChars) return false;
    name = n;
    return true;
  }
  bool QueryValueInfo(const std::string& name, std::uint32_t& type, std::uint32_t& size) override {
    const FakePlatform::RegValue* v = Lookup(name);
    if (!v || v->vanishes) return false;
    type = v->type;
    size = static_cast<std::uint32_t>(v->data.size());
    return true;
  }
  // vanishesAfterSize marks the value gone at its first data read, so that read and every later
  // size or data query fail; a size smaller than the data fails as well.
  bool QueryValueData(const std::string& name, std::uint32_t size, std::string& data) override {
    FakePlatform::RegValue* v = Lookup(name);
    if (v && v->vanishesAfterSize) v->vanishes = true;
    if (!v || v->vanishes || v->dataReadFails || v->data.size() > size) return false;
    data = v->data;
    return true;
  }

 private:
  // The first value whose name matches exactly, letter case included; nullptr when none does.
  FakePlatform::RegValue* Lookup(const std::string& name) {
    for (auto& v : values_) {
      if (v.name == name) return &v;
    }
    return nullptr;
  }
  FakePlatform& owner_;
  std::vector<FakePlatform::RegValue>& values_;
};

// The list is cleared before the failure check, so a failed listing leaves it empty, and every
// call is counted.
bool FakePlatform::ListPortDevices(std::vector<PortDevice>& list) {
  ++deviceListings;
  list.clear();
  if (devicesFail) return false;
  list = devices;
  return true;
}

bool FakePlatform::ListUsbDevices(std::vector<UsbDevice>& list, FunctionRef<bool(const UsbDevice&)> named) {
  ++usbListings;
  list.clear();
  if (usbDevicesFail) return false;
  list = usbDevices;
  // Only instance ids beginning with "USB\" in exactly these capitals are copied, after usbDevices
  // and flagged as Ports-class.
  for (const PortDevice& port : devices) {
    if (port.instanceId.size() < 4 || port.instanceId.compare(0, 4, "USB\\") != 0) continue;
    UsbDevice entry;
    entry.instanceId = port.instanceId;
    entry.hardwareIds = port.hardwareIds;
    entry.friendlyName = port.friendlyName;
    entry.deviceDesc = port.deviceDesc;
    entry.problemCode = port.problemCode;
    entry.removalPolicy = port.removalPolicy;
    entry.portsClass = true;
    list.push_back(std::move(entry));
  }
  // As the real listing: a device `named` passes over has no names and no policy read.
  for (UsbDevice& entry : list) {
    if (named(entry)) continue;
    entry.friendlyName.clear();
    entry.deviceDesc.clear();
    entry.removalPolicy = kRemovalUnknown;
  }
  return true;
}

namespace {

// Reads the live RunningProcess through a reference, so Ended turns true as soon as a test clears
// `running`; there is no handle to wait on.
class FakeProcess : public Process {
 public:
  explicit FakeProcess(const FakePlatform::RunningProcess& process) : process_(process) {}
  void* EndHandle() const override { return nullptr; }
  bool Ended() override { return !process_.running; }

 private:
  const FakePlatform::RunningProcess& process_;
};

}  // namespace

// Counted even when nothing is found; the first running, openable process in deque order with a
// matching path wins, nullptr when none has one.
std::unique_ptr<Process> FakePlatform::FindProcess(const std::string& imagePath) {
  ++processListings;
  for (const RunningProcess& process : processes) {
    if (process.running && process.opens && SamePath(process.imagePath, imagePath))
      return std::make_unique<FakeProcess>(process);
  }
  return nullptr;
}

// An id is recorded only when opening is allowed.
bool FakePlatform::OpenDeviceProperties(const std::string& instanceId) {
  if (!devicePropertiesOpen) return false;
  devicePropertiesOpened.push_back(instanceId);
  return true;
}

// A nullopt clipboard refuses; otherwise the text replaces what it held.
bool FakePlatform::CopyToClipboard(const std::string& text) {
  if (!clipboard) return false;
  clipboard = text;
  return true;
}

// The sub-key is logged before the lookup, found or not.
std::unique_ptr<RegistryKey> FakePlatform::OpenLocalMachineKey(const std::string& subKey) {
  openedKeys.push_back(subKey);
  // Windows matches key names case-blind and ignores a trailing backslash.
  auto same = [](std::string a, std::string b) {
    while (!a.empty() && a.back() == '\\') a.pop_back();
    while (!b.empty() && b.back() == '\\') b.pop_back();
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  };
  // The first match in the map's sorted order is opened: "SYSTEM\Foo\" finds an entry named
  // "system\foo"; nullptr when nothing matches.
  for (auto& [name, values] : registry) {
    if (same(name, subKey)) return std::make_unique<FakeRegistryKey>(*this, values);
  }
  return nullptr;
}

// Each pause adds to one running total, and every file whose release point that total has reached
// loses all four holds at once, keeping readOnly, noWriteRights and hiddenOrSystem: with
// releasedAfterMs 300, three pauses of 100 ms free it on the third.
void FakePlatform::PauseForHeldFile(unsigned ms) {
  heldFilePauses.push_back(ms);
  waitedMs += ms;
  waitCursor = true;
  for (auto& [key, file] : files_) {
    if (file.releasedAfterMs && waitedMs >= *file.releasedAfterMs) {
      file.locked = file.heldWithoutDelete = file.heldSharingRead = file.heldSharingAll = false;
      file.releasedAfterMs.reset();
    }
  }
}

void FakePlatform::EndHeldFileWait() { waitCursor = false; }

// Every box is recorded; scripted answers are taken in order, each running its whileOpen events
// before its button is returned.
int FakePlatform::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  boxes.push_back({text, caption, flags});
  if (answers.empty()) return mb::kIdOk;
  Answer a = std::move(answers.front());
  answers.pop_front();
  if (a.whileOpen) a.whileOpen();
  return a.button;
}

std::string FakePlatform::AnsiToUtf8(const std::string& bytes) {
  // 0x80-0x9F differ from Latin-1 in 1252; only the letters the tests use matter here,
  // the rest map as Latin-1.
  static const char16_t k1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // Each byte becomes one code point, 0x80 to 0x9F through the table and any other byte as its own
  // value, then UTF-8 in one, two or three bytes: 0xE9 is below 0x800 and becomes 0xC3 0xA9.
  std::string out;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    char32_t cp = b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : b;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace os
