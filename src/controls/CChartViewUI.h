/*
 * Declares the chart control, whose layout properties map onto plain fields read at paint time.
 * SetViewName, SetShadowImage and SetPillarImage load or parse their input and repaint. The other
 * setters only store the value, so a change shows on the next repaint.
 */
#pragma once
// A pie or histogram ("histpgram" in layouts) of labelled values. Nothing in
// the program adds items yet, so a pie draws nothing and a histogram only its
// shadow picture.
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace controls {

class CChartViewUI : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString view READ GetViewName WRITE SetViewName)
  Q_PROPERTY(QString shadowimage READ GetShadowImage WRITE SetShadowImage)
  Q_PROPERTY(int shadowimageheight READ GetShadowHeight WRITE SetShadowHeight)
  Q_PROPERTY(QString pillarimage READ GetPillarImage WRITE SetPillarImage)
  Q_PROPERTY(int pillarimagewidth READ GetPillarWidth WRITE SetPillarWidth)
  Q_PROPERTY(bool showtext READ IsShowText WRITE SetShowText)
  Q_PROPERTY(bool showhtml READ IsShowHtml WRITE SetShowHtml)
  Q_PROPERTY(int font READ GetFontId WRITE SetFontId)

 public:
  // SetViewName and GetViewName convert between these values and the layout names "pie" and
  // "histpgram".
  enum View { kPie = 0, kHistogram = 1 };
  // One labelled value; Add stores it with a value of at least 0.
  struct Item {
    QString label;
    double value = 0;
  };

  explicit CChartViewUI(QWidget* parent = nullptr);

  void SetViewName(const QString& name);
  QString GetViewName() const { return m_view == kPie ? "pie" : "histpgram"; }
  int GetView() const { return m_view; }
  void SetShadowImage(const QString& name);
  QString GetShadowImage() const { return m_shadowName; }
  // A value of 0 or less means the shadow picture's own height is used.
  void SetShadowHeight(int h) { m_shadowHeight = h; }
  int GetShadowHeight() const { return m_shadowHeight; }
  void SetPillarImage(const QString& name);
  QString GetPillarImage() const { return m_pillarName; }
  // A value of 0 or less means max(4, slot / 2).
  void SetPillarWidth(int w) { m_pillarWidth = w; }
  int GetPillarWidth() const { return m_pillarWidth; }
  void SetShowText(bool on) { m_showText = on; }
  bool IsShowText() const { return m_showText; }
  void SetShowHtml(bool on) { m_showHtml = on; }
  bool IsShowHtml() const { return m_showHtml; }
  // This is passed to the paint manager's GetFont; -1 is the default.
  void SetFontId(int id) { m_fontId = id; }
  int GetFontId() const { return m_fontId; }

  void Add(const QString& label, double value);
  void RemoveAll();
  const std::vector<Item>& Items() const { return m_items; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void PaintPie(class QPainter& p);
  void PaintHistogram(class QPainter& p);

  std::vector<Item> m_items;
  // Holds a View value, stored as int.
  int m_view = kPie;
  QString m_shadowName, m_pillarName;
  QPixmap m_shadow, m_pillar;
  int m_shadowHeight = 0;
  int m_pillarWidth = 0;
  bool m_showText = true;
  bool m_showHtml = false;
  int m_fontId = -1;
};

}  // namespace controls
