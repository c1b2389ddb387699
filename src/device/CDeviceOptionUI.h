#pragma once
// The list item of one device kind: what the user clicks to show the
// device's page, and the timers that connect the device, paint its live LED
// view, poll its status, watch the receiver link and keep the link alive.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>

class QAbstractButton;
class QLabel;
class QMouseEvent;
class QTimer;

namespace device {

class CQuorantUSBDevice;

class CDeviceOptionUI : public QWidget {
  Q_OBJECT
 public:
  // Timer ids.
  static constexpr int kTimerFrame = 1000;
  static constexpr int kTimerConnect = 1001;
  static constexpr int kTimerReload = 1002;
  static constexpr int kTimerStatus = 1005;
  static constexpr int kTimerLinkWatch = 1007;
  static constexpr int kTimerKeepAlive = 1008;

  static constexpr int kConnectDelayMs = 500;
  static constexpr int kConnectRetryMs = 3000;
  static constexpr int kFrameFirstMs = 5;
  static constexpr int kFrameCableMs = 20;
  static constexpr int kFrameReceiverMs = 50;
  static constexpr int kStatusFirstMs = 50;
  static constexpr int kStatusMs = 5000;
  static constexpr int kLinkWatchAfterConnectMs = 2000;
  static constexpr int kLinkWatchMs = 3000;
  static constexpr int kKeepAliveFirstMs = 50;
  static constexpr int kKeepAliveMs = 150000;

  explicit CDeviceOptionUI(QWidget* parent = nullptr);
  ~CDeviceOptionUI() override;

  QString GetClass() const { return QStringLiteral("DeviceOption"); }

  void SetDevice(CQuorantUSBDevice* device);
  CQuorantUSBDevice* GetDevice() const;

  // Images and name text of the option by device type (variant: the
  // mousepad's surface, 1 soft, 0 hard; another variant changes nothing).
  void SetTypeAndVariant(int type, int variant);
  int GetType() const { return m_type; }
  int GetVariant() const { return m_variant; }
  QString GetNormalImage() const { return m_normalImage; }
  QString GetSelectedImage() const { return m_selectedImage; }
  QString GetNameTextId() const { return m_nameTextId; }

  // Selecting the option shows page pageIndex of the tab layout named.
  void BindTab(const QString& tabLayoutName, int pageIndex, const QString& powerContainerName, int powerIndex);
  QString GetTabLayoutName() const { return m_tabLayoutName; }
  int GetPageIndex() const { return m_pageIndex; }
  QString GetPowerContainerName() const { return m_powerContainerName; }
  int GetPowerIndex() const { return m_powerIndex; }
  // The option group the item's option belongs to ("tab_header_device").
  void SetGroup(const QString& group);

  // The synchro option is hidden for good when the page is built.
  void HideSynchro();
  // Clears the synchro mark and puts the option's images back.
  void ClearSynchroMark();
  bool IsSelected();
  // Sets the option (and shows the bound page) without raising a notification.
  void SetSelected(bool selected);
  bool IsSynchronised();

  // The main window treats visible items as connected devices.
  void setVisible(bool visible) override;
  void SetVisible(bool visible) { setVisible(visible); }
  bool IsItemVisible() const { return m_visible; }
  // The device's connect sequence has run since its channel opened.
  bool IsConnectFinished() const { return m_connectFinished; }

  // The LED view redrawn by the frame timer while the item is selected.
  void SetLedView(QWidget* view) { m_ledView = view; }
  QWidget* GetLedView() const { return m_ledView; }

  void StartConnect();
  void RestartKeepAlive();
  // Starts the link watch only while the device's command link is opened.
  void StartLinkWatch(int delayMs);
  // Asks for a reload of the device after delayMs (device notification).
  void StartReload(int delayMs);
  // Message 3331 to the main window: wParam the device's kind index, lParam 1 shown / 0 hidden.
  void ReportVisibility(bool shown);

  // Timers: one single-shot timer per id, each handler re-arms its own.
  void SetTimer(int id, int elapseMs);
  void KillTimer(int id);
  bool IsTimerActive(int id) const;
  // The interval of the last arming, -1 when never armed.
  int TimerInterval(int id) const;
  // Runs a timer's action now (tests step the item with it).
  void OnTimer(int id);
  // The connect step after the receiver check: the device's Connect and the polling timers.
  void FinishConnect(bool receiverMode);
  // The link watch's decision once the worker has checked the receiver link.
  void OnLinkWatched(bool linked);

  QAbstractButton* GetOption();
  QAbstractButton* GetSynchroOption();
  QLabel* GetNameLabel();

 protected:
  bool event(QEvent* e) override;
  // The whole row selects the device, not only its icon.
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void OnOptionToggled(bool on);
  void ShowBoundPage();
  void ApplyImages(const QString& normal, const QString& selected);
  // Reports the state and, when the main window did not, applies it itself.
  void ApplyVisibility(bool shown);

  QPointer<CQuorantUSBDevice> m_device;
  QPointer<QAbstractButton> m_option;
  QPointer<QAbstractButton> m_synchro;
  QPointer<QLabel> m_nameLabel;
  QPointer<QWidget> m_ledView;
  int m_type = 0;
  int m_variant = 0;
  QString m_normalImage;
  QString m_selectedImage;
  QString m_nameTextId;
  QString m_tabLayoutName;
  int m_pageIndex = -1;
  QString m_powerContainerName;
  int m_powerIndex = -1;
  QString m_group;
  bool m_visible = true;
  bool m_connectFinished = false;
  bool m_silent = false;
  bool m_optionConnected = false;
  std::map<int, QTimer*> m_timers;
};

}  // namespace device
