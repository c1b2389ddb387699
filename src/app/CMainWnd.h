#pragma once
// The program's one top-level window: owner of the device pages, the tray
// icon and the worker threads, and the single entry point for notifications,
// window messages, peer messages and timers.
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "app/Language.h"
#include "app/NotifyRoute.h"
#include "platform/WorkerThread.h"
#include "ui/TrayIcon.h"
#include "ui/WindowImplBase.h"

class QLabel;
class QLocalSocket;
class QStackedWidget;

namespace platform {
class PeerBus;
struct PeerMessage;
}  // namespace platform

namespace ui {
class MenuWnd;
}

namespace app {

class CMainWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  using Handler = void (CMainWnd::*)(ui::Notify& msg, int index);
  using Route = NotifyRoute<Handler>;

  static constexpr int kWorkerSlots = 20;
  static constexpr int kDiscoverySlot = 0;
  static constexpr int kSyncLightSlot = 8;
  static constexpr int kTrayIconId = 107;

  // Timer ids of the main window.
  static constexpr int kTimerMoveTestControl = 1002;
  static constexpr int kTimerStartup = 1011;
  static constexpr int kTimerClock = 1031;
  static constexpr int kTimerTrayMenu = 1032;
  static constexpr int kTimerProfile = 1055;
  static constexpr int kTimerGameEffect = 1066;

  CMainWnd();
  ~CMainWnd() override;

  QString GetWindowClassName() const override { return "MainWnd"; }
  QString GetSkinFile() const override { return "XML_MAIN"; }
  void InitWindow() override;
  void Notify(ui::Notify& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM wParam, bool& handled) override;
  void OnDestroy() override;
  QWidget* CreateControl(const QString& tag, QWidget* parent) override;
  QString QueryControlText(const QString& id, const QString& type) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;

  // Registered messages arrive through the peer bus; broadcasts leave through it.
  void AttachPeerBus(platform::PeerBus* bus);
  void OnPeerMessage(const platform::PeerMessage& message, QLocalSocket* from);

  // The routing tables (tests look rows up through FindRoute).
  static std::span<const Route> Routes(const QString& type);
  static std::span<const Route> MenuRoutes();

  void ApplyLanguage(int index);
  int LanguageIndex() const { return m_languageIndex; }
  void FitToMonitor();
  void RestoreAndRaise();
  void CloseToTray();
  void ExitProgram();
  bool LightsControlled() const { return m_lightsControlled; }
  bool Awake() const { return m_awake; }
  bool PreviewHidden() const { return m_previewHidden; }
  bool FirstShow() const { return m_firstShow; }
  int ScreenWidth() const { return m_screenWidth; }
  int ScreenHeight() const { return m_screenHeight; }
  platform::WorkerThread& WorkerSlot(int slot) { return m_workers[slot]; }
  ui::TrayIcon& Tray() { return m_tray; }
  // Called when the first discovery pass has ended: the window comes forward.
  void OnFirstPassDone();
  static long ResidentKilobytes();

 signals:
  // For tests and tools: a menu command or click was routed to a feature.
  void Routed(const QString& type, const QString& name, const QString& feature);

 private:
  friend struct MainWndRoutes;

  void OnWindowInit();
  void OnTimer(int id);
  void OnTrayMessage(ui::LPARAM lParam);
  void ShowTrayMenu();
  void OnMenuCommand(const QString& name);
  void Dispatch(ui::Notify& msg, std::span<const Route> table);
  void StopWorkers();
  void CloseSecondaryWindows();
  void UpdateNoDeviceLink();
  void SetLightsControlled(bool controlled);
  void BroadcastPeer(int peer, qint64 wParam, qint64 lParam);
  void FlashTopmost();
  bool AnyDeviceConnected() const;

  // click handlers
  void OnCloseBtn(ui::Notify& msg, int index);
  void OnNoDeviceOk(ui::Notify& msg, int index);
  void OnControlLightStatus(ui::Notify& msg, int index);
  void OnCaptionButton(ui::Notify& msg, int index);
  void OnColorSliderLabel(ui::Notify& msg, int index);
  // menu commands
  void OnMenuExit(ui::Notify& msg, int index);

  std::array<platform::WorkerThread, kWorkerSlots> m_workers;
  ui::TrayIcon m_tray;
  QPointer<ui::MenuWnd> m_menu;
  platform::PeerBus* m_peerBus = nullptr;
  std::vector<QPointer<ui::WindowImplBase>> m_secondaryWindows;

  QWidget* m_captionButtons[9] = {};
  QWidget* m_noDeviceLink = nullptr;
  QWidget* m_controlLightStatus = nullptr;
  QWidget* m_settingProgress = nullptr;
  QWidget* m_deviceSelectLayout = nullptr;
  QStackedWidget* m_devicePowerSwitch = nullptr;
  QStackedWidget* m_deviceSwitch = nullptr;

  unsigned m_instanceMessage = 0;
  unsigned m_peerMessages[4] = {};
  unsigned m_gameMessages[4] = {};
  unsigned m_hookMessages[14] = {};

  bool m_lightsControlled = true;
  bool m_windowActive = false;
  bool m_displayChanged = false;
  bool m_firstShow = false;
  bool m_firstSizeSeen = false;
  bool m_awake = true;
  bool m_previewHidden = false;
  bool m_exiting = false;
  int m_languageIndex = -1;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
};

}  // namespace app
