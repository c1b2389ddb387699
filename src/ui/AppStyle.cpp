/*
 * Overrides two slider style hints and leaves every other hint to the proxied base style.
 */
#include "ui/AppStyle.h"

namespace ui {

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
  if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
  // No mouse button steps the slider by a page, so a click on the track never pages instead of
  // jumping.
  if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ui
