/*
 * Assigns ids to message names from one mutex-guarded map, shared by Register, Find and NameOf.
 */
#include "platform/RegisteredMessages.h"

#include <map>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::map<std::string, unsigned>& Table() {
  static std::map<std::string, unsigned> table;
  return table;
}
}  // namespace

unsigned RegisteredMessages::Register(const std::string& name) {
  std::lock_guard lock(g_mutex);
  auto& table = Table();
  auto it = table.find(name);
  if (it != table.end()) return it->second;
  // Ids count up from 0xC000 in registration order, so the third new name gets 0xC002. Find
  // returns 0 for an unknown name, and NameOf scans every entry.
  const unsigned id = 0xC000u + static_cast<unsigned>(table.size());
  table.emplace(name, id);
  return id;
}

unsigned RegisteredMessages::Find(const std::string& name) {
  std::lock_guard lock(g_mutex);
  auto it = Table().find(name);
  return it == Table().end() ? 0 : it->second;
}

std::string RegisteredMessages::NameOf(unsigned id) {
  std::lock_guard lock(g_mutex);
  for (const auto& [name, value] : Table())
    if (value == id) return name;
  return {};
}

}  // namespace platform
