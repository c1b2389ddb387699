/*
 * Decides which bundled firmware updater a device needs and launches it as a detached process.
 * Choose maps a product id and version to an Updater, and FileName gives its program name. Start
 * joins that name to the folder from UpdaterFolder, checks the file, then runs it with the fixed
 * argument inside that folder. A process-wide override set by SetUpdaterFolderOverride replaces
 * the default folder search.
 */
#include "windows/UpdateLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/Folders.h"

namespace windows {

namespace {
QString& Override() {
  static QString folder;
  return folder;
}
}  // namespace

UpdateLauncher::Updater UpdateLauncher::Choose(int productId, int64_t version) {
  // The keyboard at version 514 gets the keyboard updater and at 515 gets none. The receiver at
  // 259 still gets the dongle updater and at 260 gets none.
  if (productId == kKeyboardProduct && version < kKeyboardCurrent) return Updater::Keyboard;
  if (productId == kReceiverProduct && version <= kReceiverLastOld) return Updater::Dongle;
  return Updater::None;
}

QString UpdateLauncher::FileName(Updater updater) {
  switch (updater) {
    case Updater::Keyboard:
      return kKeyboardUpdater;
    case Updater::Dongle:
      return kDongleUpdater;
    case Updater::None:
      break;
  }
  return {};
}

void UpdateLauncher::SetUpdaterFolderOverride(const QString& folder) { Override() = folder; }

QString UpdateLauncher::UpdaterFolder() {
  QStringList candidates;
  if (!Override().isEmpty()) {
    candidates << Override();
  } else {
    const QString exe = QString::fromStdString(platform::Folders::ExecutableDir());
    candidates << exe + "/Update" << exe + "/../lib/corvane/Update";
  }
  for (const QString& c : candidates) {
    const QFileInfo info(c);
    // The first existing directory wins. canonicalFilePath resolves links and ".." segments, so
    // the folder returned is the real location.
    if (info.isDir()) return info.canonicalFilePath() + "/";
  }
  return {};
}

bool UpdateLauncher::Start(Updater updater, QString* why) {
  const QString name = FileName(updater);
  const QString folder = UpdaterFolder();
  if (name.isEmpty() || folder.isEmpty()) {
    if (why) *why = "no updater folder";
    return false;
  }
  const QFileInfo info(folder + name);
  // A link is followed but must end at a regular executable file.
  if (!info.exists() || !QFileInfo(info.canonicalFilePath()).isFile() || !info.isExecutable()) {
    if (why) *why = QString("%1 is not an executable file").arg(info.filePath());
    return false;
  }
  if (!QProcess::startDetached(info.absoluteFilePath(), {kArgument}, folder)) {
    if (why) *why = QString("%1 did not start").arg(info.filePath());
    return false;
  }
  return true;
}

}  // namespace windows
