#pragma once
// The settings window: the language choice and the firmware-version list.
// It asks the main window to switch the language (3089) and tells it when
// the versions are current (3094). No download worker exists, so rows stay
// in the statuses that need no work and the window can always be closed.
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "ui/WindowImplBase.h"
#include "windows/UpdateEntry.h"

class QComboBox;

Q_DECLARE_LOGGING_CATEGORY(lcSetWnd)

namespace windows {

class CUpdateInfoListItemUI;

class CSetWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 500;

  explicit CSetWnd(QWidget* parent = nullptr);
  ~CSetWnd() override;

  QString GetWindowClassName() const override { return "SetWnd"; }
  QString GetSkinFile() const override { return "setwnd.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  // An unaccepted DPI falls back to 96.
  void SetDPI(int dpi);
  int GetDPI() const { return m_dpi; }
  void SetMainWnd(ui::HWND main) { m_main = main; }
  // The language list as text ids ("Language_text") and the current index.
  void SetLanguages(const QStringList& textIds, int current);
  int GetLanguageIndex() const { return m_languageIndex; }
  // Rows for the entries whose version is known (the program row always is).
  void SetEntries(const std::vector<UpdateEntry>& entries);
  // Where "updatetime.config" lives (the data folder); read or created now.
  void SetDataFolder(const QString& folder);
  QString GetUpdateDate() const { return m_updateDate; }

  void SetWindowStatus(int status);
  int GetWindowStatus() const { return m_windowStatus; }
  std::vector<CUpdateInfoListItemUI*> Items() const;
  // False while a row is in a status that work is still moving.
  bool CanClose() const;
  // The update progress a firmware updater reports (relayed by the main
  // window); it acts on the current row, and no row is current today.
  void OnUpdateProgress(ui::WPARAM wParam, ui::LPARAM lParam);
  void SetCurrentItem(int index) { m_currentItem = index; }

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM wParam, bool& handled) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;

 private:
  void OnCheckChanged();
  void OnUpdateOk();
  void OnLanguageSelected(int index);
  void ShowPage(int page);

  ui::HWND m_main = 0;
  int m_dpi = 96;
  int m_languageIndex = -1;
  int m_windowStatus = -1;
  int m_currentItem = -1;
  QString m_updateDate;
  QPointer<QComboBox> m_combo;
  QPointer<QWidget> m_list;
};

}  // namespace windows
