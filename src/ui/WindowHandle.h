#pragma once
// Handles of live windows, safe to pass to and use from any thread: a handle
// of a destroyed window simply finds nothing.
#include <cstdint>

namespace ui {

class WindowImplBase;
using HWND = std::uintptr_t;

class WindowHandle {
 public:
  static HWND Register(WindowImplBase* window);
  static void Unregister(HWND handle);
  // UI thread only: the window of a handle, or null.
  static WindowImplBase* Lookup(HWND handle);
  static bool IsWindow(HWND handle);
};

}  // namespace ui
