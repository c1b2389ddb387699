#pragma once
// Which firmware updater an old device needs, and starting it. The updaters
// are programs installed with this one in its "Update" folder; nothing is
// downloaded and nothing runs from anywhere else.
#include <QString>
#include <cstdint>

namespace windows {

class UpdateLauncher {
 public:
  enum class Updater { None, Keyboard, Dongle };

  static constexpr uint16_t kKeyboardProduct = 0x6C21;
  static constexpr uint16_t kReceiverProduct = 0x6C22;
  // The keyboard needs an update below this version, the receiver up to the other.
  static constexpr uint32_t kKeyboardCurrent = 515;
  static constexpr uint32_t kReceiverLastOld = 259;

  static constexpr const char kKeyboardUpdater[] = "corvane-keyboard-updater";
  static constexpr const char kDongleUpdater[] = "corvane-dongle-updater";
  static constexpr const char kArgument[] = "On the upgrade";

  static Updater Choose(int productId, int64_t version);
  static QString FileName(Updater updater);

  // The installed updater folder (ends with "/"): "Update" beside the
  // executable, or lib/corvane/Update under the install prefix; empty when
  // neither exists.
  static QString UpdaterFolder();
  // Tests point the folder elsewhere; empty restores the default.
  static void SetUpdaterFolderOverride(const QString& folder);

  // Starts the updater by its absolute path with the argument, in the
  // updater folder. False with a reason when it is missing, not a regular
  // executable file, or does not start.
  static bool Start(Updater updater, QString* why = nullptr);
};

}  // namespace windows
