// Runs the contract table against the in-memory services, with fixtures made by
// setting the fake's state directly.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "contract/contract.h"
#include "platform/fake/fake_platform.h"
#include "platform/scope_exit.h"
#include "support/testkit.h"

namespace {

class FakeSubject : public contract::Subject {
 public:
  // Every row starts with the root folder already present, since each row builds its paths under
  // Root().
  FakeSubject() { fake_.AddFolder(kRoot); }

  os::Platform& Services() override { return fake_; }

  std::string Root() override { return kRoot; }
  void MakeFile(const std::string& path, const std::string& bytes) override { fake_.AddFile(path, bytes); }
  void MakeFolder(const std::string& path) override { fake_.AddFolder(path); }
  std::optional<std::string> FileBytes(const std::string& path) override {
    auto* f = fake_.Find(path);
    if (!f) return std::nullopt;
    return f->bytes;
  }
  // The fake keeps no folder list apart from the one its own test reads.
  bool IsFolder(const std::string& path) override { return fake_.FolderExists(path); }
  std::int64_t ModifiedTime(const std::string& path) override { return Get(path).mtime; }
  // Stamps the fixed modified time 1 on the record; Get stops the test if the file is missing.
  void MakeOld(const std::string& path) override { Get(path).mtime = 1; }
  // The token is a shared_ptr holding a null pointer with a deleter; the deleter still runs when
  // the last copy goes, and clears the flag. It captures this, so the token must not outlive the
  // subject.
  std::shared_ptr<void> Lock(const std::string& path) override {
    Get(path).locked = true;
    // Looked up again on release: the file record may have been replaced meanwhile.
    return std::shared_ptr<void>(nullptr, [this, path](void*) {
      if (auto* f = fake_.Find(path)) f->locked = false;
    });
  }
  std::shared_ptr<void> HoldWithoutDeleteSharing(const std::string& path) override {
    Get(path).heldWithoutDelete = true;
    return std::shared_ptr<void>(nullptr, [this, path](void*) {
      if (auto* f = fake_.Find(path)) f->heldWithoutDelete = false;
    });
  }
  // Unlike Lock, this token holds a real object, so it tests true. NoRightsIsNoHold treats a token
  // that tests false as "cannot be made here" and skips, which a null-pointer token would always
  // trigger.
  std::shared_ptr<void> DenyWriting(const std::string& path) override {
    Get(path).noWriteRights = true;
    auto allow = [this, path] {
      if (auto* f = fake_.Find(path)) f->noWriteRights = false;
    };
    return std::make_shared<os::ScopeExit<decltype(allow)>>(std::move(allow));
  }

  std::shared_ptr<void> HoldElsewhere(const std::vector<std::string>& paths, Sharing sharing,
                                      unsigned letGoAfterMs) override {
    // Maps each sharing mode to one field of the file record. kAll leaves the switch and lands on
    // heldSharingAll. It returns a bool& so the same lambda both sets the hold and, in the
    // deleter, clears it.
    const auto flag = [sharing](os::FakePlatform::File& f) -> bool& {
      switch (sharing) {
        case Sharing::kNone:
          return f.locked;
        case Sharing::kRead:
          return f.heldSharingRead;
        case Sharing::kReadWrite:
          return f.heldWithoutDelete;
        case Sharing::kAll:
          break;
      }
      return f.heldSharingAll;
    };
    for (const std::string& path : paths) {
      flag(Get(path)) = true;
      // A timed hold ends at the fake's waited total plus the delay: with waitedMs at 0 and 800
      // ms, the record gets 800. Zero sets no release time, so the hold lasts until the token
      // goes.
      if (letGoAfterMs > 0) Get(path).releasedAfterMs = fake_.waitedMs + letGoAfterMs;
    }
    // The deleter captures copies of paths and flag, so clearing still works after the caller's
    // vector is gone. Records that were removed meanwhile are skipped.
    return std::shared_ptr<void>(nullptr, [this, paths, flag](void*) {
      for (const std::string& path : paths) {
        if (auto* f = fake_.Find(path)) flag(*f) = false;
      }
    });
  }
  bool WaitCursorShown() override { return fake_.waitCursor; }
  bool PosixRenameHere() override { return fake_.posixRename; }
  void UseClassicRenameOnly() override { fake_.posixRename = false; }
  std::vector<std::string> FileNames(const std::string& folder) override {
    std::vector<std::string> names;
    // Keeps the text after the last backslash. A path without one gives npos + 1 == 0, so the
    // whole path is kept.
    for (const std::string& path : fake_.FilesIn(folder)) names.push_back(path.substr(path.rfind('\\') + 1));
    return names;
  }
  void SetReadOnly(const std::string& path, bool readOnly) override {
    if (auto* f = fake_.Find(path)) f->readOnly = readOnly;
  }
  bool IsReadOnly(const std::string& path) override { return Get(path).readOnly; }
  bool WritesRefuseReadOnly() override { return true; }

