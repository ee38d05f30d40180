// The parameter value model: conversions, setters, copies, step counts and display texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "params/CQVLAudioParameter.h"

namespace {

using Units = std::vector<std::string>;

// The type comes first here, while the constructor takes it after the default. The trailing
// literals leave readOnly false and reservedFlag true, which the constructor test below checks.
// With the default null owner, setters have no flag to raise.
CQVLAudioParameter Make(int type, double min, double max, double step = 1.0, double def = 0.0,
                        Units units = {"%"}, CQVLParamOwner* owner = nullptr,
                        const std::string& name = "Knob") {
  return CQVLAudioParameter(owner, name, std::move(units), min, max, step, def, type, false, 0,
                            true);
}

// One conversion row: control is the normalised knob position, nominally 0 to 1, and phys the
// value expected from it in the range min..max.
struct ControlToPhysCase {
  int type;
  double min, max, control, phys;
};

TEST(AudioParameterConversion, ControlToPhysical) {
  // With the range 1..e², the logarithmic midpoint is the geometric mean sqrt(1 · e²) = e, so that
  // row has an exact closed-form answer.
  const double e = std::exp(1.0);
  // Linear rows follow min + control · (max - min). The quadratic type squares the control first:
  // 10 + 0.1² · 10 = 10.1. Integer rows round the linear result, so -10 + 0.75 · 10 = -2.5 becomes
  // -3.
  const ControlToPhysCase cases[] = {
      {kQVLParamType_Linear, 0, 100, 0.425, 42.5},
      {kQVLParamType_Linear, 0, 100, 1.5, 150},  // not clamped
      {kQVLParamType_Integer, 0, 10, 0.25, 3},    // 2.5 rounds away from zero
      {kQVLParamType_Integer, -10, 0, 0.75, -3},  // -2.5 rounds away from zero
      {kQVLParamType_Integer, 0, 10, 0.24, 2},
      {kQVLParamType_Integer, -10, 10, 0.5, 0},
      {kQVLParamType_List, 0, 7, 0.5, 3.5},  // lists are not rounded here
      {kQVLParamType_TwoLabels, -1, 1, 0.25, -0.5},
      {kQVLParamType_Logarithmic, 1, e * e, 0.5, e},
      {kQVLParamType_Logarithmic, 20, 20000, 1.0, 20000},  // exactly max at the top
      {kQVLParamType_Logarithmic, 20, 20000, 0.0, 20},
      {kQVLParamType_Quadratic, 0, 100, 0.5, 25},
      {kQVLParamType_Quadratic, 10, 20, 0.1, 10.1},
      {kQVLParamType_MinusInfAtMin, -60, 0, 0.5, -30},
      {kQVLParamType_OffAtMin, 0, 10, 0.3, 3},
      {kQVLParamType_OffAtMax, 0, 10, 0.3, 3},
      {42, 0, 10, 0.3, 3},  // unknown types are linear
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " control " << c.control);
    // The tolerance grows with the expected value, about 2e-8 at 20000, yet stays at 1e-12 when
    // the expected value is 0, where a purely relative bound would demand an exact match.
    EXPECT_NEAR(CQVLAudioParameter::_FromControlToPhys(c.control, c.type, c.min, c.max), c.phys,
                1e-12 * (1 + std::fabs(c.phys)));
  }
  // The table allows a small error, so the exact top of the logarithmic range needs its own
  // equality check: going through exp and log could otherwise land a few bits away from max.
  EXPECT_EQ(CQVLAudioParameter::_FromControlToPhys(1.0, kQVLParamType_Logarithmic, 20, 20000),
            20000.0);
}

struct PhysToControlCase {
  int type;
  double min, max, phys, control;
};

