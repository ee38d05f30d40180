// The messages between processor and controller, each side driven by a scripted peer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vst3/ScratchPresetFolder.h"
#include "tests/vst3/VST3TestInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

// Feeds hand-built messages into the processor's or the controller's connection point, then checks
// the result code, the values held on either side and the messages logged on the link. Payloads
// are raw memory images made by Bytes, so lengths that do not fit a whole number of values are
// easy to produce. The link's delivery mode decides whether the other side gets a message at once,
// after DeliverQueued, or not at all. Logs accumulate, so a test clears them before a step whose
// messages it counts.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
// Gives the four bytes in the machine's own byte order, as the value lies in memory.
std::string U32(uint32 v) { return Bytes(&v, 4); }

// Builds the expected reply: the key, then for each preset an info element followed directly by
// the name. Nothing separates or ends the entries, so the comparison is byte for byte.
std::string FactoryList() {
  const char* names[] = {"Kestel's Booster", "Vorrin's Riff", "Rock Distorion", "Crunch",
                         "Rock Drive", "Full Drive", "Kick the Amp", "Metal"};
  std::string text = "CQVLSetFactoryPresetsMessage";
  for (const char* n : names)
    text += std::string("<CQVLPRESET><CQVLPRESETINFO>Velvet Grind</CQVLPRESETINFO>") + n;
  return text;
}

// Fixture for the processor side. QVLFreshPresets is a base class and not a member, so it is
// constructed before the instance t and destroyed after it. The tests depend on starting without
// user presets, because the first one saved is expected at program 8.
class VST3ProcessorMessages : public ::testing::Test, QVLFreshPresets {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.inst.ok);
    // In this mode replies are logged but do not reach the real controller, so it cannot react and
    // add messages of its own.
    t.link().mode = DeliveryMode::kScripted;
  }
  // Sends a "PrsHnd" request with the whole text under the key and answers the replies.
  std::vector<LoggedMessage> Preset(const char* key, const std::string& text) {
    // Clearing first means that the returned log holds only what this one request caused.
    t.link().ClearLogs();
    EXPECT_EQ(QVLSend(t.inst.componentPoint, QVLBinaryMessage("PrsHnd", key, text)), kResultOk);
    return t.link().FromComponent();
  }
  // Expects exactly one reply and returns the data stored under replyKey. EXPECT does not leave
  // the function, so the empty case is handled separately to avoid indexing an empty vector.
  std::string PresetReply(const char* key, const std::string& text, const char* replyKey) {
    std::vector<LoggedMessage> replies = Preset(key, text);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? std::string() : replies[0].Binary(replyKey);
  }
  std::string UserList() {
    return PresetReply("CQVLGetUserPresetsMessage", "\x01", "CQVLSetUserPresetsMessage");
  }
  long Program() { return t.engine().GetPlugInProgram(); }
  // The argument follows the key directly, with no separator, so an empty argument sends the bare
  // key.
  void Select(const std::string& argument) {
    Preset("CQVLSetSelectedPresetNumber", "CQVLSetSelectedPresetNumber" + argument);
  }
  QVLTestInstance t;
};

}  // namespace

TEST_F(VST3ProcessorMessages, ValueQueries) {
  long unused = 0;
  t.engine().SetVSTParameter(3, 0.375f, nullptr, unused);
  struct Row {
    std::string payload;
    bool reply;
    float value;
  };
  // A request is exactly one four-byte index. Index 8 lies just past the eight parameters and is
  // still answered, with 0. Payloads of three or eight bytes get no answer, yet notify returns
  // kResultOk for them as well.
  const Row rows[] = {{U32(3), true, 0.375f}, {U32(8), true, 0.0f}, {U32(3).substr(0, 3), false, 0},
                      {U32(3) + U32(0), false, 0}};
  for (const Row& row : rows) {
    t.link().ClearLogs();
    EXPECT_EQ(QVLSend(t.inst.componentPoint, QVLBinaryMessage("Binary", "GePaVa", row.payload)),
              kResultOk);
    const auto& log = t.link().FromComponent();
    ASSERT_EQ(log.size(), row.reply ? 1u : 0u) << row.payload.size();
    if (row.reply) {
      EXPECT_EQ(log[0].id, "Binary");
      EXPECT_EQ(log[0].Floats("SePaVa"), std::vector<float>{row.value});
    }
  }
  // A value from the controller: applied, no reply from this engine.
  HostMessage* m = MakeMessage("WA_SP");
  m->attributes->setInt("WA_PI", 2);
  m->attributes->setFloat("WA_PV", 0.33);
  t.link().ClearLogs();
  EXPECT_EQ(QVLSend(t.inst.componentPoint, m), kResultOk);
  // The message carries a double and the engine returns a float, so 0.33 can only match to float
  // precision.
  EXPECT_FLOAT_EQ(t.engine().GetVSTParameter(2), 0.33f);
  EXPECT_TRUE(t.link().FromComponent().empty());
}