  std::string ScratchKey() override { return kKey; }
  // A value whose name already exists is overwritten where it stands; a new name is appended.
  // Values therefore keep the order of first adding, which RegistryNames relies on.
  void SetValue(const std::string& name, std::uint32_t type, const std::string& data) override {
    auto& values = fake_.registry[kKey];
    auto it = std::find_if(values.begin(), values.end(), [&](auto& v) { return v.name == name; });
    os::FakePlatform::RegValue value;
    value.name = name;
    value.type = type;
    value.data = data;
    if (it == values.end()) {
      values.push_back(value);
    } else {
      *it = value;
    }
  }
  void DeleteValue(const std::string& name) override {
    auto& values = fake_.registry[kKey];
    // Removes every value of that name; a name that is not there changes nothing.
    values.erase(std::remove_if(values.begin(), values.end(), [&](auto& v) { return v.name == name; }),
                 values.end());
  }

  std::shared_ptr<void> AddPortDevice(const os::PortDevice& device) override {
    fake_.devices.push_back(device);
    const std::string id = device.instanceId;
    // Releasing the token removes every listed device with the same instance id, standing for a
    // device being pulled out.
    return std::shared_ptr<void>(nullptr, [this, id](void*) {
      auto& list = fake_.devices;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& d) { return d.instanceId == id; }),
                 list.end());
    });
  }

  std::shared_ptr<void> AddUsbDevice(const os::UsbDevice& device) override {
    fake_.usbDevices.push_back(device);
    // Devices added here are never Ports-class; UsbDevicesListed checks that the listing reports
    // false for them.
    fake_.usbDevices.back().portsClass = false;
    const std::string id = device.instanceId;
    return std::shared_ptr<void>(nullptr, [this, id](void*) {
      auto& list = fake_.usbDevices;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& d) { return d.instanceId == id; }),
                 list.end());
    });
  }

  void SetEnv(const std::string& name, const std::string& value) override { fake_.env[name] = value; }
  std::array<std::uint16_t, 4> ExpectedVersion() override {
    // Stores the numbers as the fake's own version and returns the same four, so OwnVersion
    // compares like with like.
    const std::array<std::uint16_t, 4> v = {3, 14, 159, 26535};
    std::copy(v.begin(), v.end(), fake_.version);
    return v;
  }
  bool AnsiIsWestern() override { return true; }  // the fake reads Windows-1252

 private:
  static constexpr const char* kRoot = "C:\\Scratch";
  static constexpr const char* kKey = "Software\\OstrelContract";

  os::FakePlatform::File& Get(const std::string& path) {
    auto* f = fake_.Find(path);
    REQUIRE(f != nullptr);
    return *f;
  }

  os::FakePlatform fake_;
};

}  // namespace

// Each contract row calls this, so every row gets a fresh fake with no state left by another row.
std::unique_ptr<contract::Subject> contract::NewSubject() { return std::make_unique<FakeSubject>(); }

TESTKIT_MAIN
