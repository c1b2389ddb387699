#pragma once
// Where profile files live: the user device folder (user data folder + kind
// text) and the shipped defaults. Identifiers read from data files name a
// file only through SafeFileStem, so they can never point outside the folder.
#include <filesystem>
#include <string>

namespace profiles {

class ProfileFolders {
 public:
  // User data folder + kind text + "/", created when missing; empty when the
  // kind text is not a plain name.
  static std::string UserDeviceFolder(const std::string& kindText);
  // DefaultData folder + kind text + ".Json"; empty when there is no DefaultData folder.
  static std::string DefaultProfilePath(const std::string& kindText);
  // DefaultData folder + "default_light.json".
  static std::string DefaultLightPath();
  // folder + stem + extension, or empty when the stem is not a safe file stem.
  static std::string FileInFolder(const std::string& folder, const std::string& stem, const std::string& extension);

  // Removes stale temporary files of interrupted writes (CJsonFile's pattern,
  // older than `startedAt`) from the user data folder and its device folders.
  // Returns how many went.
  static int RemoveStaleTemporaryFiles(std::filesystem::file_time_type startedAt);

  // A name usable as a file stem inside one folder: 1..200 bytes of valid
  // UTF-8, no separators ('/', '\\', ':'), no control characters, no "..",
  // not "." and no leading or trailing blank (nor a trailing dot).
  static bool IsSafeFileStem(const std::string& stem);
};

}  // namespace profiles
