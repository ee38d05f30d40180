// MIDI node identifiers handed out by the effect group, and the processes' MIDI log-in and
// log-out around them.
#include <gtest/gtest.h>

#include <set>

#include "protools/CQVLEffectGroupSpecific.h"
#include "tests/protools/PTTestSupport.h"

namespace {

using namespace pttest;

// The identifiers reserved beforehand, the candidate passed in, and the identifier that must come
// out.
struct NodeRow {
  std::set<int32_t> taken;
  long asked;
  long expected;
};

TEST(NodeIdentifierTest, SmallestFreeAtOrAboveTheCandidate) {
  // With 1 and 3 taken the gap at 2 is used. Candidate 0 is never handed out and starts the search
  // at 1, while -4 is accepted as it stands. After 2147483647 the search goes on from 1, so with
  // 2147483646, 2147483647 and 1 taken the result is 2.
  const NodeRow rows[] = {
      {{}, 0, 1},          {{1, 2, 3}, 0, 4},       {{1, 3}, 0, 2},
      {{5, 6}, 5, 7},      {{}, -4, -4},            {{2147483647}, 2147483647, 1},
      {{2147483646, 2147483647, 1}, 2147483646, 2},
  };
  for (const NodeRow& r : rows) {
    CQVLEffectGroupSpecific group;
    group.uniqueNodeIds = r.taken;
    long id = r.asked;
    // The result comes back twice, as the return value and through the pointer, and both must
    // agree.
    EXPECT_EQ(group.GetUniqueNodeInfo(&id), r.expected) << r.asked;
    EXPECT_EQ(id, r.expected);
    EXPECT_EQ(group.uniqueNodeIds.count(static_cast<int32_t>(r.expected)), 1u);
    // The call also reserves what it returns, so the set grows by exactly one.
    EXPECT_EQ(group.uniqueNodeIds.size(), r.taken.size() + 1);
  }
  CQVLEffectGroupSpecific group;
  group.uniqueNodeIds = {1, 2, 3};
  group.DeleteUniqueNodeInfo(2);
  long id = 0;
  EXPECT_EQ(group.GetUniqueNodeInfo(&id), 2);
  // Deleting an identifier that was never reserved leaves the set as it was.
  group.DeleteUniqueNodeInfo(99);
  EXPECT_EQ(group.uniqueNodeIds, (std::set<int32_t>{1, 2, 3}));
}

// Each test gets its own host and with it a new group, so identifiers count from 1 again. A fatal
// failure in SetUp keeps the test body from running without a host.
class MIDITest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = LoadInProcess();
    ASSERT_TRUE(host);
  }
  CQVLEffectGroup* Group() { return dynamic_cast<CQVLEffectGroup*>(gProcessGroup); }
  std::unique_ptr<CQVLPTSimHost> host;
};

TEST_F(MIDITest, IdentifiersAreReusedAfterLogOut) {
  CQVLPTSimInstance* a = host->CreateInstance(kStereo, 48000);
  CQVLPTSimInstance* b = host->CreateInstance(kMono, 48000);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Process(a)->midiNodeId, 1);
  EXPECT_EQ(Process(b)->midiNodeId, 2);
  EXPECT_TRUE(Process(a)->midiLoggedIn);
  EXPECT_EQ(a->ReleaseMIDI(), 0);
  EXPECT_FALSE(Process(a)->midiLoggedIn);
  EXPECT_EQ(Process(a)->midiNodeId, 1);  // kept, asked for first at the next log-in
  CQVLPTSimInstance* c = host->CreateInstance(kAudioSuite, 48000);
  ASSERT_TRUE(c);
  // The log-out freed 1, so c gets it although a still remembers the same number.
  EXPECT_EQ(Process(c)->midiNodeId, 1);
  // Not logged in: nothing to release, the set is left alone.
  EXPECT_EQ(a->ReleaseMIDI(), 0);
  EXPECT_EQ(Group()->uniqueNodeIds, (std::set<int32_t>{1, 2}));
  // Destroying b logs it out and gives back 2; the 1 now held by c must stay.
  host->DestroyInstance(b);
  EXPECT_EQ(Group()->uniqueNodeIds, (std::set<int32_t>{1}));
}

TEST_F(MIDITest, FailedLogOutReleasesTheIdentifierOnce) {
  CQVLPTSimInstance* a = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(a);
  host->SetMIDIFreeClientFails(true);
  EXPECT_NE(a->ReleaseMIDI(), 0);
  // The log-in state and the reservation are tracked apart: after a failed log-out the process
  // still counts as logged in but no longer owns its identifier.
  EXPECT_TRUE(Process(a)->midiLoggedIn);
  EXPECT_FALSE(Process(a)->midiNodeIdReserved);
  EXPECT_TRUE(Group()->uniqueNodeIds.empty());
  // Another process is given the identifier meanwhile; the first one's destructor tries the
  // log-out again but leaves the other's reservation alone.
  host->SetMIDIFreeClientFails(false);
  CQVLPTSimInstance* b = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(b);
  EXPECT_EQ(Process(b)->midiNodeId, 1);
  // Makes the log-out fail again inside a's destructor. Releasing by number alone would remove 1
  // here, which now belongs to b.
  host->SetMIDIFreeClientFails(true);
  host->DestroyInstance(a);
  EXPECT_EQ(Group()->uniqueNodeIds, (std::set<int32_t>{1}));
  // Lets b log out normally when the host is torn down.
  host->SetMIDIFreeClientFails(false);
}

TEST_F(MIDITest, FailedRegistrationKeepsNoIdentifier) {
  // Level 0 makes the simulator refuse the registration.
  host->SetMIDIAcceptedLevel(0);
  CQVLPTSimInstance* a = host->CreateInstance(kStereo, 48000);
  ASSERT_TRUE(a);
  EXPECT_FALSE(Process(a)->midiLoggedIn);
  EXPECT_FALSE(Process(a)->midiNodeIdReserved);
  EXPECT_TRUE(Group()->uniqueNodeIds.empty());
  EXPECT_TRUE(Process(a)->transport);  // created whether or not the log-in succeeded
  // Two further attempts must fail with the same result, and the check below shows that neither
  // leaves an identifier behind.
  EXPECT_EQ(Process(a)->MIDILogIn(), Process(a)->MIDILogIn());
  EXPECT_TRUE(Group()->uniqueNodeIds.empty());
}

}  // namespace
