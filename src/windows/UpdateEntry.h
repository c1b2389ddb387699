#pragma once
// One firmware-version row of the settings window: a device kind the program
// can update, or the program itself, with the version found for it.
#include <QString>
#include <cstdint>
#include <vector>

namespace windows {

struct UpdateEntry {
  int hexFlag = 0;     // 1: the version shows as "V%04x"; 0: the revision text shows
  int secondFlag = 1;  // -1 while the device talks through its receiver
  uint32_t version = 0;
  QString vendor;
  QString code;
  QString model;
  QString name;
  QString revision;
  int productId = 0;  // the cable product id whose version fills the row; 0 for the program

  // The four rows in their order: mouse, keyboard, screen keyboard, program.
  static std::vector<UpdateEntry> Table();
  // What the row shows as its name: "AP" for the program row ("ALL").
  QString DisplayName() const;
  // The revision shown before an update.
  QString OldRevisionText() const;
  // A dotted version read as a decimal number without its points ("0.1.0" -> 10).
  static uint32_t VersionNumber(const QString& dotted);
  // The program's revision text ("V" and the version).
  static QString ProgramRevision();
};

}  // namespace windows