TEST_F(VST3ProcessorMessages, PresetListsAndCommands) {
  EXPECT_EQ(PresetReply("CQVLGetFactoryPresetsMessage", "\x01", "CQVLSetFactoryPresetsMessage"),
            FactoryList());
  // With no user presets the reply is the key alone.
  EXPECT_EQ(UserList(), "CQVLSetUserPresetsMessage");

  // Save-as: a user preset at program 8, current.
  Preset("CQVLSetPresetAsSaveAs", "CQVLSetPresetAsSaveAsX");
  EXPECT_EQ(UserList(),
            "CQVLSetUserPresetsMessage<CQVLPRESET><CQVLPRESETINFO>Velvet Grind</CQVLPRESETINFO>X");
  // The factory presets take programs 0 to 7, so the first user preset becomes 8.
  EXPECT_EQ(Program(), 8);
  EXPECT_EQ(PresetReply("CQVLGetSelectedPresetNumber", "CQVLGetSelectedPresetNumber",
                        "CQVLSetSelectedPresetNumber"),
            "CQVLSetSelectedPresetNumber8");

  // Save over it with other values, then load it back from elsewhere.
  long unused = 0;
  t.engine().SetVSTParameter(2, 0.9f, nullptr, unused);
  Preset("CQVLSetPresetSave", "CQVLSetPresetSaveX");
  Select("0");
  // Reading 0.425 here proves that the edited sound was really left. Otherwise the 0.9 below could
  // be a leftover and not the saved value.
  EXPECT_FLOAT_EQ(t.engine().GetVSTParameter(2), 0.425f);
  Select("8");
  EXPECT_FLOAT_EQ(t.engine().GetVSTParameter(2), 0.9f);

  // Delete: the list follows.
  Preset("CQVLSetPresetDelete", "CQVLSetPresetDeleteX");
  EXPECT_EQ(UserList(), "CQVLSetUserPresetsMessage");

  // A payload shorter than its key names the preset "".
  Preset("CQVLSetPresetAsSaveAs", "CQVL");
  EXPECT_EQ(UserList(),
            "CQVLSetUserPresetsMessage<CQVLPRESET><CQVLPRESETINFO>Velvet Grind</CQVLPRESETINFO>");
}

TEST_F(VST3ProcessorMessages, SaveAsUnderAnExistingNameMakesTheNewPresetCurrent) {
  Preset("CQVLSetPresetAsSaveAs", "CQVLSetPresetAsSaveAsTwin");
  long unused = 0;
  t.engine().SetVSTParameter(3, 0.2f, nullptr, unused);
  Preset("CQVLSetPresetAsSaveAs", "CQVLSetPresetAsSaveAsTwin");
  // Saving under a used name adds an entry instead of replacing one, so Twin now exists at 8 and
  // 9. A search by name would stop at 8 and load its older value of parameter 3 over the 0.2 just
  // set.
  EXPECT_EQ(Program(), 9);
  EXPECT_FLOAT_EQ(t.engine().GetVSTParameter(3), 0.2f);  // the user's sound stays
}

