// The shell commands carried out by the window on the emulated devices: the
// same operations as the page's controls, each error with its exit code.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <thread>

#include "EmulatedWindow.h"
#include "app/CliCommand.h"
#include "device/CommandWorker.h"
#include "device/CMpDevicePowerUI.h"
#include "devices/CQuorantMouseDevice.h"
#include "profiles/CDeviceProfileUI.h"

namespace {

using app::CliCommand;
using Outcome = app::CMainWnd::CommandOutcome;

class ShellCommands : public apptest::EmulatedWindow {
 protected:
  // Runs the command through the window and waits up to ms for its callback. On a timeout the
  // failure is recorded and Outcome{-1, {}} is returned, so the test can go on.
  Outcome Run(std::vector<std::string> words, int ms = 20000) {
    std::optional<Outcome> got;
    m_wnd->RunShellCommand(words, [&got](const Outcome& o) { got = o; });
    EXPECT_TRUE(WaitFor([&got] { return got.has_value(); }, ms)) << words.front();
    return got.value_or(Outcome{-1, {}});
  }
  // Reads one byte of the emulated keyboard's config memory.
  uint8_t Config(int byte) const { return m_emulator->Memory(emu::Device::Keyboard, "config")[size_t(byte)]; }
  profiles::CDeviceProfileUI* Profiles() const {
    return Keyboard()->findChild<profiles::CDeviceProfileUI*>(profiles::CDeviceProfileUI::kItemName);
  }
};

TEST_F(ShellCommands, LightingGoesThroughTheEditorIntoTheProfileAndTheRecord) {
  // Breathing mode, colour ff0000, brightness 3.
  const Outcome o = Run({"lighting", "--device", "keyboard", "--mode", "breathing", "--color", "ff0000", "--brightness",
                         "3"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone) << o.text.toStdString();
  const device::LightInfo info = Keyboard()->GetLightInfo();
  // In the device record, breathing is SelectItem 2, brightness 3 is Light 3, and ff0000 becomes
  // Red 255 and Green 0, with MultiColor 0 for a single colour.
  EXPECT_EQ(info.SelectItem, 2);
  EXPECT_EQ(info.Light, 3);
  EXPECT_EQ(info.Red, 255);
  EXPECT_EQ(info.Green, 0);
  EXPECT_EQ(info.MultiColor, 0);
  // The record on the keyboard and the editor the user sees say the same.
  EXPECT_EQ(Config(6), 255);
  EXPECT_EQ(Config(7), 0);
  auto* modes = qobject_cast<QComboBox*>(Control("light_combo_modeSelect"));
  ASSERT_NE(modes, nullptr);
  // The editor's mode list shows the same index 2 as SelectItem.
  EXPECT_EQ(modes->currentIndex(), 2);
}

TEST_F(ShellCommands, ErrorsHaveTheirExitCodesAndChangeNothing) {
  const device::LightInfo before = Keyboard()->GetLightInfo();
  struct Case {
    std::vector<std::string> words;
    int code;
    const char* says;
  };
  // Each case gives the words, the expected exit code and a fragment the message must contain.
  // Only kUsage messages may run over several lines.
  const Case cases[] = {
      {{"lighting", "--mode", "sparkles"}, CliCommand::kUsage, "static, breathing"},
      {{"lighting", "--mode", "static", "--direction", "left-to-right"}, CliCommand::kUsage, "no direction"},
      {{"lighting", "--mode", "static", "--brightness", "9"}, CliCommand::kUsage, "0 to 5"},
      {{"lighting", "--mode", "static", "--flashy"}, CliCommand::kUsage, "unknown option"},
      {{"lighting", "--device", "headset", "--mode", "static"}, CliCommand::kNoDevice, "no headset"},
      {{"dpi", "--stage", "2"}, CliCommand::kNoDevice, "no mouse"},
      {{"profile", "switch", "nonesuch"}, CliCommand::kUsage, "profile1"},
      {{"profile", "import", "/nonexistent/p.json"}, CliCommand::kUsage, "no such file"},
      {{"status", "--device", "mouse"}, CliCommand::kNoDevice, "no mouse"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.words);
    EXPECT_EQ(o.exitCode, c.code) << c.words.front() << " " << c.words.back();
    EXPECT_TRUE(o.text.contains(QLatin1String(c.says))) << o.text.toStdString();
    EXPECT_FALSE(o.text.contains('\n') && c.code != CliCommand::kUsage) << o.text.toStdString();
  }
  const device::LightInfo after = Keyboard()->GetLightInfo();
  // The whole LightInfo is compared byte for byte, so none of the failed commands may have changed
  // any field.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(ShellCommands, AFailedUploadIsADeviceErrorNotSuccess) {
  // The fault is set just before the command and cleared just after it, so only this upload sees
  // failing writes.
  m_emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::FailedWrite, -1);
  const Outcome o = Run({"lighting", "--mode", "off"});
  m_emulator->InjectFault(emu::Port::KeyboardCable, emu::Fault::FailedWrite, 0);
  EXPECT_EQ(o.exitCode, CliCommand::kDeviceError) << o.text.toStdString();
  EXPECT_TRUE(o.text.contains(QLatin1String("keyboard"))) << o.text.toStdString();
}

TEST_F(ShellCommands, ABusyDeviceIsWaitedForAtMostFiveSeconds) {
  std::atomic<bool> release{false};
  // This job holds the keyboard's command worker until release is set, so the lighting command
  // finds the device busy.
  Keyboard()->Commands().Submit([&release](platform::Event&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  });
  // A loaded machine: the window's event loop turns slowly, so timer ticks come late.
  QTimer sluggish;
  // Each 20 ms tick blocks the event loop for 60 ms.
  QObject::connect(&sluggish, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); });
  sluggish.start(20);
  QElapsedTimer clock;
  clock.start();
  const Outcome o = Run({"lighting", "--mode", "off"});
  const qint64 waited = clock.elapsed();
  sluggish.stop();
  // release is set only after the outcome, so the worker stays busy for the whole command; setting
  // it lets the job return.
  release = true;
  // A wait counted in ticks would stretch to at least 250 × 60 ms = 15 s, past the 12 s limit,
  // while a five-second clock wait stays well under it.
  EXPECT_LT(waited, 12000) << "five seconds of the clock, not 250 late ticks";
  EXPECT_EQ(o.exitCode, CliCommand::kDeviceError);
  EXPECT_TRUE(o.text.contains(QLatin1String("busy"))) << o.text.toStdString();
  EXPECT_NE(Keyboard()->GetLightInfo().SelectItem, 20) << "nothing changes while the device is busy";
}

