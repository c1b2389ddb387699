#include "app/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/CMainWnd.h"
#include "app/CliCommand.h"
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

// A windowless run waits this long for the devices found at start to connect, and ends after the limit.
constexpr int kWindowlessSettleMs = 10000;
constexpr int kWindowlessLimitMs = 60000;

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

// The command's words with its file operand made absolute: the running
// instance does not share this shell's working folder.
std::vector<std::string> PortableWords(const CliCommand& c, std::vector<std::string> words) {
  if (c.verb != CliCommand::Verb::Profile || (c.action != "export" && c.action != "import")) return words;
  words = {"profile", c.action};
  for (size_t i = 0; i < c.operands.size(); ++i) {
    const bool file = i + 1 == c.operands.size();
    words.push_back(file ? std::filesystem::absolute(c.operands[i]).lexically_normal().string() : c.operands[i]);
  }
  if (!c.device.empty()) words.insert(words.end(), {"--device", c.device});
  return words;
}

int PrintOutcome(int code, const QString& text) {
  if (!text.isEmpty()) (code == CliCommand::kDone ? std::cout : std::cerr) << (code == CliCommand::kDone ? "" : "corvane: ")
                                                                           << text.toStdString() << "\n";
  return code;
}

// A shell command for the running instance: its exit code, or -1 when none runs.
int AskRunningInstanceToRun(const std::vector<std::string>& words) {
  platform::PeerMessage request;
  request.name = CMainWnd::kCommandMessage;
  for (const std::string& w : words) request.data += QByteArray::fromStdString(w) + '\0';
  platform::PeerMessage answer;
  // The busy wait and the device's answer both fit well inside the answer time.
  switch (platform::PeerBus::Ask(request, &answer, 1000, 30000)) {
    case platform::PeerBus::Asked::Answered: return PrintOutcome(static_cast<int>(answer.wParam), QString::fromUtf8(answer.data));
    case platform::PeerBus::Asked::NoAnswer:
      return PrintOutcome(CliCommand::kDeviceError, QStringLiteral("the running program did not answer"));
    case platform::PeerBus::Asked::NotRunning: break;
  }
  return -1;
}

}  // namespace

void ApplyTheme(QApplication& app) {
  app.setStyle(new ui::AppStyle);
  QFile file(QString::fromStdString(platform::Folders::SkinFolder()) + "theme.qss");
  if (!file.open(QIODevice::ReadOnly)) file.setFileName(":/builtin/theme.qss");
  if (file.isOpen() || file.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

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

  // A shell command goes to the running instance; without one it runs here, windowless.
  std::vector<std::string> commandWords;
  if (!options.commandWords.empty()) {
    const CliCommand command = CliCommand::Parse(options.commandWords);
    if (command.help) {
      std::cout << CliCommand::Help(command.verb);
      return CliCommand::kDone;
    }
    if (!command.error.empty()) {
      std::cerr << program << ": " << command.error << "\n" << CliCommand::Usage(command.verb);
      return CliCommand::kUsage;
    }
    commandWords = PortableWords(command, options.commandWords);
    if (const int code = AskRunningInstanceToRun(commandWords); code >= 0) return code;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own answer; the program's chatter (and the
    // offscreen platform's) would bury it. CORVANE_COMMAND_LOG keeps it for debugging.
    if (!qEnvironmentVariableIsSet("CORVANE_COMMAND_LOG"))
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << "\n";
      });
  }
  const bool windowless = !commandWords.empty();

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
  const bool acquired = instance.TryAcquire();
  if (!acquired && windowless) {
    // An instance started meanwhile: it takes the command once it listens.
    int code = -1;
    for (int attempt = 0; attempt < 15 && code < 0; ++attempt) {
      QThread::msleep(200);
      code = AskRunningInstanceToRun(commandWords);
    }
    crash->Arm(0);
    platform::FreeCrashHandler(crash);
    return code >= 0 ? code : PrintOutcome(CliCommand::kDeviceError, QStringLiteral("another instance is starting but does not answer"));
  }
  if (!acquired) {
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
    if (windowless) {
      // Nobody reaches a windowless run: it ends with its command.
    } else if (!bus.Listen()) std::cerr << program << ": peer socket unavailable; a second start will not find this one\n";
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
    int commandResult = -1;
    if (windowless) {
      auto finish = [&commandResult, w = window.get()](int code, const QString& text) {
        if (commandResult >= 0) return;
        commandResult = PrintOutcome(code, text);
        CMsgWnd::CloseAllMsgWnd();
        w->ExitProgram();
      };
      // The devices found at start have connected (or the time is up: the command then says what is missing).
      auto settle = std::make_shared<QTimer>();
      auto started = std::make_shared<QElapsedTimer>();
      started->start();
      QObject::connect(settle.get(), &QTimer::timeout, window.get(), [&, settle, started] {
        if (!window->DevicesSettled() && started->elapsed() < kWindowlessSettleMs) return;
        settle->stop();
        window->RunShellCommand(commandWords, [&finish](const CMainWnd::CommandOutcome& o) { finish(o.exitCode, o.text); });
      });
      settle->start(20);
      QTimer::singleShot(kWindowlessLimitMs, window.get(), [&finish] {
        finish(CliCommand::kDeviceError, QStringLiteral("the command did not finish in time"));
      });
    }
    const int result = qapp.exec();
    window.reset();
    // Everything the user set is on disk before the program ends.
    profiles::DocumentSaver::Instance().SetBackground(false);
    simulation.Stop();
    return windowless ? std::max(commandResult, 0) : result;
  }();

  ui::ResourceManager::Instance().Release();
  crash->Arm(0);
  platform::FreeCrashHandler(crash);
  return status;
}

}  // namespace app
