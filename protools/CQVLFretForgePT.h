// The product's Pro Tools process: creates and owns the engine, registers the eight engine
// parameters as host controls, and carries values between host controls and the engine without
// applying the host's echo of the plug-in's own writes a second time.
// Threads: as CQVLAudioPlugInPT.
#pragma once

#include "protools/CQVLAudioPlugInPT.h"

class CQVLFretForgePT : public CQVLAudioPlugInPT {
 public:
  // channels: 2 for the stereo real-time type and AudioSuite, 1 for the mono real-time type.
  CQVLFretForgePT(long, long channels);
  ~CQVLFretForgePT() override;

  // A control value into the engine; with the host told about it unless the change came from
  // the host.
  long SetControlValue(long index, long value) override;
  void EffectInit() override;
  void SetPlugInParameter(long index, float value) override;
  long UpdateControlGraphic(long index, long value) override;
  long SetControlHighliteInfo(long index, short isHighlighted, short color) override;
  long UpdateControlValueInAlgorithm(long index) override;
  void SetPlugInProgram(long program) override;
  void PresetLoaded() override;
  // The custom UI with the pedal editor (CreateCTemplateCustomUI).
  IEffectCustomUI* CreateQVLGUI(void* process) override;

  // True only while a host change is being applied to the engine.
  bool changeFromHost = false;
};
