/*
 * Builds the fixed firmware table and formats what each row shows. The program row takes its
 * version number from platform::kProgramVersion through VersionNumber, and its revision text from
 * ProgramRevision, so both follow the same version string.
 */
#include "windows/UpdateEntry.h"

#include "platform/Product.h"

namespace windows {

std::vector<UpdateEntry> UpdateEntry::Table() {
  const QString vendor = "TAVIR";
  // The screen keyboard row carries flag 2: its version is not shown in hexadecimal.
  return {
      {1, 1, 0, vendor, "QX10M01A", "MS", "MS", "", 0x4E31},
      {1, 1, 0, vendor, "QX10K01A", "KB", "KB", "", 0x6C21},
      {2, 1, 0, vendor, "QX10K02A_1", "Solvik Keyboard T3-Q9", "Solvik Keyboard T3-Q9", "", 0},
      {0, 1, VersionNumber(platform::kProgramVersion), vendor, "ALL", "Solvik Keyboard T3-Q9", "AP", ProgramRevision(),
       0},
  };
}

QString UpdateEntry::DisplayName() const { return code == QLatin1String("ALL") ? QStringLiteral("AP") : name; }

QString UpdateEntry::OldRevisionText() const {
  // Version 515 with hexFlag 1 gives V0203: base 16, at least four digits padded with zeros, and
  // lowercase letters.
  if (hexFlag == 1) return QString("V%1").arg(version, 4, 16, QChar('0'));
  if (!revision.isEmpty()) return revision;
  return QString("V%1").arg(version);
}

uint32_t UpdateEntry::VersionNumber(const QString& dotted) {
  QString digits = dotted;
  digits.remove('.');
  bool ok = false;
  // A piece that is not a number, such as "1.0b", fails the parse and gives 0, and so does a value
  // too large for a uint.
  const uint32_t v = digits.toUInt(&ok, 10);
  return ok ? v : 0;
}

QString UpdateEntry::ProgramRevision() { return QString("V%1").arg(platform::kProgramVersion); }

}  // namespace windows
