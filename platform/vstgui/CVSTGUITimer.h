// A periodic timer on the current thread's run loop (common modes): each firing calls
// target->notify(timer, CVSTGUITimer::kMsgTimer). Start it on the thread whose run loop runs.
#pragma once

#include "platform/vstgui/VSTGUIBase.h"

struct QVLCFRunLoopTimer;

namespace VSTGUI {

class CVSTGUITimer : public CBaseObject {
 public:
  // The message every firing carries; compare by pointer or by text.
  static const char* kMsgTimer;

  // target is not remembered; stop (or destroy) the timer before the target goes.
  CVSTGUITimer(CBaseObject* target, int32 fireTime = 100);
  CVSTGUITimer(const CVSTGUITimer&) = delete;
  CVSTGUITimer& operator=(const CVSTGUITimer&) = delete;
  ~CVSTGUITimer() override;

  // Starts firing every fireTime ms, the first one period from now. A period of 0 or less
  // fires once. True when running afterwards.
  bool start();
  // True when it was running.
  bool stop();
  bool setFireTime(int32 ms);
  int32 getFireTime() const { return fireTime; }
  bool isRunning() const { return timer != nullptr; }

 private:
  static void fire(QVLCFRunLoopTimer* timer, void* info);

  CBaseObject* target;
  int32 fireTime;
  QVLCFRunLoopTimer* timer = nullptr;
};

}  // namespace VSTGUI