TEST(AudioParameterConversion, PhysicalToControl) {
  const double e = std::exp(1.0);
  // These rows invert the formulas above, but not every round trip is exact: an integer control of
  // 0.25 on 0..10 gives 3, and 3 gives back 0.3. Linear and logarithmic inputs are clamped to the
  // range, whereas the quadratic row passes beyond it, sqrt(400 / 100) = 2. An empty range must
  // give 0 instead of a division by zero.
  const PhysToControlCase cases[] = {
      {kQVLParamType_Linear, 0, 100, 42.5, 0.425},
      {kQVLParamType_Linear, 0, 100, 150, 1.0},   // clamped to max
      {kQVLParamType_Linear, 0, 100, -5, 0.0},    // clamped to min
      {kQVLParamType_Linear, 5, 5, 7, 0.0},       // degenerate range
      {kQVLParamType_List, 0, 7, 7, 1.0},
      {kQVLParamType_List, 0, 7, 3.5, 0.5},
      {kQVLParamType_Integer, 0, 10, 2.5, 0.3},   // rounded to 3 first
      {kQVLParamType_Integer, -10, 0, -2.5, 0.7}, // rounded to -3 first
      {kQVLParamType_Integer, 0, 10, 11, 1.0},
      {kQVLParamType_Logarithmic, 1, e * e, e, 0.5},
      {kQVLParamType_Logarithmic, 20, 20000, 40000, 1.0},  // clamped above
      {kQVLParamType_Logarithmic, 20, 20000, 10, 0.0},     // clamped below
      {kQVLParamType_Quadratic, 0, 100, 25, 0.5},
      {kQVLParamType_Quadratic, 0, 100, 400, 2.0},  // not clamped
      {kQVLParamType_MinusInfAtMin, -60, 0, -90, 0.0},
      {kQVLParamType_OffAtMax, 0, 10, 3, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " phys " << c.phys);
    EXPECT_NEAR(CQVLAudioParameter::_FromPhysToControl(c.phys, c.type, c.min, c.max), c.control,
                1e-12);
  }
  // NaN compares false with both range ends, so clamping must let it through. It is checked with
  // isnan because NaN never equals anything, itself included.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(CQVLAudioParameter::_FromPhysToControl(nan, kQVLParamType_Logarithmic, 20, 20000)));
}

// Converting NaN or a double too large for the target to an integer is undefined in C++, so the
// rounding and label lookup have to cope with such values before any cast to an index.
TEST(AudioParameterConversion, NonFiniteInputsAreHandledWithoutUndefinedBehaviour) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CQVLAudioParameter::_FromControlToPhys(inf, kQVLParamType_Integer, 0, 10), inf);
  EXPECT_TRUE(std::isnan(CQVLAudioParameter::_FromControlToPhys(nan, kQVLParamType_Integer, 0, 10)));
  // Only two labels are given for a range of 0..7, so a huge index runs past the list and gives an
  // empty text, while NaN falls back to the first label.
  CQVLAudioParameter list = Make(kQVLParamType_List, 0, 7, 1, 0, {"a", "b"});
  list.SetPhysicalValue(nan);
  EXPECT_EQ(list.GetParameterString(false, false, -1.0), "a");
  list.SetPhysicalValue(1e300);
  EXPECT_EQ(list.GetParameterString(false, false, -1.0), "");
  CQVLAudioParameter integer = Make(kQVLParamType_Integer, 0, 10);
  // Infinity is not negative, so it is formatted itself instead of the current value. Only the
  // length limit of 15 characters is asserted, not the wording.
  EXPECT_LE(integer.GetParameterString(false, false, inf).size(), 15u);
}

TEST(AudioParameter, MainConstructorSetsCurrentValueToTheUnclampedDefault) {
  // The default of 150 lies above the maximum of 100. The physical value keeps it, while the
  // control value goes through the clamping conversion and ends at 1.0.
  CQVLAudioParameter p = Make(kQVLParamType_Linear, 0, 100, 1, 150);
  EXPECT_EQ(p.physValue, 150.0);
  EXPECT_EQ(p.defaultPhysValue, 150.0);
  EXPECT_EQ(p.controlValue, 1.0);
  EXPECT_EQ(p.defaultControlValue, 1.0);
  EXPECT_EQ(p.physUnits, Units{"%"});
  EXPECT_FALSE(p.readOnly);
  EXPECT_TRUE(p.reservedFlag);
}

