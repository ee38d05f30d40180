/*
 * Works on one short list, searched from the front by FindEcho, whose answer equal to the list
 * size means no entry; adding reuses an entry in place, and taking removes it.
 */
#include "protools/CQVLEchoFilter.h"

size_t CQVLEchoFilter::FindEcho(long index) {
  for (echoCursor = 0; echoCursor < echoList.size(); ++echoCursor)
    if (echoList[echoCursor].index == index) return echoCursor;
  return echoList.size();
}

void CQVLEchoFilter::EchoAdd(long index, long value) {
  const size_t at = FindEcho(index);
  // The remembered value tells the echo apart from a genuine host change that follows it.
  if (at < echoList.size()) {
    echoList[at].value = value;
    echoList[at].blocked = false;
  } else {
    echoList.push_back(SQVLEchoEntry{index, value, false});
  }
}

void CQVLEchoFilter::addBlockedParameter(long index) {
  if (FindEcho(index) < echoList.size()) return;
  echoList.push_back(SQVLEchoEntry{index, 0, true});
}

bool CQVLEchoFilter::TakeEcho(long index, long value) {
  const size_t at = FindEcho(index);
  if (at >= echoList.size()) return false;
  const SQVLEchoEntry entry = echoList[at];
  echoList.erase(echoList.begin() + static_cast<std::ptrdiff_t>(at));
  // With 64 remembered, an update to 64 answers true and one to 70 false; the entry is gone either
  // way.
  return entry.blocked || entry.value == value;
}
