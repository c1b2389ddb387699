/*
 * Maps each Fault to and from its command-line name through one table, so both directions stay in
 * step. A value missing from the table gives an empty string, and an unknown name gives no fault.
 */
#include "emu/Fault.h"

#include <array>
#include <utility>

namespace emu {

namespace {
constexpr std::array<std::pair<Fault, const char*>, 7> kNames = {{
    {Fault::NoAnswer, "no-answer"},
    {Fault::StaleReport, "stale"},
    {Fault::UnsolicitedReport, "unsolicited"},
    {Fault::Status0xFF, "status-ff"},
    {Fault::Status0xFE, "status-fe"},
    {Fault::Unreachable, "unreachable"},
    {Fault::FailedWrite, "failed-write"},
}};
}  // namespace

const char* FaultName(Fault fault) {
  for (const auto& [f, name] : kNames) {
    if (f == fault) return name;
  }
  return "";
}

std::optional<Fault> FaultFromName(const std::string& name) {
  for (const auto& [f, n] : kNames) {
    if (name == n) return f;
  }
  return std::nullopt;
}

}  // namespace emu
