// The edit controller's parameters: the published table, conversions and texts, the model
// switch, state, and the MIDI mapping interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "params/CQVLFretForgeParamInfo.h"
#include "tests/vst3/VST3TestInstance.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

// Builds edit controllers directly, without a processor, and checks what their parameter, text,
// state and interface calls return. The Controller fixture supplies a host and a handler that
// records restart requests, so a test can tell a silent change from an announced one. A second,
// hand-made parameter table covers cases the regular table lacks: a missing entry, a ten-step knob
// and a read-only flag. Wide turns each char into one UTF-16 unit, which is correct only for ASCII
// text.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Owns one reference each to the controller, host and handler. The handler exists even when
// withHandler is false, so a test can still check that its call log stayed empty. Teardown
// terminates the controller before any reference is dropped, while host and handler are still
// alive.
struct Controller {
  CQVLFretForgeEditController* c = new CQVLFretForgeEditController();
  HostApplication* host = new HostApplication;
  ComponentHandler* handler = new ComponentHandler;
  explicit Controller(bool withHandler = true) {
    c->initialize(host);
    if (withHandler) c->setComponentHandler(handler);
  }
  ~Controller() {
    c->terminate();
    c->release();
    handler->release();
    host->release();
  }
  ParameterInfo Info(int32 index) {
    ParameterInfo info;
    // The fill pattern makes any field the controller leaves unwritten show up as a wrong value
    // instead of a plausible zero.
    std::memset(&info, 0xAB, sizeof(info));
    EXPECT_EQ(c->getParameterInfo(index, info), kResultOk);
    return info;
  }
  std::u16string Text(ParamID id, double v) {
    String128 s{};
    EXPECT_EQ(c->getParamStringByValue(id, v, s), kResultOk);
    return s;
  }
};

}  // namespace

TEST(VST3ControllerParameters, ThePublishedTable) {
  Controller ctrl;
  CQVLFretForgeParamInfo table(0);  // the knob names of the default model
  ASSERT_EQ(ctrl.c->getParameterCount(), 8);
  struct Row {
    std::u16string title, units;
    int32 steps, flags;
    double defaultValue;
  };
  // Flags 1 and 8 are kCanAutomate and kIsList. The step count is one less than the number of
  // choices: 1 for Off and On, 7 for eight models, and 0 for a continuous knob.
  const Row rows[8] = {
      {u"Effect State", u"", 1, 1 | 8, 1.0},
      {u"Model", u"", 7, 1 | 8, 0.0},
      {Wide(table.GetAudioParameter(2)->name), u"%", 0, 1, 0.425},
      {Wide(table.GetAudioParameter(3)->name), u"%", 0, 1, 1.0},
      {Wide(table.GetAudioParameter(4)->name), u"%", 0, 1, static_cast<double>(0.816f)},
      {Wide(table.GetAudioParameter(5)->name), u"%", 0, 1, 0.18},
      {Wide(table.GetAudioParameter(6)->name), u"%", 0, 1, static_cast<double>(0.618f)},
      {Wide(table.GetAudioParameter(7)->name), u"%", 0, 1, 0.325},
  };
  for (int32 i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ParameterInfo info = ctrl.Info(i);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(std::u16string(info.title), rows[i].title);
    EXPECT_EQ(std::u16string(info.shortTitle), rows[i].title);
    EXPECT_EQ(std::u16string(info.units), rows[i].units);
    EXPECT_EQ(info.stepCount, rows[i].steps);
    // Some expected defaults start as float and others as double literals, so both sides are
    // narrowed to float before they are compared.
    EXPECT_FLOAT_EQ(static_cast<float>(info.defaultNormalizedValue), static_cast<float>(rows[i].defaultValue));
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, rows[i].flags);
    // With the 0xAB fill in Info, a zero in the last slot shows that the controller wrote the
    // title array to its end.
    EXPECT_EQ(info.title[127], 0);
  }
  ParameterInfo info{};
  // 8 and -1 are the nearest indices outside the valid range 0 to 7.
  EXPECT_EQ(ctrl.c->getParameterInfo(8, info), kResultFalse);
  EXPECT_EQ(ctrl.c->getParameterInfo(-1, info), kResultFalse);
}