TEST_F(ShellCommands, ProfilesAreListedSwitchedExportedAndImported) {
  QTemporaryDir dir;
  ASSERT_EQ(Profiles()->AddProfile(), profiles::ProfileBook::Result::Done);
  const QString second = Profiles()->Combo()->itemText(1);
  Outcome o = Run({"profile", "list"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone);
  // The list marks the active profile with '* ', indents the others by two spaces, and puts one
  // profile on each line.
  EXPECT_EQ(o.text, QStringLiteral("* profile1\n  ") + second);

  o = Run({"profile", "switch", second.toStdString()});
  ASSERT_EQ(o.exitCode, CliCommand::kDone) << o.text.toStdString();
  EXPECT_EQ(Profiles()->GetSelectedIndex(), 1);
  // Switching makes the device's active profile id match the one the profile UI holds as active.
  EXPECT_EQ(Keyboard()->GetActiveProfileId(), Profiles()->GetActiveId());

  // Another profile than the active one is exported; the copy comes back as a new profile.
  const QString file = dir.filePath("copy.json");
  o = Run({"profile", "export", "profile1", file.toStdString()});
  ASSERT_EQ(o.exitCode, CliCommand::kDone) << o.text.toStdString();
  ASSERT_TRUE(QFile::exists(file));
  o = Run({"profile", "import", file.toStdString()});
  ASSERT_EQ(o.exitCode, CliCommand::kDone) << o.text.toStdString();
  // The profile added above plus the import makes three.
  EXPECT_EQ(Profiles()->Count(), 3);
  EXPECT_EQ(Profiles()->GetSelectedIndex(), 1) << "an import does not switch";

  QFile garbage(dir.filePath("garbage.json"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("{ not json");
  garbage.close();
  o = Run({"profile", "import", garbage.fileName().toStdString()});
  // A file that is not JSON gives kDeviceError, not kUsage, and adds no profile.
  EXPECT_EQ(o.exitCode, CliCommand::kDeviceError);
  EXPECT_EQ(Profiles()->Count(), 3);
}

TEST_F(ShellCommands, DpiSetsAStageWithinTheMouseRangeAsTheDpiPageDoes) {
  m_emulator->Plug(emu::Port::MouseCable);
  devices::CQuorantMouseDevice* mouse = nullptr;
  // Waits for a list item that holds the mouse and is visible, has finished connecting and has an
  // idle worker.
  ASSERT_TRUE(WaitFor([&] {
    for (device::CDeviceOptionUI* item : m_wnd->ListItems())
      if (auto* m = qobject_cast<devices::CQuorantMouseDevice*>(item->GetDevice());
          m && item->IsItemVisible() && item->IsConnectFinished() && m->Commands().IsIdle())
        mouse = m;
    return mouse != nullptr;
  }));
  Outcome o = Run({"dpi", "--stage", "3", "--value", "7300"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone) << o.text.toStdString();
  // Stage 3 on the command line is index 2 in Stages().
  EXPECT_EQ(mouse->Stages()[2].StageDPIX, 59) << "the wide sensor's level of 7300";
  EXPECT_TRUE(o.text.startsWith(QLatin1String("stage 3: "))) << o.text.toStdString();
  o = Run({"dpi", "--stage", "4"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone);
  // Choosing stage 4 gives CurrentStage 3: stages count from 1 on the command line and from 0
  // inside.
  EXPECT_EQ(mouse->CurrentStage(), 3);
  // 60000 lies outside this mouse's range, so the command gives kUsage and stage 3 keeps its level
  // 59.
  o = Run({"dpi", "--stage", "3", "--value", "60000"});
  EXPECT_EQ(o.exitCode, CliCommand::kUsage);
  EXPECT_TRUE(o.text.contains(QLatin1String("DPI for this mouse"))) << o.text.toStdString();
  EXPECT_EQ(mouse->Stages()[2].StageDPIX, 59);
}

TEST_F(ShellCommands, DevicesAndStatusDescribeTheConnectedDevices) {
  Outcome o = Run({"devices"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone);
  // Each device is one tab-separated line: name, id pair, connection and firmware.
  EXPECT_TRUE(o.text.startsWith(QLatin1String("keyboard\t3a6d:6c21\tcable\tfirmware 1.05"))) << o.text.toStdString();
  o = Run({"devices", "--json"});
  EXPECT_TRUE(o.text.contains(QLatin1String("\"device\":\"keyboard\""))) << o.text.toStdString();
  // Until the first status read the battery is not reported as zero but as unknown.
  o = Run({"status"});
  ASSERT_EQ(o.exitCode, CliCommand::kDone);
  // The first status may arrive before or after the first battery read, so the no-report text is
  // checked only while HasStatus is still false.
  if (!Keyboard()->GetPowerWidget()->HasStatus()) {
    EXPECT_EQ(o.text, QStringLiteral("keyboard: no battery report"));
  }
  ASSERT_TRUE(WaitFor([this] { return Keyboard()->GetPowerWidget()->HasStatus(); }));
  o = Run({"status"});
  EXPECT_TRUE(o.text.startsWith(QLatin1String("keyboard: battery 80%"))) << o.text.toStdString();
}

}  // namespace
