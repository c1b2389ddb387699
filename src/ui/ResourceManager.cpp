/*
 * Keeps the skin folder, an index from layout ids and aliases to layout files, and the texts of
 * the loaded language over built-in English texts, all in one process-wide instance. LoadResource
 * and LoadLanguage parse into local tables and replace the stored ones only on success, so a
 * failed load keeps the previous state. TranslateTree turns "%[id]" texts of a new widget tree
 * into id properties and shows their translations. ReloadText later re-applies those properties to
 * every window.
 */
#include "ui/ResourceManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QXmlStreamReader>

#include "ui/TextQuery.h"

namespace ui {

namespace {
// Dynamic property names under which a widget keeps the ids of its text and of its tooltip;
// ApplyText reads them back.
constexpr const char kTextId[] = "textid";
constexpr const char kTipId[] = "tooltipid";
// Combo items keep their text id in this role, so a language change reaches them.
constexpr int kItemTextIdRole = Qt::UserRole + 0x7E1;

// "%[id]" marks a text that is a resource key.
bool KeyOf(const QString& text, QString* key) {
  // The length test rejects "%[]" with nothing inside; for "%[ok]" (size 5), mid(2, 2) yields
  // "ok".
  if (text.size() > 3 && text.startsWith("%[") && text.endsWith(']')) {
    *key = text.mid(2, text.size() - 3);
    return true;
  }
  return false;
}

// Makes alias lookups independent of slash direction and case: "XML\\Menu.xml" and "xml/menu.xml"
// give the same key.
QString Normalise(const QString& name) {
  QString n = name;
  n.replace('\\', '/');
  return n.toLower();
}
}  // namespace

ResourceManager& ResourceManager::Instance() {
  static ResourceManager manager;
  return manager;
}

ResourceManager::ResourceManager() {
  QFile builtin(":/builtin/lang/lan_en.xml");
  // A missing or broken built-in file leaves m_builtin empty without any error, and GetText then
  // falls back to the id.
  if (builtin.open(QIODevice::ReadOnly)) ParseLanguage(builtin.readAll(), &m_builtin, nullptr);
}

void ResourceManager::SetResourcePath(const QString& skinFolder) {
  m_skinFolder = skinFolder;
  if (!m_skinFolder.isEmpty() && !m_skinFolder.endsWith('/')) m_skinFolder += '/';
}

bool ResourceManager::LoadResource(const QString& indexFile, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFile file(m_skinFolder + indexFile);
  if (!file.open(QIODevice::ReadOnly)) return fail(QString("cannot open %1").arg(file.fileName()));
  QXmlStreamReader xml(&file);
  QHash<QString, QString> layouts;
  bool sawRoot = false;
  while (!xml.atEnd()) {
    // Only start elements matter; the first one must be the Res root, and every later one is an
    // entry at any depth.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (!sawRoot) {
      if (xml.name() != QLatin1String("Res")) return fail(QString("%1 is not a resource index").arg(file.fileName()));
      sawRoot = true;
      continue;
    }
    const auto attrs = xml.attributes();
    const QString path = attrs.value("path").toString();
    if (path.isEmpty()) continue;
    // An entry may be reached by its id and by the file names callers use.
    if (attrs.hasAttribute("id")) layouts.insert(attrs.value("id").toString(), path);
    for (const auto& alias : attrs.value("alias").toString().split('|', Qt::SkipEmptyParts))
      layouts.insert(Normalise(alias), path);
  }
  if (xml.hasError()) return fail(QString("%1: %2 at line %3").arg(file.fileName(), xml.errorString()).arg(xml.lineNumber()));
  if (!sawRoot) return fail(QString("%1 is empty").arg(file.fileName()));
  m_layouts = layouts;
  return true;
}

QString ResourceManager::ResolveLayout(const QString& idOrFile) const {
  // Lookup order is exact id, then normalised alias, then the name itself with ".xml" turned into
  // ".ui", so "menu.xml" becomes the skin folder plus "menu.ui".
  QString rel = m_layouts.value(idOrFile);
  if (rel.isEmpty()) rel = m_layouts.value(Normalise(idOrFile));
  if (rel.isEmpty()) {
    rel = idOrFile;
    rel.replace('\\', '/');
    if (rel.endsWith(".xml", Qt::CaseInsensitive)) rel = rel.left(rel.size() - 4) + ".ui";
  }
  const QString path = ResolvePath(rel);
  return QFileInfo::exists(path) ? path : QString();
}

QString ResourceManager::ResolvePath(const QString& relative) const {
  QString rel = relative;
  rel.replace('\\', '/');
  // Absolute paths pass unchanged; with no skin folder set, a relative name stays relative to the
  // working directory.
  if (QDir::isAbsolutePath(rel)) return rel;
  return m_skinFolder + rel;
}