TEST_F(VST3ProcessorMessages, SelectionNumbersAndTheSyncMessage) {
  for (const char* name : {"U1", "U2", "U3", "U4", "U5"})
    Preset("CQVLSetPresetAsSaveAs", std::string("CQVLSetPresetAsSaveAs") + name);
  // Eight factory and five user presets make 0 to 12 the valid numbers, so 12 in the rows below is
  // the last one.
  ASSERT_EQ(t.engine().presetCount, 13);
  struct Row {
    const char* argument;
    long program;
  };
  // Starting from 7 makes the first row's move to program 0 visible.
  Select("7");
  ASSERT_EQ(Program(), 7);
  // The rows build on each other. An empty argument selects 0, and the leading blank before 12 is
  // skipped. The next three are out of range, two of them too large for a 64-bit integer, and
  // leave 12 in place. In 3x the number ends at the x.
  const Row rows[] = {{"", 0}, {" 12", 12}, {"-1", 12}, {"99999999999999999999", 12},
                      {"-99999999999999999999", 12}, {"3x", 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    std::vector<LoggedMessage> replies =
        Preset("CQVLSetSelectedPresetNumber", std::string("CQVLSetSelectedPresetNumber") + row.argument);
    EXPECT_EQ(Program(), row.program);
    ASSERT_EQ(replies.size(), 1u);  // "WA_SY" even when nothing was loaded
    EXPECT_EQ(replies[0].id, "WA_SY");
    EXPECT_EQ(replies[0].attributes.at("WA_SF").i, 0);
    std::vector<float> values;
    // The sync message must carry the engine's values as they stand after the selection, for all
    // eight parameters starting at index 0.
    for (long i = 0; i < 8; ++i) values.push_back(t.engine().GetVSTParameter(i));
    EXPECT_EQ(replies[0].Floats("WA_SV"), values);
  }
}

TEST_F(VST3ProcessorMessages, FloatDataUnknownAndMalformedMessages) {
  struct Row {
    const char* what;
    HostMessage* message;
    tresult result;
  };
  HostMessage* setData = QVLBinaryMessage("SeCuFD", "SeCuFD", std::string(8, '\0'));
  HostMessage* nullId = MakeMessage(nullptr);
  HostMessage* text = MakeMessage("TextMessage");
  const char16_t hello[] = u"hello";
  text->attributes->setString("Text", hello);
  // None of these may cause a reply. The result separates the IDs the processor handles, even with
  // an odd-sized payload such as 15 bytes, from those it turns down.
  const Row rows[] = {
      {"float data, 16 bytes", QVLBinaryMessage("GeCuFD", "GeCuFD", std::string(16, '\0')), kResultOk},
      {"float data, 15 bytes", QVLBinaryMessage("GeCuFD", "GeCuFD", std::string(15, '\0')), kResultOk},
      {"set float data without IDtag", setData, kResultFalse},
      {"SDK text message", text, kResultOk},
      {"unknown ID", MakeMessage("Nonsense"), kResultFalse},
      {"null ID", nullId, kResultFalse},
      {"preset message without a key", QVLBinaryMessage("PrsHnd", "Other", "x"), kResultFalse},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    t.link().ClearLogs();
    EXPECT_EQ(QVLSend(t.inst.componentPoint, row.message), row.result);
    EXPECT_TRUE(t.link().FromComponent().empty());
  }
  // A null message is reported as kInvalidArgument, whereas a message with a null ID merely gives
  // kResultFalse.
  EXPECT_EQ(t.inst.componentPoint->notify(nullptr), kInvalidArgument);
}

// ---- Controller side --------------------------------------------------------------------------

namespace {

// Fixture for the controller side. It leaves the link's delivery mode alone, so the real processor
// answers while a controller call is still running, unless a test changes the mode. The base class
// again comes first so that it is set up before t.
class VST3ControllerMessages : public ::testing::Test, QVLFreshPresets {
 protected:
  void SetUp() override { ASSERT_TRUE(t.inst.ok); }
  size_t Count(const std::vector<LoggedMessage>& log, const char* id) {
    size_t n = 0;
    for (const auto& m : log) n += m.id == id;
    return n;
  }
  // Packs a run of floats under WA_SV and the index of the first one under WA_SF. That index stays
  // 64 bits wide so that tests can send values beyond 32 bits.
  HostMessage* Sync(int64 first, const std::string& payload) {
    HostMessage* m = QVLBinaryMessage("WA_SY", "WA_SV", payload);
    m->attributes->setInt("WA_SF", first);
    return m;
  }
  std::u16string Title(int32 index) {
    ParameterInfo info{};
    EXPECT_EQ(t.inst.controller->getParameterInfo(index, info), kResultOk);
    return info.title;
  }
  QVLTestInstance t;
};

}  // namespace

// The table ends at index 7, so a query for 8 costs one message in each direction. If the message
// cannot be created or the link is cut, the answer falls back to 0.0 and nothing is logged.
TEST_F(VST3ControllerMessages, ValueQueryOutsideTheTableAsksTheProcessor) {
  EXPECT_EQ(t.inst.controller->getParamNormalized(8), 0.0);
  EXPECT_EQ(Count(t.link().FromController(), "Binary"), 1u);
  EXPECT_EQ(Count(t.link().FromComponent(), "Binary"), 1u);

  t.link().ClearLogs();
  t.inst.host->refuseCreation = true;
  EXPECT_EQ(t.inst.controller->getParamNormalized(8), 0.0);
  EXPECT_TRUE(t.link().FromController().empty());
  // Creation must work again here, or the empty log after Disconnect could be put down to the
  // refusal instead.
  t.inst.host->refuseCreation = false;

  t.link().Disconnect();
  EXPECT_EQ(t.inst.controller->getParamNormalized(9), 0.0);
  EXPECT_TRUE(t.link().FromController().empty());
}

TEST_F(VST3ControllerMessages, ALateValueReplyAnswersNoLaterQuery) {
  t.link().mode = DeliveryMode::kQueued;
  EXPECT_EQ(t.inst.controller->getParamNormalized(8), 0.0);
  t.link().DeliverQueued();  // the request reaches the processor; its reply waits in turn
  const float late = 0.77f;
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, QVLBinaryMessage("Binary", "SePaVa", Bytes(&late, 4))),
            kResultOk);
  t.link().DeliverQueued();
  t.link().mode = DeliveryMode::kScripted;  // nobody answers the next query
  // Had the controller kept the 0.77 that arrived after its query was over, it would return it
  // here for an unrelated index.
  EXPECT_EQ(t.inst.controller->getParamNormalized(9), 0.0);
}

