#pragma once
// The synchronised-lighting thread: one common effect computed once per step
// and written into every LED of every device that takes part.
#include <cstdint>
#include <functional>
#include <mutex>

#include "device/EffectSteps.h"
#include "device/LedColor.h"
#include "device/TickCounter.h"
#include "platform/WorkerThread.h"

namespace device {

struct CommonEffect {
  int type = 1;  // 0 breathing, 1 static, 2 flash, 3 spectrum, 4 off
  EffectParams params;
};

class SyncLighting {
 public:
  // Tick counts per step for speeds 0..4, whatever the type.
  static int Threshold(int speed);

  void SetEffect(const CommonEffect& effect);
  CommonEffect GetEffect() const;
  // The common effect's own steps: breathing moves the wheel by 16 whenever
  // the phase is below 2, flash by 14 at every flip (both over 192).
  static constexpr int kBreathingWheelStep = 16;
  static constexpr int kFlashWheelStep = 14;

  // One step of the common effect: the entry every LED gets. `realMs` times the flash.
  LedColor Step(uint32_t realMs);
  // Counts the tick-clock reading; true when a step is due.
  bool Tick(uint32_t tickMs);

  struct Hooks {
    std::function<bool()> anySynchronised;
    std::function<void(const LedColor&)> apply;  // write the entry into every synchronised device
    std::function<uint32_t()> tickMs = SystemTickMs;
    std::function<uint32_t()> realMs = RealMs;
  };
  void Run(const platform::ThreadParam& param, const Hooks& hooks);

 private:
  mutable std::mutex m_mutex;
  CommonEffect m_effect;
  EffectState m_state;
  TickCounter m_ticks;
};

}  // namespace device
