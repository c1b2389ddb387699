#pragma once
// One screen upload as the UI thread and the keyboard's worker share it: the
// worker reads only the cancel flag; the completion (on the UI thread) sets
// the result and calls onFinished.
#include <atomic>
#include <functional>

namespace keyboard {

struct ScreenUpload {
  std::atomic<bool> cancel{false};
  bool finished = false;
  int result = 0;
  std::function<void()> onFinished;
};

}  // namespace keyboard
