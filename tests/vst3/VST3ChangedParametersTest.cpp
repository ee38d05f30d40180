// The processor's contract with engines that report parameters changing together with a value or
// during processing (the product engine reports none): the host hears about each such parameter
// once, in order, as far as its output queues allow, and the rest waits for the next block.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "vst3/CQVLAudioPlugInVST3.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

constexpr long kCapacity = 4;

// Setting parameter 2 also changes 3 (listed twice), 20 (no such parameter) and 5; every block
// changes 6, 6, 7 and 1 and claims more entries than the list holds.
class ListingEngine final : public CQVLPlugInDSP {
 public:
  ListingEngine() : CQVLPlugInDSP(false, false) { paramInfo = new CQVLFretForgeParamInfo(0); }
  ~ListingEngine() { delete static_cast<CQVLFretForgeParamInfo*>(paramInfo); }
  float GetPlugInParameter(long index) override { return values.count(index) ? values[index] : 0.0f; }
  void SetPlugInParameter(long index, float value, long* list, long& count) override {
    values[index] = value;
    if (!list) return;
    count = 0;
    if (index != 2) return;
    for (long dependent : {3L, 3L, 20L, 5L}) {
      values[dependent] = value / 2.0f;
      list[count++] = dependent;
    }
  }
  void ProcessReplacing(float**, float**, long, long* list, long& count) override {
    const long changed[kCapacity] = {6, 6, 7, 1};
    for (long i = 0; i < kCapacity; ++i) list[i] = changed[i];
    count = kCapacity + 5;  // more than the list holds: only the list is read
    ++blocks;
  }
  long GetMaxNumSetParameterChangedParams() override { return kCapacity; }
  long GetMaxNumProcessingChangedParams() override { return kCapacity; }
  std::map<long, float> values;
  int blocks = 0;
};

class ListingProcessor : public CQVLAudioPlugInVST3 {
 public:
  ListingProcessor() {
    engine = listing = new ListingEngine;
    AllocateLists();
  }
  ~ListingProcessor() override {
    delete listing;
    engine = nullptr;
  }
  ListingEngine* listing;
};

std::vector<ParamID> QueueIds(ParameterChanges& changes) {
  std::vector<ParamID> ids;
  for (auto& q : changes.queues) ids.push_back(q.id);
  return ids;
}

}  // namespace

TEST(VST3ChangedParameters, PendingIndicesReachTheOutputQueuesOnceAndInOrder) {
  ListingProcessor* proc = new ListingProcessor;
  ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
  ASSERT_EQ(proc->setupProcessing(setup), kResultOk);

  ProcessBlock first(2, 2, 64);
  first.inChanges.Add(2, {{0, 0.5}});
  first.outChanges.capacity = 2;  // room for two queues only
  ASSERT_EQ(proc->process(first.data), kResultOk);
  EXPECT_EQ(proc->listing->blocks, 1);
  EXPECT_EQ(QueueIds(first.outChanges), (std::vector<ParamID>{3, 5}));
  ASSERT_EQ(first.outChanges.queues[0].points.size(), 1u);
  EXPECT_EQ(first.outChanges.queues[0].points[0], std::make_pair(0, 0.25));
  EXPECT_EQ(proc->GetPendingCount(), 3);  // 6, 7, 1 wait

  ProcessBlock noQueues(2, 2, 64);
  noQueues.data.outputParameterChanges = nullptr;
  ASSERT_EQ(proc->process(noQueues.data), kResultOk);
  EXPECT_EQ(proc->GetPendingCount(), 3);  // nothing added twice

  ProcessBlock second(2, 2, 64);
  ASSERT_EQ(proc->process(second.data), kResultOk);
  EXPECT_EQ(QueueIds(second.outChanges), (std::vector<ParamID>{6, 7, 1}));
  EXPECT_EQ(proc->GetPendingCount(), 0);
  proc->release();
}

TEST(VST3ChangedParameters, DependentValuesGoBackToTheControllerOnePerListedIndex) {
  ListingProcessor* proc = new ListingProcessor;
  HostApplication* host = new HostApplication;
  ASSERT_EQ(proc->initialize(host), kResultOk);
  ConnectionProxy* peer = new ConnectionProxy;
  DeliveryMode mode = DeliveryMode::kScripted;
  peer->mode = &mode;
  ASSERT_EQ(proc->connect(peer), kResultOk);
  HostMessage* m = MakeMessage("WA_SP");
  m->attributes->setInt("WA_PI", 2);
  m->attributes->setFloat("WA_PV", 0.5);
  EXPECT_EQ(proc->notify(m), kResultOk);
  m->release();
  ASSERT_EQ(peer->log.size(), 4u);
  const long expected[4] = {3, 3, 20, 5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(peer->log[i].id, "WA_SP");
    EXPECT_EQ(peer->log[i].attributes.at("WA_PI").i, expected[i]);
    EXPECT_EQ(peer->log[i].attributes.at("WA_PV").f, 0.25);  // read back from the engine
  }
  proc->terminate();
  proc->release();
  peer->release();
  host->release();
}