bool ResourceManager::ParseLanguage(const QByteArray& data, QHash<QString, QString>* texts, QString* error) {
  QXmlStreamReader xml(data);
  QHash<QString, QString> out;
  bool sawRoot = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (!sawRoot) {
      if (xml.name() != QLatin1String("Language")) {
        if (error) *error = "not a language file";
        return false;
      }
      sawRoot = true;
      continue;
    }
    // Text elements are taken at any depth under the root, and readElementText consumes up to the
    // element's end; an empty id drops the entry and a repeated id keeps the last text.
    if (xml.name() == QLatin1String("Text")) {
      const QString id = xml.attributes().value("id").toString();
      const QString text = xml.readElementText();
      if (!id.isEmpty()) out.insert(id, text);
    }
  }
  if (xml.hasError() || !sawRoot) {
    if (error) *error = xml.hasError() ? xml.errorString() : QString("empty language file");
    return false;
  }
  *texts = out;
  return true;
}

bool ResourceManager::LoadLanguage(const QString& file) {
  QFile f(ResolvePath("lang/" + file));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QHash<QString, QString> texts;
  if (!ParseLanguage(f.readAll(), &texts, nullptr)) return false;
  m_texts = texts;
  return true;
}

QString ResourceManager::GetText(const QString& id, const QString& type) const {
  if (m_query) {
    const QString answer = m_query->QueryControlText(id, type);
    if (!answer.isEmpty()) return answer;
  }
  auto it = m_texts.find(id);
  if (it != m_texts.end()) return *it;
  it = m_builtin.find(id);
  if (it != m_builtin.end()) return *it;
  return id;
}

// Ignores the query interface: only the loaded and built-in tables count.
bool ResourceManager::HasText(const QString& id) const { return m_texts.contains(id) || m_builtin.contains(id); }

namespace {
void ShowText(QWidget* w, const QString& text) {
  // Checked in this order: a line edit gets the text as its placeholder, a top-level widget of
  // another type gets it as its title, and any other widget is left alone.
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setPlaceholderText(text);
  else if (w->isWindow()) w->setWindowTitle(text);
}
}  // namespace

void ResourceManager::ApplyText(QWidget* w) const {
  const QString id = w->property(kTextId).toString();
  // The widget's class name goes to the query interface as the type; tooltips and combo items are
  // looked up with an empty type.
  if (!id.isEmpty()) ShowText(w, GetText(id, w->metaObject()->className()));
  const QString tip = w->property(kTipId).toString();
  if (!tip.isEmpty()) w->setToolTip(GetText(tip));
  if (auto* combo = qobject_cast<QComboBox*>(w))
    for (int i = 0; i < combo->count(); ++i) {
      const QString item = combo->itemData(i, kItemTextIdRole).toString();
      if (!item.isEmpty()) combo->setItemText(i, GetText(item));
    }
}

void ResourceManager::TranslateTree(QWidget* root) {
  if (!root) return;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // The root is prepended because findChildren returns only descendants.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    QString key;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w)) text = box->title();
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->placeholderText();
    // A widget whose text is not a key keeps any id it already carried; after ApplyText the key is
    // replaced by its translation, so the property is what later reloads rely on.
    if (KeyOf(text, &key)) w->setProperty(kTextId, key);
    if (KeyOf(w->toolTip(), &key)) w->setProperty(kTipId, key);
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i)
        if (KeyOf(combo->itemText(i), &key)) combo->setItemData(i, key, kItemTextIdRole);
    ApplyText(w);
  }
}

void ResourceManager::SetControlTextId(QWidget* control, const QString& id) {
  if (!control) return;
  control->setProperty(kTextId, id);
  ApplyText(control);
}

void ResourceManager::SetItemTextId(QComboBox* combo, int index, const QString& id) {
  // A null combo or an out-of-range index is ignored.
  if (!combo || index < 0 || index >= combo->count()) return;
  combo->setItemData(index, id, kItemTextIdRole);
  combo->setItemText(index, GetText(id));
}

void ResourceManager::SetControlText(QWidget* control, const QString& text) {
  if (!control) return;
  // Only the text id is dropped; a tooltip id stays and is still re-translated.
  control->setProperty(kTextId, QVariant());
  ShowText(control, text);
}

void ResourceManager::ReloadText() {
  // Covers every top-level widget and all its descendants, so hidden windows are re-translated
  // too.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    ApplyText(top);
    for (QWidget* w : top->findChildren<QWidget*>()) ApplyText(w);
  }
}

void ResourceManager::Release() {
  // The skin folder, the language name and the built-in texts are kept.
  m_layouts.clear();
  m_texts.clear();
  m_query = nullptr;
}

}  // namespace ui
