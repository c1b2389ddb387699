/*
 * Hands out numeric handles for windows and maps them back under one mutex, so lookups from any
 * thread see only registered windows.
 */
#include "ui/WindowHandle.h"

#include <map>
#include <mutex>

namespace ui {

namespace {
std::mutex g_mutex;
std::map<HWND, WindowImplBase*> g_windows;
HWND g_next = 0x10000;
}  // namespace

HWND WindowHandle::Register(WindowImplBase* window) {
  std::lock_guard lock(g_mutex);
  const HWND h = g_next;
  // The counter only grows, so a handle freed by Unregister is not issued again.
  g_next += 4;
  g_windows[h] = window;
  return h;
}

void WindowHandle::Unregister(HWND handle) {
  std::lock_guard lock(g_mutex);
  g_windows.erase(handle);
}

WindowImplBase* WindowHandle::Lookup(HWND handle) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(handle);
  return it == g_windows.end() ? nullptr : it->second;
}

bool WindowHandle::IsWindow(HWND handle) {
  std::lock_guard lock(g_mutex);
  return g_windows.count(handle) > 0;
}

}  // namespace ui
