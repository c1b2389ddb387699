#pragma once
// One row of a notification routing table: a control name or a name prefix
// and the handler it leads to. The first matching row wins.
#include <QString>
#include <span>

#include "ui/ControlName.h"

namespace app {

enum class Match {
  Name,          // whole name, any letter case
  NameExact,     // whole name, same letter case
  Prefix,        // prefix + index, prefix in any letter case
  PrefixExact,
};

template <typename Handler>
struct NotifyRoute {
  const char* key;
  Match match;
  const char* feature;  // what handles it, for debug texts and tests
  Handler handler;      // null while the feature is not built
};

// The first row matching name; index gets the number after a matched prefix.
template <typename Handler>
const NotifyRoute<Handler>* FindRoute(std::span<const NotifyRoute<Handler>> table, const QString& name, int* index) {
  const ui::ControlName split = ui::ControlName::Split(name);
  for (const auto& row : table) {
    const QString key = QString::fromLatin1(row.key);
    bool hit = false;
    switch (row.match) {
      case Match::Name: hit = name.compare(key, Qt::CaseInsensitive) == 0; break;
      case Match::NameExact: hit = name == key; break;
      case Match::Prefix: hit = !split.prefix.isEmpty() && split.prefix.compare(key, Qt::CaseInsensitive) == 0; break;
      case Match::PrefixExact: hit = !split.prefix.isEmpty() && split.prefix == key; break;
    }
    if (hit) {
      if (index) *index = (row.match == Match::Prefix || row.match == Match::PrefixExact) ? split.index : 0;
      return &row;
    }
  }
  return nullptr;
}

}  // namespace app
