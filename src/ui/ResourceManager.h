#pragma once
// The resource index (layout ids to files under the skin folder) and the
// language texts. Controls whose text or tooltip is written "%[id]" in a
// layout keep the id and are re-translated when the language changes.
#include <QHash>
#include <QString>

class QWidget;

class QComboBox;

namespace ui {

class TextQuery;

class ResourceManager {
 public:
  static ResourceManager& Instance();

  void SetResourcePath(const QString& skinFolder);
  QString GetResourcePath() const { return m_skinFolder; }
  // Reads the index ("res.xml") from the skin folder. False with a reason
  // when it is missing or broken.
  bool LoadResource(const QString& indexFile, QString* error = nullptr);
  // A layout file for an id ("XML_MAIN") or a file name as the program knows
  // it ("menu.xml", "XML\\CustomControlXML\\LightControl.xml"); empty when none.
  QString ResolveLayout(const QString& idOrFile) const;
  // An image or other file below the skin folder (backslashes allowed).
  QString ResolvePath(const QString& relative) const;

  // Loads a language file from the skin folder's "lang/" folder. A file that
  // is missing or broken leaves the current texts and returns false.
  bool LoadLanguage(const QString& file);
  void SetLanguage(const QString& name) { m_language = name; }
  QString GetLanguage() const { return m_language; }
  void SetTextQueryInterface(TextQuery* query) { m_query = query; }
  // The text of an id: the query interface, the loaded language, the built-in
  // English texts, else the id itself.
  QString GetText(const QString& id, const QString& type = QString()) const;
  bool HasText(const QString& id) const;
  // Re-translates every control of every window that carries a text id.
  void ReloadText();
  // Marks "%[id]" texts of a freshly built tree and translates them.
  void TranslateTree(QWidget* root);
  // Gives a control a text id and its current text.
  void SetControlTextId(QWidget* control, const QString& id);
  // The same for one item of a combo box.
  void SetItemTextId(QComboBox* combo, int index, const QString& id);
  // Gives a control a literal text and drops its text id, so that a later
  // ReloadText does not put the layout's text back.
  void SetControlText(QWidget* control, const QString& text);
  void Release();

  static bool ParseLanguage(const QByteArray& xml, QHash<QString, QString>* texts, QString* error);

 private:
  ResourceManager();
  void ApplyText(QWidget* w) const;

  QString m_skinFolder;
  QHash<QString, QString> m_layouts;
  QHash<QString, QString> m_texts;
  QHash<QString, QString> m_builtin;
  QString m_language;
  TextQuery* m_query = nullptr;
};

}  // namespace ui
