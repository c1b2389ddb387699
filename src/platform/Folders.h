#pragma once
// Where the program finds its resources and keeps the user's files.
#include <string>

namespace platform {

class Folders {
 public:
  // Folder of the running executable, without trailing separator.
  static std::string ExecutableDir();
  // The local application data root (XDG data home on Linux).
  static std::string LocalAppData();
  // LocalAppData + "/" + product name + "/"; created when missing.
  static std::string UserDataFolder();
  // "skin/" and "DefaultData/" beside the executable, or under the install
  // prefix's share folder; the result ends with "/". Empty when neither exists.
  static std::string SkinFolder();
  static std::string DefaultDataFolder();
  // "packaging/" found the same way (the device access rule); empty when missing.
  static std::string PackagingFolder();
  // A relative path as stored in data files (backslashes) made usable here.
  static std::string NativeRelative(const std::string& stored);
  // Test hook: look for resources under this folder first (empty resets).
  static void SetResourceRootOverride(const std::string& root);
  static void SetLocalAppDataOverride(const std::string& root);

 private:
  static std::string Resolve(const char* name);
};

}  // namespace platform