namespace {

// A table with a gap at key 1 and a knob of ten steps.
class GapTable : public IQVLParamInfoInterface {
 public:
  GapTable()
      : state(nullptr, "State", std::vector<std::string>{"Off", "On"}, 0, 1, 1, 1, kQVLParamType_List,
              false, 0, false),
        knob(nullptr, "Ten", "dB", 0, 10, 1, 5, kQVLParamType_Linear, true, 0, false) {}
  CQVLAudioParameter* GetAudioParameter(long key) override {
    // Key 1 yields null although GetNumParameters counts it, so code that walks keys 0 to 2 has to
    // cope with the hole.
    return key == 0 ? &state : (key == 2 ? &knob : nullptr);
  }
  long GetNumParameters() override { return 3; }
  long GetFirstParameterIndex() override { return 0; }
  CQVLAudioParameter state, knob;
};

// Points the controller at a table that is its own member. The destructor clears the pointer
// because members are destroyed before the base destructor runs, which would otherwise still hold
// the address of a dead table.
class GapController : public CQVLVST3EditController {
 public:
  GapController() { paramInfo = &table; }
  ~GapController() override { paramInfo = nullptr; }
  bool IsBypassParameter(long index) override { return index == 0; }
  GapTable table;
};

}  // namespace

TEST(VST3ControllerParameters, AGapBecomesAReadOnlyPlaceholderAndFewStepsAreKept) {
  GapController* c = new GapController;
  HostApplication* host = new HostApplication;
  ASSERT_EQ(c->initialize(host), kResultOk);
  ParameterInfo info{};
  ASSERT_EQ(c->getParameterInfo(1, info), kResultOk);
  EXPECT_EQ(std::u16string(info.title), u"n/a");
  EXPECT_EQ(std::u16string(info.shortTitle), u"n/a");
  EXPECT_EQ(std::u16string(info.units), u"n/a");
  EXPECT_EQ(info.stepCount, 1);
  // The missing entry still occupies index 1, so key 2 keeps its own index. It carries the
  // read-only flag alone and therefore cannot be automated.
  EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  ASSERT_EQ(c->getParameterInfo(2, info), kResultOk);
  EXPECT_EQ(info.stepCount, 10);
  EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly);  // the table marks it read-only
  EXPECT_EQ(std::u16string(info.units), u"dB");
  ASSERT_EQ(c->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
  // Ten steps over 0..10: plain = min(10, floor(v x 11)).
  EXPECT_EQ(c->normalizedParamToPlain(2, 0.55), 6.0);
  // 0.09 x 11 is 0.99, which floors to 0. At 1.0 the product is 11, and only the cap brings it
  // back to 10.
  EXPECT_EQ(c->normalizedParamToPlain(2, 0.09), 0.0);
  EXPECT_EQ(c->normalizedParamToPlain(2, 1.0), 10.0);
  c->terminate();
  c->release();
  host->release();
}

