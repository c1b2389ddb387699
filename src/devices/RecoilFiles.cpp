/*
 * Maps each gun number to its file in the data folder and to its shipped default. Files are read
 * only through the pattern parser and written only through an atomic whole-file write. Load,
 * EnsureFiles and Export fall back to Restore when a gun's file won't parse. Restore sets an
 * existing file aside, then writes the default's own bytes, or a neutral pattern when the default
 * fails too. Load, Save, Import, Export and Reset first reject a gun outside 0..3 or an unset data
 * folder.
 */
#include "devices/RecoilFiles.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include "profiles/CJsonFile.h"

Q_LOGGING_CATEGORY(lcRecoil, "corvane.mouse.recoil", QtWarningMsg)

namespace devices {

namespace {
// The file's bytes; false when it is missing, unreadable or larger than a gun file can be.
bool ReadBytes(const QString& path, std::string* out) {
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
  // Reading one byte past the limit tells an oversized file apart from one of exactly
  // kMaxFileBytes without reading all of it.
  const QByteArray bytes = f.read(static_cast<qint64>(RecoilPattern::kMaxFileBytes) + 1);
  if (bytes.size() > static_cast<qsizetype>(RecoilPattern::kMaxFileBytes)) return false;
  *out = bytes.toStdString();
  return true;
}

bool ReadPattern(const QString& path, RecoilPattern* pattern, std::string* bytes = nullptr) {
  std::string text;
  if (!ReadBytes(path, &text)) return false;
  RecoilPattern::ParseError error = RecoilPattern::ParseError::None;
  *pattern = RecoilPattern::Parse(text, &error);
  // On a failed parse *pattern holds the empty pattern Parse returns, and the caller's bytes are
  // left untouched.
  if (error != RecoilPattern::ParseError::None) return false;
  if (bytes) *bytes = std::move(text);
  return true;
}

bool Write(const QString& path, std::string_view bytes) {
  return profiles::CJsonFile::WriteFileAtomically(path.toStdString(), bytes);
}
}  // namespace

RecoilFiles::RecoilFiles(QString dataFolder, QString defaultFolder)
    : m_data(std::move(dataFolder)), m_defaults(std::move(defaultFolder)) {}

QString RecoilFiles::FileName(int gun) { return QStringLiteral("ShootData_%1.Shoot").arg(gun); }

QString RecoilFiles::Path(int gun) const {
  if (!IsGun(gun) || m_data.isEmpty()) return {};
  return QDir(m_data).filePath(FileName(gun));
}

QString RecoilFiles::DefaultPath(int gun) const {
  if (!IsGun(gun) || m_defaults.isEmpty()) return {};
  return QDir(m_defaults).filePath(FileName(gun));
}

RecoilPattern RecoilFiles::Default(int gun) const {
  RecoilPattern p;
  if (ReadPattern(DefaultPath(gun), &p)) return p;
  return RecoilPattern::Neutral();
}

RecoilPattern RecoilFiles::Restore(int gun) const {
  const QString path = Path(gun);
  if (QFile::exists(path)) {
    // Restore is reached only after the gun's file failed to read, so an existing file here is
    // unreadable and is moved aside before it is overwritten.
    const std::string aside = profiles::CJsonFile::KeepAside(path.toStdString(), false);
    qCWarning(lcRecoil) << "gun file unreadable, kept as" << QString::fromStdString(aside);
  }
  std::string bytes;
  RecoilPattern p;
  // The default's bytes are copied, not re-serialised, so the restored file matches the shipped
  // one byte for byte; only the neutral fallback comes from ToJson.
  if (!ReadPattern(DefaultPath(gun), &p, &bytes)) {
    p = RecoilPattern::Neutral();
    bytes = p.ToJson();
  }
  // A failed write is only logged and the pattern is still returned, so the next Load tries the
  // restore again.
  if (!Write(path, bytes)) qCWarning(lcRecoil) << "gun file could not be written" << path;
  return p;
}

RecoilPattern RecoilFiles::Load(int gun) const {
  if (!IsGun(gun) || m_data.isEmpty()) return {};
  RecoilPattern p;
  if (ReadPattern(Path(gun), &p)) return p;
  return Restore(gun);
}

int RecoilFiles::EnsureFiles() const {
  int restored = 0;
  for (int g = 0; g < RecoilImage::kGuns; ++g) {
    RecoilPattern p;
    // A gun counts as restored even when its restore write failed.
    if (ReadPattern(Path(g), &p)) continue;
    Restore(g);
    ++restored;
  }
  return restored;
}

RecoilFiles::Result RecoilFiles::Save(int gun, const RecoilPattern& pattern) const {
  if (!IsGun(gun) || m_data.isEmpty()) return Result::BadGun;
  return Write(Path(gun), pattern.ToJson()) ? Result::Done : Result::WriteFailed;
}

RecoilFiles::Result RecoilFiles::Import(int gun, const QString& path) const {
  if (!IsGun(gun) || m_data.isEmpty()) return Result::BadGun;
  RecoilPattern p;
  std::string bytes;
  // The chosen file is parsed before anything is written, so an unparseable import leaves the
  // gun's file as it was; the bytes written are the imported file's own.
  if (!ReadPattern(path, &p, &bytes)) return Result::NotParsed;
  return Write(Path(gun), bytes) ? Result::Done : Result::WriteFailed;
}

RecoilFiles::Result RecoilFiles::Export(int gun, const QString& path) const {
  if (!IsGun(gun) || m_data.isEmpty()) return Result::BadGun;
  std::string bytes;
  RecoilPattern p;
  // An unreadable gun file goes through Load, which restores it, and the export is then that
  // pattern serialised.
  if (!ReadPattern(Path(gun), &p, &bytes)) bytes = Load(gun).ToJson();
  return Write(path, bytes) ? Result::Done : Result::WriteFailed;
}

RecoilFiles::Result RecoilFiles::Reset(int gun) const {
  if (!IsGun(gun) || m_data.isEmpty()) return Result::BadGun;
  std::string bytes;
  RecoilPattern p;
  // Same fallback as Restore, but nothing is set aside: the current file is simply replaced.
  if (!ReadPattern(DefaultPath(gun), &p, &bytes)) bytes = RecoilPattern::Neutral().ToJson();
  return Write(Path(gun), bytes) ? Result::Done : Result::WriteFailed;
}

RecoilImage::Guns RecoilFiles::LoadAll() const {
  RecoilImage::Guns guns;
  for (int g = 0; g < RecoilImage::kGuns; ++g) guns[static_cast<size_t>(g)] = Load(g);
  return guns;
}

}  // namespace devices