TEST_F(VST3ControllerMessages, SyncSetsEveryValueInIndexOrderAndTellsTheHost) {
  // Entry 1 switches the model to 7 before entries 2 to 7 arrive, so the knob values checked below
  // are the ones that were sent and not any left by the switch.
  const std::vector<float> values = {1.0f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, Sync(0, Bytes(values.data(), 32))), kResultOk);
  for (ParamID id = 0; id < 8; ++id)
    EXPECT_FLOAT_EQ(static_cast<float>(t.inst.controller->getParamNormalized(id)), values[id]) << id;
  EXPECT_EQ(t.inst.handler->Restarts(kParamTitlesChanged), 1);
  EXPECT_EQ(t.inst.handler->Restarts(kParamValuesChanged), 1);
  EXPECT_EQ(Title(4), u"Bass");
  EXPECT_EQ(Title(7), u"Mid Frequency");
  ParameterInfo info{};
  t.inst.controller->getParameterInfo(7, info);
  EXPECT_EQ(std::u16string(info.units), u"%");

  // The same values again change nothing: no further restart.
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, Sync(0, Bytes(values.data(), 32))), kResultOk);
  // The count runs over the whole test, so it stays at the 1 from the first sync.
  EXPECT_EQ(t.inst.handler->Restarts(kParamValuesChanged), 1);
}

TEST_F(VST3ControllerMessages, SyncRangesAreBounded) {
  const std::vector<float> values(9, 0.5f);
  struct Row {
    int64 first;
    size_t bytes;
    int changed;  // knobs 2..7 set to 0.5
  };
  // Cut to 32 bits, 0x100000000 would become 0, and 0xFFFFFFFF plus one would wrap to 0, so either
  // could reach the knobs if the index were narrowed. 33 bytes hold eight whole floats and one
  // spare byte, which is ignored, so all six knobs change.
  const Row rows[] = {{0xFFFFFFFFLL, 32, 0}, {0x100000000LL, 32, 0}, {-1, 32, 0}, {0, 33, 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    // Each row needs its own instance, since knobs set to 0.5 by one row would be counted again in
    // the next.
    QVLTestInstance fresh;
    EXPECT_EQ(QVLSend(fresh.inst.controllerPoint, Sync(row.first, Bytes(values.data(), row.bytes))),
              kResultOk);
    int changed = 0;
    for (ParamID id = 2; id < 8; ++id) changed += fresh.inst.controller->getParamNormalized(id) == 0.5;
    EXPECT_EQ(changed, row.changed);
  }
  // A missing first index is rejected, while one that is out of range is accepted and has no
  // effect.
  HostMessage* noFirst = QVLBinaryMessage("WA_SY", "WA_SV", std::string(4, '\0'));
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, noFirst), kResultFalse);
}