// Covers both kinds of parameter: the stepped model, where 3/7 stands for entry 3, and the percent
// knobs, where 0.425 stands for 42.5.
TEST(VST3ControllerParameters, ConversionsAndTexts) {
  Controller ctrl;
  EXPECT_EQ(ctrl.c->normalizedParamToPlain(1, 3.0 / 7.0), 3.0);
  EXPECT_DOUBLE_EQ(ctrl.c->plainParamToNormalized(1, 3.0), 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(ctrl.c->normalizedParamToPlain(2, 0.425), 42.5);
  EXPECT_DOUBLE_EQ(ctrl.c->plainParamToNormalized(2, 42.5), 0.425);
  EXPECT_EQ(ctrl.c->normalizedParamToPlain(0, 1.0), 1.0);
  EXPECT_EQ(ctrl.c->plainParamToNormalized(0, 1.0), 1.0);
  EXPECT_EQ(ctrl.c->normalizedParamToPlain(1, 1.0), 7.0);
  EXPECT_EQ(ctrl.c->normalizedParamToPlain(42, 0.3), 0.3);  // no parameter: unchanged
  EXPECT_EQ(ctrl.Text(1, 1.0), u"Metal Tone");
  EXPECT_EQ(ctrl.Text(0, 1.0), u"On");
  EXPECT_EQ(ctrl.Text(0, 0.0), u"Off");
  EXPECT_EQ(ctrl.Text(2, 0.425), u"42.5");
  // Starts outside the normalised range, so a call that reports success without writing a value is
  // caught.
  ParamValue v = -1;
  char16_t overdrive[] = u"Over Drive";
  EXPECT_EQ(ctrl.c->getParamValueByString(1, overdrive, v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 3.0 / 7.0);
  char16_t number[] = u"70";
  // The text is read as a plain value, so 70 on the percent scale comes back as 0.7.
  EXPECT_EQ(ctrl.c->getParamValueByString(3, number, v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 0.7);
}

TEST(VST3ControllerParameters, ModelSwitch) {
  // The default title is read from a short-lived controller rather than written out here, and
  // returned as a string copy because the ParameterInfo holding it is a temporary.
  const std::u16string firstKnob = [] {
    Controller c;
    return std::u16string(c.Info(4).title);
  }();
  {
    SCOPED_TRACE("same value");
    Controller ctrl;
    EXPECT_EQ(ctrl.c->setParamNormalized(1, 0.0), kResultOk);
    // The model already is 0, so setting it again must not make the host reload titles.
    EXPECT_EQ(ctrl.handler->calls.size(), 0u);
    EXPECT_EQ(std::u16string(ctrl.Info(4).title), firstKnob);
  }
  {
    SCOPED_TRACE("0 to 7");
    Controller ctrl;
    EXPECT_EQ(ctrl.c->setParamNormalized(1, 1.0), kResultOk);
    // One call in total and one title restart below mean that the switch sends nothing else to the
    // handler.
    ASSERT_EQ(ctrl.handler->calls.size(), 1u);
    EXPECT_EQ(ctrl.handler->Restarts(kParamTitlesChanged), 1);
    EXPECT_EQ(std::u16string(ctrl.Info(4).title), u"Bass");
    EXPECT_EQ(std::u16string(ctrl.Info(7).title), u"Mid Frequency");
    EXPECT_EQ(std::u16string(ctrl.Info(7).units), u"%");
  }
  {
    SCOPED_TRACE("0 to 7 without a handler");
    // The new names must apply even when there is nobody to notify.
    Controller ctrl(false);
    EXPECT_EQ(ctrl.c->setParamNormalized(1, 1.0), kResultOk);
    EXPECT_EQ(std::u16string(ctrl.Info(4).title), u"Bass");
    EXPECT_EQ(ctrl.handler->calls.size(), 0u);
  }
  {
    SCOPED_TRACE("NaN");
    Controller ctrl;
    // NaN compares unequal to everything, so a check for an unchanged value alone would let it
    // through. The call has to refuse it and keep the old 0.0.
    EXPECT_NE(ctrl.c->setParamNormalized(1, std::nan("")), kResultOk);
    EXPECT_EQ(ctrl.c->getParamNormalized(1), 0.0);
    EXPECT_EQ(ctrl.handler->calls.size(), 0u);
  }
}

// The component state is eight raw floats in parameter order, 32 bytes in all. The controller's
// own state is a separate format of a single byte.
TEST(VST3ControllerParameters, ComponentStateAndOwnState) {
  const std::vector<float> values = {0.0f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  std::string bytes(32, '\0');
  std::memcpy(&bytes[0], values.data(), 32);
  {
    Controller ctrl;
    MemoryStream all(bytes);
    EXPECT_EQ(ctrl.c->setComponentState(&all), kResultOk);
    for (ParamID id = 0; id < 8; ++id)
      EXPECT_FLOAT_EQ(static_cast<float>(ctrl.c->getParamNormalized(id)), values[id]);
    EXPECT_EQ(std::u16string(ctrl.Info(4).title), u"Bass");  // through the model switch
  }
  {
    Controller ctrl;
    // Eight bytes hold just the first two floats. Both are applied although the call reports
    // failure, and parameter 2 keeps its default of 0.425.
    MemoryStream two(bytes.substr(0, 8));
    EXPECT_EQ(ctrl.c->setComponentState(&two), kResultFalse);
    EXPECT_EQ(ctrl.c->getParamNormalized(0), 0.0);
    EXPECT_EQ(ctrl.c->getParamNormalized(1), 1.0);
    EXPECT_DOUBLE_EQ(ctrl.c->getParamNormalized(2), 0.425);
    // A null stream is accepted here, unlike in getState and setState, which answer
    // kInvalidArgument.
    EXPECT_EQ(ctrl.c->setComponentState(nullptr), kResultOk);
  }
  Controller ctrl;
  MemoryStream out;
  EXPECT_EQ(ctrl.c->getState(&out), kResultOk);
  EXPECT_EQ(out.data, std::string(1, '\0'));
  MemoryStream empty;
  EXPECT_EQ(ctrl.c->setState(&empty), kResultFalse);
  // getState writes 0, yet a 5 is accepted too: one byte must be readable, but its value is not
  // held to what was written.
  MemoryStream one(std::string(1, '\x05'));
  EXPECT_EQ(ctrl.c->setState(&one), kResultOk);
  MemoryStream failing;
  failing.failWrites = true;
  EXPECT_EQ(ctrl.c->getState(&failing), kResultFalse);
  EXPECT_EQ(ctrl.c->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(ctrl.c->setState(nullptr), kInvalidArgument);
}

TEST(VST3ControllerParameters, MidiMappingAndHostHooks) {
  Controller ctrl;
  ParamID id = 123;
  EXPECT_EQ(ctrl.c->getMidiControllerAssignment(0, 0, 7, id), kResultFalse);
  // queryInterface adds a reference, which the release below gives back. Without it the controller
  // would outlive the fixture.
  const int32 before = ctrl.c->getRefCount();
  void* mapping = nullptr;
  ASSERT_EQ(ctrl.c->queryInterface(IMidiMapping::iid.data, &mapping), kResultOk);
  EXPECT_EQ(ctrl.c->getRefCount(), before + 1);
  // The void pointer must hold the address of the IMidiMapping base itself, since casting it back
  // from void does no adjustment.
  EXPECT_EQ(static_cast<IMidiMapping*>(mapping), static_cast<IMidiMapping*>(ctrl.c));
  static_cast<IMidiMapping*>(mapping)->release();
  EXPECT_EQ(ctrl.c->createView(nullptr), nullptr);
  EXPECT_EQ(ctrl.c->createView("other"), nullptr);
  IEditController2* second = nullptr;
  ASSERT_EQ(ctrl.c->queryInterface(IEditController2::iid.data, reinterpret_cast<void**>(&second)), kResultOk);
  EXPECT_EQ(second->setKnobMode(kLinearMode), kResultOk);
  EXPECT_EQ(ctrl.c->getKnobMode(), kLinearMode);
  EXPECT_EQ(second->openHelp(false), kResultFalse);
  second->release();
  // The fixture's constructor has already initialised this controller, so a second attempt is
  // refused and the single terminate in the destructor still balances.
  EXPECT_EQ(ctrl.c->initialize(ctrl.host), kResultFalse);  // already initialised
}
