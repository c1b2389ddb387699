#pragma once
// The headset's named custom equaliser curves: at most twenty, each a unique
// name with ten band values. Names and values are only ever used as pairs.
#include <array>
#include <string>
#include <vector>

namespace devices {

class EqCurveList {
 public:
  static constexpr int kMaxCurves = 20;
  static constexpr int kBands = 10;
  using Bands = std::array<int, kBands>;

  struct Curve {
    std::string name;
    Bands bands{};
  };

  // Pairs up to the shorter list; rows shorter than ten bands are filled with 0.
  // Curves past the twentieth and repeated names are left out.
  void Load(const std::vector<std::string>& names, const std::vector<std::vector<int>>& values);

  int Count() const { return static_cast<int>(m_curves.size()); }
  const std::vector<Curve>& Curves() const { return m_curves; }
  std::vector<std::string> Names() const;
  std::vector<Bands> Values() const;
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  // An index that names no curve becomes -1.
  int Checked(int index) const { return IsValid(index) ? index : -1; }

  // False when the name is empty, already used, or twenty curves exist.
  bool Add(const std::string& name, const Bands& bands);
  bool Overwrite(int index, const Bands& bands);
  bool Remove(int index);

 private:
  int Find(const std::string& name) const;
  std::vector<Curve> m_curves;
};

}  // namespace devices
