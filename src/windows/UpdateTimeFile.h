#pragma once
// "updatetime.config" in the data folder: {"updatelasttime": {"value": "Y-M-D"}},
// the day the firmware versions were last looked at.
#include <QDate>
#include <QString>
#include <string>

namespace windows {

class UpdateTimeFile {
 public:
  static constexpr const char kFileName[] = "updatetime.config";

  // "%d-%d-%d": year, month, day without leading zeros (2025-3-5).
  static QString DateText(const QDate& date);
  // The stored date text; when the file, the key or its type is missing the
  // date of today is written (a broken file is kept aside first) and returned.
  static QString ReadOrCreate(const std::string& path, const QDate& today);
};

}  // namespace windows
