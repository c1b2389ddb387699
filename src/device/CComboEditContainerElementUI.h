#pragma once
// A list element with two labels and a delay edit field, used by the macro
// editor's event list. Its content comes from its own layout file.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace ui {
struct Notify;
}

namespace device {

class CComboEditContainerElementUI : public QFrame {
  Q_OBJECT
 public:
  static constexpr const char kLayout[] = "XML\\CustomControlXML\\ComboEditElementItem.xml";

  explicit CComboEditContainerElementUI(QWidget* parent = nullptr);

  QString GetClass() const { return QStringLiteral("ComboEditContainerElement"); }

  QLabel* GetText1() const { return m_text1; }
  QLabel* GetText2() const { return m_text2; }
  QLineEdit* GetDelayEdit() const { return m_delayEdit; }

  bool IsSelected() const { return m_selected; }
  // Selecting raises "itemselect"; with multi-selection others stay selected.
  void Select(bool selected = true);
  bool IsHot() const { return m_hot; }
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }
  // Raises "menu" on a context-menu request when set.
  void SetContextMenuUsed(bool used) { m_useMenu = used; }

  // Layout attributes: the three state images are ignored, the rest are kept as properties.
  void SetAttribute(const QString& name, const QString& value);
  // A control timer: "timer" notifications with the id.
  bool SetTimer(int id, int elapseMs);
  bool KillTimer(int id);
  // "selectchanged" from anywhere in the element, or "return" from its edit field, marks it changed.
  void OnChildNotify(const ui::Notify& msg);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QLabel> m_text1;
  QPointer<QLabel> m_text2;
  QPointer<QLineEdit> m_delayEdit;
  bool m_selected = false;
  bool m_hot = false;
  bool m_changed = false;
  bool m_useMenu = false;
};

}  // namespace device