TEST_F(VST3ControllerMessages, FloatDataExchangeWithAScriptedPeer) {
  auto& ctrl = t.ctrl();
  t.link().mode = DeliveryMode::kScripted;
  std::vector<float> reply(10);
  for (size_t i = 0; i < reply.size(); ++i) reply[i] = 0.5f + static_cast<float>(i);
  int requests = 0;
  // Plays the processor's part. The reply is sent from inside the request, so it arrives before
  // GetCustomFloatData returns. Both reply and requests are captured by reference, so the blocks
  // below can change the answer or reset the count.
  t.link().controllerScript = [&](IMessage* m) {
    if (std::strcmp(m->getMessageID(), "GeCuFD") != 0) return;
    ++requests;
    if (reply.empty()) return;
    QVLSend(t.inst.controllerPoint, QVLBinaryMessage("GeCuFD", "GeCuFD", Bytes(reply.data(), reply.size() * 4)));
  };
  {
    SCOPED_TRACE("capacity 4, reply of 10");
    float* buffer = new float[4]();
    float* old = buffer;
    long size = 4;
    // Ten values do not fit the four-element array, so the call swaps in a larger one and updates
    // both pointer and size. The array passed in must come from new[], and the caller has to
    // delete the one it gets back.
    EXPECT_EQ(ctrl.GetCustomFloatData(7, &buffer, size, 10), 10);
    EXPECT_NE(buffer, old);  // replaced (the old array went with delete[])
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 10), reply);
    delete[] buffer;
  }
  {
    SCOPED_TRACE("null array pointer");
    requests = 0;
    long size = 4;
    EXPECT_EQ(ctrl.GetCustomFloatData(7, nullptr, size, 10), 0);
    // Without an array pointer the call gives up before it sends a request.
    EXPECT_EQ(requests, 0);
  }
  {
    SCOPED_TRACE("no reply, then a late one");
    reply.clear();
    // An array on the stack is possible here because four values are asked for and four fit, so
    // nothing needs replacing.
    float buffer[4] = {1, 2, 3, 4};
    float* p = buffer;
    long size = 4;
    EXPECT_EQ(ctrl.GetCustomFloatData(7, &p, size, 4), 0);
    EXPECT_EQ(size, 4);
    const float late[4] = {9, 9, 9, 9};
    EXPECT_EQ(QVLSend(t.inst.controllerPoint, QVLBinaryMessage("GeCuFD", "GeCuFD", Bytes(late, 16))),
              kResultOk);
    // The late reply is accepted as a message but must not be written through the pointer given to
    // the finished call.
    EXPECT_EQ(std::vector<float>(buffer, buffer + 4), (std::vector<float>{1, 2, 3, 4}));
  }
  // Returns 1 on failure, here for null data and further down when the host refuses to create a
  // message, and 0 once the data has been sent.
  EXPECT_EQ(ctrl.SetCustomFloatData(1, nullptr, 3), 1);
  float data[3] = {1, 2, 3};
  EXPECT_EQ(ctrl.SetCustomFloatData(1, data, 3), 0);
  t.inst.host->refuseCreation = true;
  EXPECT_EQ(ctrl.SetCustomFloatData(1, data, 3), 1);
}

TEST_F(VST3ControllerMessages, MessagesItDoesNotHandle) {
  HostMessage* text = MakeMessage("TextMessage");
  text->attributes->setString("Text", u"hello");
  // The processor answers kResultOk to this same text message, but the controller does not take
  // it.
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, text), kResultFalse);
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, QVLBinaryMessage("PrsHnd", "Other", "x")), kResultFalse);
  // The bare key is a valid message: it is a user preset list with no entries.
  EXPECT_EQ(QVLSend(t.inst.controllerPoint,
                    QVLBinaryMessage("PrsHnd", "CQVLSetUserPresetsMessage", "CQVLSetUserPresetsMessage")),
            kResultOk);
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, MakeMessage("Nonsense")), kResultFalse);
  EXPECT_EQ(QVLSend(t.inst.controllerPoint, MakeMessage(nullptr)), kResultFalse);
  EXPECT_EQ(t.inst.controllerPoint->notify(nullptr), kInvalidArgument);
}

TEST(VST3Messages, APresetChosenInTheProcessorReachesTheControllerSynchronously) {
  QVLTestInstance t;
  ASSERT_TRUE(t.inst.ok);
  EXPECT_EQ(QVLSend(t.inst.componentPoint,
                    QVLBinaryMessage("PrsHnd", "CQVLSetSelectedPresetNumber", "CQVLSetSelectedPresetNumber7")),
            kResultOk);
  // There is no waiting or queue delivery between the send and these checks, so the values must
  // have arrived before QVLSend returned.
  for (ParamID id = 0; id < 8; ++id)
    EXPECT_FLOAT_EQ(static_cast<float>(t.inst.controller->getParamNormalized(id)),
                    t.engine().GetVSTParameter(static_cast<long>(id)));
  EXPECT_EQ(t.inst.handler->Restarts(kParamTitlesChanged), 1);  // Metal Tone's knob names
}
