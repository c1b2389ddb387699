#include "app/Application.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/CMainWnd.h"
#include "profiles/DocumentSaver.h"
#include "app/Debug.h"
#include "app/Options.h"
#include "app/PowerMonitor.h"
#include "app/Simulation.h"
#include "devices/CQuorantHS6533Device.h"
#include "platform/CrashHandler.h"
#include "platform/Folders.h"
#include "platform/PeerBus.h"
#include "platform/Product.h"
#include "platform/RegisteredMessages.h"
#include "platform/SignalWatcher.h"
#include "platform/SingleInstance.h"
#include "profiles/ProfileFolders.h"
#include "ui/AppStyle.h"
#include "ui/ResourceManager.h"
#include "windows/CMsgWnd.h"

namespace app {

namespace {

void ApplyTheme(QApplication& app) {
  app.setStyle(new ui::AppStyle);
  QFile file(QString::fromStdString(platform::Folders::SkinFolder()) + "theme.qss");
  if (!file.open(QIODevice::ReadOnly)) file.setFileName(":/builtin/theme.qss");
  if (file.isOpen() || file.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

// Hands the instance message to the running instance; true when it took it.
bool AskRunningInstance() {
  platform::PeerMessage m;
  m.name = platform::kProductName;
  m.wParam = 0;
  m.lParam = 1;
  // The first instance may hold the lock but not yet listen.
  for (int attempt = 0; attempt < 15; ++attempt) {
    if (platform::PeerBus::SendToRunning(m, 500)) return true;
    QThread::msleep(100);
  }
  return false;
}

// --emu: hands one command to the running instance's emulator and prints the answer.
int SendEmulatorCommand(const std::string& command) {
  platform::PeerMessage request;
  request.name = Simulation::kCommandMessage;
  request.data = QByteArray::fromStdString(command);
  platform::PeerMessage answer;
  if (!platform::PeerBus::Request(request, &answer, 3000)) {
    std::cerr << "corvane: no running instance answered\n";
    return 1;
  }
  (answer.wParam ? std::cout : std::cerr) << answer.data.toStdString() << "\n";
  return answer.wParam ? 0 : 1;
}

// --query: prints the running instance's state report.
int QueryRunningInstance(const std::vector<std::string>& controls) {
  platform::PeerMessage request;
  request.name = CMainWnd::kQueryMessage;
  for (const std::string& name : controls) request.data += QByteArray::fromStdString(name) + '\n';
  platform::PeerMessage answer;
  if (!platform::PeerBus::Request(request, &answer, 3000)) {
    std::cerr << "corvane: no running instance answered\n";
    return 1;
  }
  std::cout << answer.data.toStdString() << "\n";
  return 0;
}

}  // namespace

int RunApplication(int argc, char** argv) {
  // Temporary files written before this moment belong to earlier runs.
  const auto startedAt = std::filesystem::file_time_type::clock::now();
  std::vector<std::string> args(argv, argv + argc);
  const Options options = Options::Parse(args);
  const std::string program = "corvane";
  if (!options.error.empty()) {
    std::cerr << program << ": " << options.error << "\n" << Options::Usage(program);
    return 2;
  }
  if (options.help) {
    std::cout << Options::Usage(program);
    return 0;
  }
  if (options.version) {
    std::cout << program << " " << platform::kProgramVersion << " (" << platform::kProductName << ")\n";
    return 0;
  }

  if (!options.emulatorCommand.empty()) return SendEmulatorCommand(options.emulatorCommand);
  if (options.query) return QueryRunningInstance(options.queryControls);

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(platform::kProductName);
  QApplication::setQuitOnLastWindowClosed(false);

  qCDebug(lcApp) << "-->开始创建崩溃调试文件-->";
  platform::CrashHandler* crash = platform::CreateCrashHandler();
  if (!crash) {
    qCDebug(lcApp) << "-->创建崩溃调试文件失败!-->";
    return 0;
  }
  crash->Arm(1);
  crash->SetTag("0104");

  const unsigned instanceMessage = platform::RegisteredMessages::Register(platform::kProductName);
  qCDebug(lcApp) << "软件标示：" << instanceMessage;

  platform::SingleInstance instance;
  if (!instance.TryAcquire()) {
    if (!AskRunningInstance()) std::cerr << program << ": another instance is starting but does not answer\n";
    crash->Arm(0);
    platform::FreeCrashHandler(crash);
    return 0;
  }

  // Writes cut short by a kill left their temporary files; only this
  // instance writes the data folder now, so the older ones can go.
  if (const int removed = profiles::ProfileFolders::RemoveStaleTemporaryFiles(startedAt))
    qCDebug(lcApp) << "stale temporary files removed:" << removed;

  const int status = [&]() -> int {
    // A logout, `kill` or Ctrl+C ends the program as the tray's "exit" does.
    platform::SignalWatcher signalWatcher;
    auto& resources = ui::ResourceManager::Instance();
    const std::string skin = platform::Folders::SkinFolder();
    if (skin.empty()) {
      std::cerr << program << ": cannot find the skin folder next to the program\n";
      return 1;
    }
    resources.SetResourcePath(QString::fromStdString(skin));
    QString why;
    if (!resources.LoadResource("res.xml", &why)) {
      std::cerr << program << ": cannot read the resource index: " << why.toStdString() << "\n";
      return 1;
    }
    ApplyTheme(qapp);
    RegisterControls();
    for (const char* name : platform::kPeerMessageNames) platform::RegisteredMessages::Register(name);

    Simulation simulation;
    std::string simError;
    if (!simulation.Start(options, &simError)) {
      std::cerr << program << ": " << simError << "\n";
      return 2;
    }
    devices::CQuorantHS6533Device::SetAudioLibraryPath(Simulation::SoundLibraryPath(options));

    platform::PeerBus bus;
    if (!bus.Listen()) std::cerr << program << ": peer socket unavailable; a second start will not find this one\n";
    QObject::connect(&bus, &platform::PeerBus::MessageReceived, &bus,
                     [&simulation](const platform::PeerMessage& m, QLocalSocket* from) {
                       if (m.name != QLatin1String(Simulation::kCommandMessage) || !from) return;
                       std::string reply;
                       const bool ok = simulation.RunCommand(m.data.toStdString(), &reply);
                       platform::PeerMessage answer;
                       answer.name = Simulation::kReplyMessage;
                       answer.wParam = ok ? 1 : 0;
                       answer.data = QByteArray::fromStdString(reply);
                       from->write(answer.Encode());
                     });

    auto window = std::make_unique<CMainWnd>();
    window->AttachPeerBus(&bus);
    if (!window->Create(nullptr, platform::kProductName, &why)) {
      std::cerr << program << ": cannot build the main window: " << why.toStdString() << "\n";
      return 1;
    }
    window->move(0, 0);
    window->resize(800, 572);
    window->SetIcon(CMainWnd::kTrayIconId);
    window->CenterWindow();
    PowerMonitor power(window->GetHWND());
    // Profile files are written behind the UI thread while the window runs.
    profiles::DocumentSaver::Instance().SetBackground(true);
    QObject::connect(&signalWatcher, &platform::SignalWatcher::Received, window.get(),
                     [w = window.get(), exiting = false](int signalNumber) mutable {
                       if (exiting) return;
                       exiting = true;
                       qCDebug(lcApp) << "signal" << signalNumber << ": exit";
                       CMsgWnd::CloseAllMsgWnd();
                       w->ExitProgram();
                     });
    const int result = qapp.exec();
    window.reset();
    // Everything the user set is on disk before the program ends.
    profiles::DocumentSaver::Instance().SetBackground(false);
    simulation.Stop();
    return result;
  }();

  ui::ResourceManager::Instance().Release();
  crash->Arm(0);
  platform::FreeCrashHandler(crash);
  return status;
}

}  // namespace app
