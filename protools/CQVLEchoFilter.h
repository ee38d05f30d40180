// The Pro Tools host-echo rule: a value the plug-in writes to a host control comes back from the
// host as a control update, and that echo must not reach the engine a second time. The filter
// lists the indices whose next host update may be such an echo (each index once, in the order
// listed) and decides, when the update arrives, whether it is one.
// Threads: as the process that holds it (the library's serialised entry points and the
// user-interface thread, never the audio thread).
#pragma once

#include <cstddef>
#include <vector>

// One index whose next host update may be the echo of a plug-in write.
struct SQVLEchoEntry {
  long index;
  long value;    // the value written to the host
  bool blocked;  // from addBlockedParameter: matches any value
};

class CQVLEchoFilter {
 public:
  // Remembers the value written to the host for index (one entry per index; a later write
  // replaces the remembered value and makes a blocked entry value-specific).
  void EchoAdd(long index, long value);
  // Lists an index whose next host update is an echo whatever its value (nothing when listed).
  void addBlockedParameter(long index);
  // Index of an echo entry, or echoList.size().
  size_t FindEcho(long index);
  // The host's update of index to value: consumes index's entry, if any, and answers whether the
  // update is the echo of the plug-in's own write (not to be applied). A different value is a
  // genuine host change, which would otherwise be lost when the host never echoes an unchanged
  // value.
  bool TakeEcho(long index, long value);

  std::vector<SQVLEchoEntry> echoList;
  size_t echoCursor = 0;
};
