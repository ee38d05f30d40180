// The edit controller's interfaces, the host's component handler and the MIDI mapping query.
//
// Threads: main thread.
#pragma once

#include <cstddef>

#include "platform/vst3/ibstream.h"
#include "platform/vst3/ipluginbase.h"
#include "platform/vst3/ivstmessage.h"
#include "platform/vst3/ivstparameterchanges.h"

namespace Steinberg {

// Used only as a pointer in this header, so the declaration is enough.
class IPlugView;

namespace Vst {

using KnobMode = int32;
using CtrlNumber = int16;
using UnitID = int32;
constexpr UnitID kRootUnitId = 0;

enum KnobModes { kCircularMode = 0, kRelativCircularMode, kLinearMode };
// Bits that can be combined for restartComponent: changed values and changed latency together are
// 4 | 8 = 12.
enum RestartFlags {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
};

// The ID takes 4 bytes and the three texts 256 each, so stepCount falls at 772 and the default
// value at 776, already aligned to 8.
struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // Number of steps, not of values: 0 is continuous, 1 a switch, and 3 gives four values at 0,
  // 1/3, 2/3 and 1.
  int32 stepCount;
  // Lies in 0 to 1 like the other normalized values, not in the parameter's plain range.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
  enum ParameterFlags {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
};
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, title) == 4, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, stepCount) == 772, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, unitId) == 784, "ParameterInfo layout");
static_assert(offsetof(ParameterInfo, flags) == 788, "ParameterInfo layout");

// A gesture is one beginEdit, any number of performEdit calls and one endEdit for the same ID. The
// host uses the pair to bracket recorded automation, so a missing endEdit would leave the
// parameter held.
class IComponentHandler : public FUnknown {
 public:
  QVL_VST3_IID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6)
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
};

// Declared for completeness; the plug-in does not use it.
class IComponentHandler2 : public FUnknown {
 public:
  QVL_VST3_IID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC)
};

class IEditController : public IPluginBase {
 public:
  // Receives the stream the processor wrote in IComponent::getState, so the controller can show
  // the same values. The setState and getState below carry the controller's own data instead.
  QVL_VST3_IID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E)
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  // Takes a position from 0 to the count minus 1, while the other parameter calls take the ParamID
  // found in info.id; the two numbers need not match.
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // The buffer holds 128 characters including the terminator.
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                        String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string,
                                        ParamValue& valueNormalized) = 0;
  // This and the next call only convert a number and leave the parameter's value as it is.
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  // The call comes from the host, so it updates the controller without reporting an edit back
  // through performEdit.
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  // The caller owns one reference to the returned view; null means there is none for that name.
  virtual IPlugView* createView(FIDString name) = 0;
};

// Derives from FUnknown and not from IEditController, so a host finds it only through
// queryInterface.
class IEditController2 : public FUnknown {
 public:
  QVL_VST3_IID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038)
  virtual tresult setKnobMode(KnobMode mode) = 0;
  // A true onlyCheck asks whether help exists without opening it; openAboutBox works the same way.
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

// The host asks for each controller number on a channel and, on success, sends that controller's
// moves as changes of the returned parameter.
class IMidiMapping : public FUnknown {
 public:
  QVL_VST3_IID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5)
  virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                              CtrlNumber midiControllerNumber, ParamID& id) = 0;
};

// The name passed to createView for the editor; compare it by text.
constexpr char8 kEditorViewType[] = "editor";

}  // namespace Vst
}  // namespace Steinberg
