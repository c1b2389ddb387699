#pragma once
#include <QString>

namespace ui {

// Answers text ids before the language file does; an empty answer defers.
class TextQuery {
 public:
  virtual ~TextQuery() = default;
  virtual QString QueryControlText(const QString& id, const QString& type) = 0;
};

}  // namespace ui
