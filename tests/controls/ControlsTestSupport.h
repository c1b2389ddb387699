#pragma once
// A host window with a paint manager that records the notifications raised
// by the controls placed in it.
#include <QWidget>
#include <vector>

#include "ui/Notify.h"
#include "ui/PaintManager.h"

namespace controlstest {

struct Recorder : ui::NotifyListener {
  std::vector<std::pair<QString, QString>> seen;  // type, sender name
  void Notify(ui::Notify& msg) override { seen.emplace_back(msg.type, msg.senderName); }
  int Count(const QString& type) const {
    int n = 0;
    for (const auto& s : seen) n += s.first == type ? 1 : 0;
    return n;
  }
};

struct Host {
  QWidget window;
  ui::PaintManager pm{&window};
  Recorder recorder;
  Host() {
    pm.AddNotifier(&recorder);
    window.resize(400, 300);
  }
  ~Host() { pm.RemoveNotifier(&recorder); }
};

}  // namespace controlstest