TEST(AudioParameter, ListValueRoundsOnReadButNotOnStore) {
  CQVLAudioParameter list =
      Make(kQVLParamType_List, 0, 7, 1, 0, {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"});
  // Half of 0..7 is stored as 3.5. Reading rounds it to 4, and the label lookup uses that same
  // rounded index, so code reading physValue directly sees a different number from
  // GetPhysicalValue().
  list.SetControlValue(0.5);
  EXPECT_EQ(list.physValue, 3.5);
  EXPECT_EQ(list.GetPhysicalValue(), 4.0);
  EXPECT_EQ(list.GetParameterString(false, false, -1.0), "l4");

  // On a two-entry list the rounding acts as a switch threshold: 0.49 reads as 0 and 0.5 rounds up
  // to 1.
  CQVLAudioParameter state = Make(kQVLParamType_List, 0, 1, 1, 1, {"Off", "On"}, nullptr,
                                  "Effect State");
  state.SetControlValue(0.49);
  EXPECT_EQ(state.GetPhysicalValue(), 0.0);
  EXPECT_EQ(state.GetParameterString(false, false, -1.0), "Off");
  state.SetControlValue(0.5);
  EXPECT_EQ(state.GetPhysicalValue(), 1.0);
  EXPECT_EQ(state.GetParameterString(false, false, -1.0), "On");
}

TEST(AudioParameter, SettersKeepBothValuesInStep) {
  // The two setters treat out-of-range input differently: 150 set as a physical value limits the
  // control to 1.0, while a control of 1.25 is kept and carried through to 125.
  CQVLAudioParameter knob = Make(kQVLParamType_Linear, 0, 100);
  knob.SetPhysicalValue(150);
  EXPECT_EQ(knob.physValue, 150.0);
  EXPECT_EQ(knob.controlValue, 1.0);
  knob.SetControlValue(1.25);  // stored as given
  EXPECT_EQ(knob.controlValue, 1.25);
  EXPECT_EQ(knob.physValue, 125.0);

  CQVLAudioParameter gain = Make(kQVLParamType_MinusInfAtMin, -60, 0, 1, -6, {"dB"}, nullptr, "Out");
  gain.SetControlValue(0.0);
  EXPECT_EQ(gain.controlValue, 0.0);
  EXPECT_EQ(gain.physValue, -60.0);
  EXPECT_EQ(gain.GetParameterString(false, false, -1.0), "-Inf");
  EXPECT_EQ(gain.GetParameterString(true, true, -1.0), "Out: -Inf ");

  // Only the default pair changes: -12 on -60..0 is (-12 + 60) / 60 = 0.8 as a control value.
  gain.SetDefaultValue(-12);
  EXPECT_EQ(gain.defaultPhysValue, -12.0);
  EXPECT_NEAR(gain.defaultControlValue, 0.8, 1e-12);
  EXPECT_EQ(gain.physValue, -60.0);  // the current value stays
}

// exchange(false) reads and clears the flag in one step, so each check starts from a lowered flag
// and cannot pass on a change left over from the previous setter. Changing the default raises
// nothing.
TEST(AudioParameter, OnlyAnOwnerGetsItsFlagRaised) {
  CQVLParamOwner owner;
  CQVLAudioParameter owned = Make(kQVLParamType_Linear, 0, 100, 1, 0, {"%"}, &owner);
  EXPECT_FALSE(owner.paramsChanged.load());  // constructors raise nothing
  owned.SetControlValue(0.3);
  EXPECT_TRUE(owner.paramsChanged.exchange(false));
  owned.SetPhysicalValue(10);
  EXPECT_TRUE(owner.paramsChanged.exchange(false));
  owned.SetDefaultValue(20);
  EXPECT_FALSE(owner.paramsChanged.load());

  CQVLAudioParameter unowned = Make(kQVLParamType_Linear, 0, 100);
  unowned.SetControlValue(0.3);  // must not crash
  EXPECT_FALSE(owner.paramsChanged.load());
}

TEST(AudioParameter, CopiesUnderANewOwner) {
  CQVLParamOwner a, b;
  CQVLAudioParameter list =
      Make(kQVLParamType_List, 0, 7, 1, 0, {"x", "y", "z"}, &a, "Model");
  list.SetControlValue(0.5);  // physValue 3.5, controlValue 0.5
  // SetControlValue() has just raised this flag. It is lowered here so that the final checks can
  // show that copying raises neither owner's flag.
  a.paramsChanged = false;

  // Copying under a new owner takes the rounded physical value but the control value as stored, so
  // a list's pair may no longer match: 4 of 7 would be about 0.571, not 0.5.
  CQVLAudioParameter copy(&b, &list);
  EXPECT_EQ(copy.owner, &b);
  EXPECT_EQ(copy.physValue, 4.0);      // the rounded list index
  EXPECT_EQ(copy.controlValue, 0.5);   // not recomputed
  EXPECT_EQ(copy.name, "Model");
  EXPECT_EQ(copy.physUnits, list.physUnits);
  EXPECT_EQ(list.physValue, 3.5);      // the source is unchanged

  // The prefix is joined to the name as it stands, so any separating space has to be part of it.
  CQVLAudioParameter prefixed(&b, "L ", &list);
  EXPECT_EQ(prefixed.name, "L Model");
  EXPECT_EQ(prefixed.physValue, 4.0);

  // Rounding on copy applies to the list above; a linear value such as 33.3 is carried over
  // unchanged.
  CQVLAudioParameter knob = Make(kQVLParamType_Linear, 0, 100, 1, 33.3);
  CQVLAudioParameter knobCopy(&b, &knob);
  EXPECT_EQ(knobCopy.physValue, 33.3);

  CQVLAudioParameter plain(list);  // ordinary copy keeps the owner and the values
  EXPECT_EQ(plain.owner, &a);
  EXPECT_EQ(plain.physValue, 3.5);
  EXPECT_FALSE(a.paramsChanged.load());
  EXPECT_FALSE(b.paramsChanged.load());
}

TEST(AudioParameter, StepCountAddsTheMagnitudesOfTheEnds) {
  // The count is (|min| + |max|) / step, which equals the width of the range only when it includes
  // 0: -10..10 gives 20, but 5..10 gives 15. A step of 0 gives 0 instead of dividing.
  struct { double min, max, step; int32_t count; } cases[] = {
      {0, 100, 0, 0}, {-10, 10, 1, 20}, {5, 10, 1, 15}, {0, 1, 1, 1}, {0, 7, 1, 7}, {0, 100, 1, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Make(kQVLParamType_Linear, c.min, c.max, c.step).GetStepCount(), c.count)
        << c.min << ".." << c.max << " step " << c.step;
}

// value is passed to GetParameterString() directly and must not be negative here, since a negative
// argument would format the parameter's current value, which the test sets to min.
struct TextCase {
  int type;
  double min, max, value;
  Units units;
  bool withName, withUnit;
  std::string text;
};

TEST(AudioParameterText, Formats) {
  const Units models{"Treble Booster", "XXL Distortion+"};
  // The name appears only when the unit is requested too. A list label takes the unit's place
  // after an empty number, hence the double space after "Gain:". "-Inf" and "Off" drop the unit
  // but keep its separating space. Two-label types pick by the middle of the range, 5 on 0..10,
  // and show neither label exactly there.
  const TextCase cases[] = {
      {kQVLParamType_Linear, 0, 100, 42.5, {"%"}, true, true, "Gain: 42.5 %"},
      {kQVLParamType_Linear, 0, 100, 42.5, {"%"}, false, true, "42.5 %"},
      {kQVLParamType_Linear, 0, 100, 42.5, {"%"}, true, false, "42.5"},
      {kQVLParamType_Linear, 0, 100, 42.5, {"%"}, false, false, "42.5"},
      {kQVLParamType_Linear, 0, 100, 42.5, {}, false, true, "42.5 "},  // missing unit: empty
      {kQVLParamType_Integer, 0, 10, 2.5, {"st"}, false, true, "3 st"},
      {kQVLParamType_List, 0, 1, 0, models, true, true, "Gain:  Treble Booster"},
      {kQVLParamType_List, 0, 1, 1, models, false, true, " XXL Distortion+"},
      {kQVLParamType_List, 0, 1, 1, models, true, false, "XXL Distortion+"},
      {kQVLParamType_List, 0, 7, 5, models, false, false, ""},  // beyond the labels
      {kQVLParamType_TwoLabels, 0, 10, 2, {"Low", "High"}, false, false, "2.0"},
      {kQVLParamType_TwoLabels, 0, 10, 2, {"Low", "High"}, false, true, "2.0 Low"},
      {kQVLParamType_TwoLabels, 0, 10, 7, {"Low", "High"}, false, true, "7.0 High"},
      {kQVLParamType_TwoLabels, 0, 10, 5, {"Low", "High"}, false, true, "5.0 "},  // the middle
      {kQVLParamType_Logarithmic, 20, 20000, 1000, {"Hz"}, false, true, "1000.0 Hz"},
      {kQVLParamType_Quadratic, 0, 100, 25, {"ms"}, false, true, "25.0 ms"},
      {kQVLParamType_MinusInfAtMin, 0, 10, 3, {"dB"}, false, true, "3.0 dB"},
      {kQVLParamType_MinusInfAtMin, 0, 10, 0, {"dB"}, false, true, "-Inf "},
      {kQVLParamType_OffAtMin, 0, 10, 0, {"ms"}, true, true, "Gain: Off "},
      {kQVLParamType_OffAtMin, 0, 10, 1, {"ms"}, false, true, "1.0 ms"},
      {kQVLParamType_OffAtMax, 0, 10, 10, {"ms"}, false, false, "Off"},
      {kQVLParamType_OffAtMax, 0, 10, 9, {"ms"}, false, true, "9.0 ms"},
      {17, 0, 10, 4, {"x"}, false, true, "4.0 "},  // unknown type: no label
      {kQVLParamType_Linear, 0, 1e30, 1e20, {"%"}, false, false, "100000000000000"},  // cut at 15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " value " << c.value);
    CQVLAudioParameter p = Make(c.type, c.min, c.max, 1, c.min, c.units, nullptr, "Gain");
    EXPECT_EQ(p.GetParameterString(c.withName, c.withUnit, c.value), c.text);
  }
}

TEST(AudioParameterText, NegativeValueArgumentFormatsTheCurrentValue) {
  CQVLAudioParameter knob = Make(kQVLParamType_Linear, 0, 100, 1, 42.5);
  EXPECT_EQ(knob.GetParameterString(false, false, -1.0), "42.5");
  EXPECT_EQ(knob.GetParameterString(false, false, -30.0), "42.5");
  // The value itself serves as the index, not its distance from min: -3 is below zero and gives
  // the first label, whereas -3 - (-5) = 2 would lie past both labels.
  CQVLAudioParameter list = Make(kQVLParamType_List, -5, 1, 1, -3, {"first", "second"});
  EXPECT_EQ(list.GetParameterString(false, false, -1.0), "first");  // negative index: first label
}

// Both overloads replace the whole list: the single string leaves one entry in place of "%", and
// the vector then replaces that entry with its three labels.
TEST(AudioParameter, UnitListsCanBeReplaced) {
  CQVLAudioParameter knob = Make(kQVLParamType_Linear, 0, 100);
  knob.SetParameterPhysUnits(std::string("dB"));
  EXPECT_EQ(knob.physUnits, Units{"dB"});
  const Units labels{"a", "b", "c"};
  knob.SetParameterPhysUnits(&labels);
  EXPECT_EQ(knob.physUnits, labels);
}

}  // namespace
