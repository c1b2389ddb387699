// The shell commands carried out by the window: the same device operations
// as the page's controls, answered with an exit code and one text. A running
// instance runs them for `corvane <command>` over the peer socket; without one
// the program runs them windowless. Either way this is the one implementation.
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

#include "app/CMainWnd.h"
#include "app/CliCommand.h"
#include "device/CDeviceOptionUI.h"
#include "device/CMpDevicePowerUI.h"
#include "device/CQuorantUSBDevice.h"
#include "device/DeviceKind.h"

Q_LOGGING_CATEGORY(lcCommandLine, "corvane.app.commands", QtWarningMsg)

namespace app {

namespace {

using Outcome = CMainWnd::CommandOutcome;
using device::CQuorantUSBDevice;

// The shell's names of the device kinds, by kind index.
constexpr const char* kShellNames[] = {"mouse", "keyboard", "mousepad", "headset"};
// A device busy with a long upload gets this long before the command gives up.
constexpr int kBusyWaitMs = 5000;
// The changes of one command reach the device well within this.
constexpr int kApplyWaitMs = 15000;
constexpr int kPollMs = 20;

bool Connected(const device::CDeviceOptionUI* item) {
  return item->GetDevice() && item->IsItemVisible() && item->GetDevice()->GetCommandLink().IsOpened();
}

Outcome Fail(int code, const QString& text) { return {code, text}; }

// Polls `ready` until it holds or the time is up, then calls `then` (on the UI thread).
// The time is the clock's, not a count of ticks: on a loaded machine the ticks
// come late, and the promised wait would stretch past what the caller allows.
void WaitThen(QObject* context, std::function<bool()> ready, int timeoutMs, std::function<void(bool)> then) {
  if (ready()) return then(true);
  auto* timer = new QTimer(context);
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(timer, &QTimer::timeout, context, [timer, deadline, ready = std::move(ready), then = std::move(then)] {
    const bool ok = ready();
    if (!ok && !deadline.hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    then(ok);
  });
  timer->start(kPollMs);
}

QString Firmware(CQuorantUSBDevice* d) {
  auto& link = d->GetCommandLink();
  const uint16_t v = (d->IsReceiver() ? link.ReceiverChannel() : link.CableChannel()).GetAttributes().versionNumber;
  return QString::asprintf("%x.%02x", v >> 8, v & 0xFF);
}

// What the power display shows, in words; false when the device reports no battery.
bool PowerWords(CQuorantUSBDevice* d, int* battery, QString* charge, QString* phone) {
  const device::CMpDevicePowerUI* power = d->GetPowerWidget();
  if (!power || !d->PollsStatus() || !power->HasStatus()) return false;
  const auto& s = power->GetStatus();
  *battery = std::min<int>(s[0], 100);
  static const char* const kCharge[] = {"plugged in", "charging", "on battery"};
  *charge = s[1] < 3 ? QString::fromLatin1(kCharge[s[1]]) : QStringLiteral("unknown");
  if (d->GetKindIndex() == 2) {
    QString id = device::CMpDevicePowerUI::PhoneTextId(s[5]);
    id.remove(QStringLiteral("Phone_type_"));
    *phone = id == QLatin1String("no_device") ? QStringLiteral("none") : id;
  }
  return true;
}

}  // namespace

QString CMainWnd::ShellNameOf(const CQuorantUSBDevice* d) {
  const int kind = d->GetKindIndex();
  return kind >= 0 && kind < 4 ? QString::fromLatin1(kShellNames[kind]) : d->GetKindText();
}

bool CMainWnd::DevicesSettled() const {
  if (!m_firstPassDone) return false;
  for (const device::CDeviceOptionUI* item : m_items) {
    CQuorantUSBDevice* d = item->GetDevice();
    if (!d || !d->GetCommandLink().IsOpened()) continue;
    if (!item->IsConnectFinished() || !d->Commands().IsIdle()) return false;
    // The first status read follows the connect closely; the battery is part of what a command reports.
    if (d->PollsStatus() && d->GetPowerWidget() && !d->GetPowerWidget()->HasStatus()) return false;
  }
  return true;
}

CQuorantUSBDevice* CMainWnd::ShellTarget(const std::string& name, QString* why) const {
  if (name.empty()) {
    CQuorantUSBDevice* d = SelectedDevice();
    if (d && d->GetListItem() && Connected(d->GetListItem())) return d;
    *why = QStringLiteral("no device is connected");
    return nullptr;
  }
  for (const device::CDeviceOptionUI* item : m_items)
    if (Connected(item) && ShellNameOf(item->GetDevice()) == QString::fromStdString(name)) return item->GetDevice();
  *why = QStringLiteral("no %1 is connected").arg(QString::fromStdString(name));
  return nullptr;
}

CMainWnd::CommandOutcome CMainWnd::DevicesCommand(const CliCommand& c) const {
  QStringList lines;
  QJsonArray list;
  for (const device::CDeviceOptionUI* item : m_items) {
    if (!Connected(item)) continue;
    CQuorantUSBDevice* d = item->GetDevice();
    const auto& id = d->GetIdentity();
    int battery = -1;
    QString charge, phone;
    const bool hasPower = PowerWords(d, &battery, &charge, &phone);
    const QString product = QString::asprintf("%04x:%04x", id.vendorId, id.productId);
    const QString link = d->IsReceiver() ? QStringLiteral("receiver") : QStringLiteral("cable");
    if (c.json) {
      QJsonObject o{{"device", ShellNameOf(d)}, {"product", product}, {"connection", link}, {"firmware", Firmware(d)}};
      o["battery"] = hasPower ? QJsonValue(battery) : QJsonValue();
      list.append(o);
    } else {
      lines << QStringLiteral("%1\t%2\t%3\tfirmware %4\tbattery %5")
                   .arg(ShellNameOf(d), product, link, Firmware(d), hasPower ? QString::number(battery) + "%" : "-");
    }
  }
  if (c.json) return {CliCommand::kDone, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))};
  return {CliCommand::kDone, lines.join('\n')};
}

