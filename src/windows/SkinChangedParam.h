#pragma once
// What the skin panel publishes: a plain colour or a picture for the main
// window's background.
#include <QRgb>
#include <QString>

namespace windows {

struct SkinChangedParam {
  bool isColour = false;
  QRgb colour = 0;
  QString picture;  // a skin-relative name, or an absolute path the user chose in this run
};

}  // namespace windows
