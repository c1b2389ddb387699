#pragma once
// Writes a stack trace into the data folder when the process crashes.
// Same calls as the crash-dump library it replaces: create, arm/disarm with
// the first operation, set the build tag with the third, free.
#include <string>

namespace platform {

class CrashHandler {
 public:
  // First operation: 1 installs the signal handlers, 0 removes them.
  virtual void Arm(int enable) = 0;
  // Second operation, unused by the program: the file of the last trace.
  virtual std::string LastDumpPath() const = 0;
  // Third operation: a tag written at the top of every trace.
  virtual void SetTag(const std::string& tag) = 0;

 protected:
  virtual ~CrashHandler() = default;
  friend void FreeCrashHandler(CrashHandler*);
};

// Null only when the handler cannot be set up at all.
CrashHandler* CreateCrashHandler();
void FreeCrashHandler(CrashHandler* handler);

}  // namespace platform