CMainWnd::CommandOutcome CMainWnd::StatusCommand(const CliCommand& c) const {
  QStringList lines;
  for (const device::CDeviceOptionUI* item : m_items) {
    if (!Connected(item)) continue;
    CQuorantUSBDevice* d = item->GetDevice();
    if (!c.device.empty() && ShellNameOf(d) != QString::fromStdString(c.device)) continue;
    int battery = -1;
    QString charge, phone;
    if (!PowerWords(d, &battery, &charge, &phone)) {
      lines << ShellNameOf(d) + ": no battery report";  // wired only, or no status read yet
      continue;
    }
    QString line = QStringLiteral("%1: battery %2%, %3").arg(ShellNameOf(d)).arg(battery).arg(charge);
    if (!phone.isEmpty()) line += ", phone " + phone;
    lines << line;
  }
  if (lines.isEmpty())
    return Fail(CliCommand::kNoDevice, c.device.empty() ? QStringLiteral("no device is connected")
                                                        : QStringLiteral("no %1 is connected").arg(QString::fromStdString(c.device)));
  return {CliCommand::kDone, lines.join('\n')};
}

void CMainWnd::RunShellCommand(const std::vector<std::string>& words, std::function<void(const CommandOutcome&)> done) {
  const CliCommand c = CliCommand::Parse(words);
  if (c.help) return done({CliCommand::kDone, QString::fromStdString(CliCommand::Help(c.verb)).trimmed()});
  if (!c.error.empty())
    return done({CliCommand::kUsage, QString::fromStdString(c.error + "\n" + CliCommand::Usage(c.verb)).trimmed()});
  qCDebug(lcCommandLine) << "shell command" << QString::fromStdString(words.front());
  if (c.verb == CliCommand::Verb::Devices) return done(DevicesCommand(c));
  if (c.verb == CliCommand::Verb::Status) return done(StatusCommand(c));

  QString why;
  CQuorantUSBDevice* target = ShellTarget(c.verb == CliCommand::Verb::Dpi ? "mouse" : c.device, &why);
  if (!target) return done(Fail(CliCommand::kNoDevice, why));
  QPointer<CQuorantUSBDevice> d = target;
  // A long upload (the screen's frames) holds the device; the command waits for it, a while.
  WaitThen(
      this, [d] { return !d || d->Commands().IsIdle(); }, kBusyWaitMs,
      [this, d, c, done](bool idle) {
        if (!d) return done(Fail(CliCommand::kNoDevice, QStringLiteral("the device went away")));
        if (!idle)
          return done(Fail(CliCommand::kDeviceError,
                           QStringLiteral("the %1 is busy (an upload is running); nothing was changed").arg(ShellNameOf(d))));
        const int failedBefore = d->FailedCommands();
        const CommandOutcome applied = c.verb == CliCommand::Verb::Profile ? ProfileCommand(d, c)
                                       : c.verb == CliCommand::Verb::Lighting ? LightingCommand(d, c)
                                                                              : DpiCommand(d, c);
        if (applied.exitCode != CliCommand::kDone) return done(applied);
        // Done once the device has taken what the command sent.
        WaitThen(
            this, [d] { return !d || d->Commands().IsIdle(); }, kApplyWaitMs,
            [d, failedBefore, applied, done](bool idle) {
              if (!d || !d->GetCommandLink().IsOpened())
                return done(Fail(CliCommand::kDeviceError, QStringLiteral("the device went away")));
              if (!idle)
                return done(Fail(CliCommand::kDeviceError,
                                 QStringLiteral("the %1 did not answer in time").arg(ShellNameOf(d))));
              if (d->FailedCommands() != failedBefore)
                return done(Fail(CliCommand::kDeviceError, QStringLiteral("the %1 did not take the change (error %2)")
                                                               .arg(ShellNameOf(d))
                                                               .arg(d->LastFailure())));
              done(applied);
            });
      });
}

}  // namespace app
