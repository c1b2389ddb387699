#pragma once
// The program's style over the platform's own: a click on a slider's track
// puts the handle there (rather than moving it one page).
#include <QProxyStyle>

namespace ui {

class AppStyle : public QProxyStyle {
  Q_OBJECT
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace ui
