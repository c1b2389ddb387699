/*
 * Holds at most kMaxCurves named equaliser curves in insertion order and keeps their names unique
 * and non-empty. Load rebuilds the whole list from two parallel lists, and Add, Overwrite and
 * Remove change it one curve at a time. Find is a linear search by exact name, so each check costs
 * one pass over the list.
 */
#include "devices/EqCurveList.h"

#include <algorithm>

namespace devices {

void EqCurveList::Load(const std::vector<std::string>& names, const std::vector<std::vector<int>>& values) {
  // Load replaces the list rather than adding to it. If names are {"a", "a", "b"}, only the first
  // "a" and its values are kept, then "b".
  m_curves.clear();
  const size_t n = std::min(names.size(), values.size());
  for (size_t i = 0; i < n && Count() < kMaxCurves; ++i) {
    if (names[i].empty() || Find(names[i]) >= 0) continue;
    Curve c;
    c.name = names[i];
    // Bands start as zeros, so a row of 4 values leaves bands 4-9 at 0, and values past the tenth
    // are ignored.
    for (size_t b = 0; b < kBands && b < values[i].size(); ++b) c.bands[b] = values[i][b];
    m_curves.push_back(c);
  }
}

std::vector<std::string> EqCurveList::Names() const {
  std::vector<std::string> names;
  for (const Curve& c : m_curves) names.push_back(c.name);
  return names;
}

std::vector<EqCurveList::Bands> EqCurveList::Values() const {
  std::vector<Bands> values;
  for (const Curve& c : m_curves) values.push_back(c.bands);
  return values;
}

int EqCurveList::Find(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (m_curves[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

bool EqCurveList::Add(const std::string& name, const Bands& bands) {
  if (name.empty() || Count() >= kMaxCurves || Find(name) >= 0) return false;
  m_curves.push_back({name, bands});
  return true;
}

bool EqCurveList::Overwrite(int index, const Bands& bands) {
  if (!IsValid(index)) return false;
  m_curves[static_cast<size_t>(index)].bands = bands;
  return true;
}

bool EqCurveList::Remove(int index) {
  if (!IsValid(index)) return false;
  // Erasing moves every later curve down one index, so indices held by callers past this one now
  // point to the next curve.
  m_curves.erase(m_curves.begin() + index);
  return true;
}

}  // namespace devices
