#include "platform/hid/HidBackend.h"

#include <mutex>

#include "platform/hid/HidapiBackend.h"

namespace platform::hid {

namespace {
std::mutex g_mutex;
std::shared_ptr<Backend> g_backend;
// CurrentBackend() hands out plain references, so a replaced backend is kept
// until exit rather than destroyed under a caller.
std::vector<std::shared_ptr<Backend>> g_retired;
}  // namespace

std::shared_ptr<Backend> CurrentBackendShared() {
  std::lock_guard lock(g_mutex);
  if (!g_backend) g_backend = std::make_shared<HidapiBackend>();
  return g_backend;
}

Backend& CurrentBackend() { return *CurrentBackendShared(); }

void SetBackend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_mutex);
  if (g_backend) g_retired.push_back(std::move(g_backend));
  g_backend = std::move(backend);
}

}  // namespace platform::hid
