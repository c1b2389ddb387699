#pragma once
// One QApplication for a whole test program, on the offscreen platform, with
// a private home so that settings and user files never touch the real ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace testenv {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_home = std::make_unique<QTemporaryDir>();
    const QString home = m_home->path();
    QDir().mkpath(home + "/run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + "/run").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    m_app.reset();
    m_home.reset();
  }
  static QString Home() { return QString::fromUtf8(qgetenv("HOME")); }

 private:
  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<QApplication> m_app;
};

}  // namespace testenv
