// One plug-in instance in the host simulator: controls as the host sees them, automation lanes,
// real-time renders on the calling thread (lanes and a tempo map applied at block boundaries),
// AudioSuite calls and regions, meters, chunks and idle.
// Threads: user-interface thread, except RenderAudio, which a real-time thread may call while
// the user-interface thread uses the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/digidesign/DigiHostInterface.h"

class CQVLPTSimHost;

enum class EQVLPTSimLaneMode { kOff, kRead, kTouch, kWrite };

struct SQVLPTSimControl {
  uint32_t id = 0;
  std::string name;
  double minimum = 0.0, maximum = 0.0, step = 0.0, defaultNumber = 0.0;
  int32_t defaultValue = 0;
  bool automatable = false;
};

// A point of an automation lane: sample time and control value.
struct SQVLPTSimPoint {
  int64_t time;
  int32_t value;
  bool operator==(const SQVLPTSimPoint& o) const { return time == o.time && value == o.value; }
};

// One port of an AudioSuite call; not connected when `connected` is false.
struct SQVLPTSimPort {
  bool connected = false;
  float* buffer = nullptr;
  int32_t count = 0;  // input: samples available; output: capacity, then the processed count
};

// One channel of an AudioSuite region: samples, or none for an unconnected port.
struct SQVLPTSimRegionChannel {
  bool connected = false;
  std::vector<float> samples;  // input: the region; output: sized by ProcessRegion
};

class CQVLPTSimInstance {
 public:
  CQVLPTSimInstance(CQVLPTSimHost& host, IQVLDigiInstance* raw, int32_t typeIndex);
  CQVLPTSimInstance(const CQVLPTSimInstance&) = delete;
  CQVLPTSimInstance& operator=(const CQVLPTSimInstance&) = delete;

  IQVLDigiInstance* Raw() { return raw_; }
  // The library's process object (CEffectProcess*), for in-process hosts.
  void* ProcessObject() { return raw_->GetProcessObject(); }
  int32_t TypeIndex() const { return typeIndex_; }
  int32_t NumInputs() { return raw_->GetNumInputs(); }
  int32_t NumOutputs() { return raw_->GetNumOutputs(); }

  // Controls.
  int32_t NumControls();
  SQVLPTSimControl Control(int32_t index);
  int32_t Value(int32_t index);
  double Normalised(int32_t index);
  // Host changes of the control (as the host's own control or automation does).
  int32_t SetValue(int32_t index, int32_t value);
  int32_t SetNormalised(int32_t index, double normalised);
  int32_t NormalisedToValue(int32_t index, double normalised);
  int32_t TouchCount(int32_t index);
  // Writes the plug-in made to a control since creation or the last reset.
  int32_t WriteCount(int32_t index) const;
  // Every write of the plug-in as (index, value), in order.
  const std::vector<std::pair<int32_t, int32_t>>& WriteLog() const { return writeLog_; }
  void ResetWriteCounts() {
    writeCounts_.clear();
    writeLog_.clear();
    touchLog_.clear();
  }
  // Every touch (true) and release (false) of a control by the plug-in, in order.
  const std::vector<std::pair<int32_t, bool>>& TouchLog() const { return touchLog_; }

  // Automation lanes.
  void SetLaneMode(int32_t index, EQVLPTSimLaneMode mode);
  void AddLanePoint(int32_t index, int64_t time, int32_t value);
  // The plug-in's writes a touch or write lane recorded, with the block time of each.
  std::vector<SQVLPTSimPoint> Recorded(int32_t index) const;
  int64_t Position() const { return position_; }

  // Host tempo per block, from the block's start time (none: the tempo stays as set).
  void SetTempoMap(std::function<double(int64_t)> tempo) { tempoMap_ = std::move(tempo); }

  // Real time on the calling thread: read lanes and tempo map at the block start, then one
  // RenderAudio call; the position advances by the block.
  int32_t Render(float** inputs, float** outputs, int32_t frames);
  // Renders whole signals (one vector per channel) in the given block lengths, repeated until
  // the signal ends; in place when `inPlace` (outputs then hold a copy of the inputs first).
  int32_t RenderSignal(const std::vector<std::vector<float>>& inputs,
                       std::vector<std::vector<float>>& outputs, const std::vector<int32_t>& blocks,
                       bool inPlace = false);
  // The real-time callback itself, for a dedicated real-time thread: nothing else happens.
  int32_t RenderAudio(float** inputs, float** outputs, int32_t frames) {
    return raw_->RenderAudio(inputs, outputs, frames);
  }

  // AudioSuite.
  int32_t ProcessAudioSuite(SQVLPTSimPort inputs[2], SQVLPTSimPort outputs[2], int32_t* processed);
  // Hands a region in calls of the given sizes (repeated), each call offering the next samples
  // of every connected input and the same capacity on every connected output. `returned` gets
  // each call's result. Stops when a call processes nothing.
  int32_t ProcessRegion(const std::vector<SQVLPTSimRegionChannel>& inputs,
                        std::vector<SQVLPTSimRegionChannel>& outputs, int32_t length,
                        const std::vector<int32_t>& callSizes, std::vector<int32_t>* returned);
  int64_t RunningCount() { return raw_->GetAudioSuiteRunningCount(); }
  void SetPreviewState(int32_t state) { raw_->SetPreviewState(state); }

  // Meters: one value and clip flag per output channel.
  std::vector<std::pair<int32_t, bool>> PullMeters();
  bool Clipped() { return raw_->GetClipped() != 0; }
  void ClearClipped() { raw_->ClearClipped(); }

  // Chunks.
  std::vector<unsigned char> SaveChunk(uint32_t chunkID = kElckChunk);
  int32_t RestoreChunk(const std::vector<unsigned char>& bytes, uint32_t chunkID = kElckChunk);

  int32_t ReleaseMIDI() { return raw_->ReleaseMIDI(); }
  int32_t DoTokenIdle() { return raw_->DoTokenIdle(); }
  int32_t ChooseControl(Point point, int32_t* index) { return raw_->ChooseControl(point, index); }
  int32_t GetViewRect(Rect* rect) { return raw_->GetViewRect(rect); }
  int32_t CreatePlugInView(void** view) { return raw_->CreatePlugInView(view); }
  int32_t SetViewPort(OpaqueGrafPtr* port) { return raw_->SetViewPort(port); }

  static constexpr uint32_t kElckChunk = 0x656C636Bu;  // 'elck'

 private:
  struct SLane {
    EQVLPTSimLaneMode mode = EQVLPTSimLaneMode::kOff;
    std::vector<SQVLPTSimPoint> points;
    std::vector<SQVLPTSimPoint> recorded;
    bool applied = false;
    int32_t lastApplied = 0;
  };

  friend class CQVLPTSimHost;
  // From the host: the plug-in wrote a control.
  void NoteWrite(int32_t index, int32_t value);
  void NoteTouch(int32_t index, bool touching) { touchLog_.emplace_back(index, touching); }
  void ApplyLanes();

  CQVLPTSimHost& host_;
  IQVLDigiInstance* raw_;
  int32_t typeIndex_;
  std::map<int32_t, int32_t> writeCounts_;
  std::vector<std::pair<int32_t, int32_t>> writeLog_;
  std::vector<std::pair<int32_t, bool>> touchLog_;
  std::map<int32_t, SLane> lanes_;
  int64_t position_ = 0;
  std::function<double(int64_t)> tempoMap_;
};
