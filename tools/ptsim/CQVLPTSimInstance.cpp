/*
 * Wraps one raw plug-in instance with control access, automation lanes, rendering and saved state.
 * Render ties these together: it applies the lanes at position_, sets the tempo there, renders,
 * then moves position_ on. RenderSignal works block by block through Render and so advances the
 * position, while ProcessRegion goes through ProcessAudioSuite and leaves it alone. The plug-in's
 * own writes come from the host into NoteWrite, which feeds the counts, the log and the recording
 * lanes. The host, not this code, destroys the raw instance.
 */
#include "tools/ptsim/CQVLPTSimInstance.h"

#include <algorithm>

#include "tools/ptsim/CQVLPTSimHost.h"

CQVLPTSimInstance::CQVLPTSimInstance(CQVLPTSimHost& host, IQVLDigiInstance* raw,
                                     int32_t typeIndex)
    : host_(host), raw_(raw), typeIndex_(typeIndex) {}

int32_t CQVLPTSimInstance::NumControls() { return raw_->GetNumControls(); }

SQVLPTSimControl CQVLPTSimInstance::Control(int32_t index) {
  QVLDigiControlInfo info{};
  SQVLPTSimControl control;
  // On an error the caller gets a control with its default fields.
  if (raw_->GetControlInfo(index, &info) != 0) return control;
  control.id = info.id;
  control.name = info.name;
  control.minimum = info.minimum;
  control.maximum = info.maximum;
  control.step = info.step;
  control.defaultNumber = info.defaultNumber;
  control.defaultValue = info.defaultValue;
  control.automatable = info.automatable != 0;
  return control;
}

int32_t CQVLPTSimInstance::Value(int32_t index) {
  // The status is dropped, so a result of 0 may be a real value or a failed read.
  int32_t value = 0;
  raw_->GetControlValue(index, &value);
  return value;
}

double CQVLPTSimInstance::Normalised(int32_t index) {
  double normalised = 0.0;
  raw_->ControlValueToNormalised(index, Value(index), &normalised);
  return normalised;
}

int32_t CQVLPTSimInstance::SetValue(int32_t index, int32_t value) {
  // Goes straight to the instance and not through the host's Deliver, so the delivery hook does
  // not run.
  return raw_->SetControlValueFromHost(index, value);
}

int32_t CQVLPTSimInstance::NormalisedToValue(int32_t index, double normalised) {
  int32_t value = 0;
  raw_->NormalisedToControlValue(index, normalised, &value);
  return value;
}

int32_t CQVLPTSimInstance::SetNormalised(int32_t index, double normalised) {
  int32_t value = 0;
  const int32_t status = raw_->NormalisedToControlValue(index, normalised, &value);
  // A failed conversion leaves the control unset and returns its own status.
  if (status != 0) return status;
  return SetValue(index, value);
}

int32_t CQVLPTSimInstance::TouchCount(int32_t index) { return raw_->GetTouchCount(index); }

int32_t CQVLPTSimInstance::WriteCount(int32_t index) const {
  auto it = writeCounts_.find(index);
  return it == writeCounts_.end() ? 0 : it->second;
}

void CQVLPTSimInstance::SetLaneMode(int32_t index, EQVLPTSimLaneMode mode) {
  lanes_[index].mode = mode;
}

void CQVLPTSimInstance::AddLanePoint(int32_t index, int64_t time, int32_t value) {
  SLane& lane = lanes_[index];
  lane.points.push_back(SQVLPTSimPoint{time, value});
  // The stable sort keeps points of equal time in the order they were added. With value 3 and then
  // 7 added at time 100, ApplyLanes settles on 7.
  std::stable_sort(lane.points.begin(), lane.points.end(),
                   [](const SQVLPTSimPoint& a, const SQVLPTSimPoint& b) { return a.time < b.time; });
}

std::vector<SQVLPTSimPoint> CQVLPTSimInstance::Recorded(int32_t index) const {
  auto it = lanes_.find(index);
  return it == lanes_.end() ? std::vector<SQVLPTSimPoint>() : it->second.recorded;
}

void CQVLPTSimInstance::NoteWrite(int32_t index, int32_t value) {
  ++writeCounts_[index];
  writeLog_.emplace_back(index, value);
  auto it = lanes_.find(index);
  if (it == lanes_.end()) return;
  SLane& lane = it->second;
  const bool recording =
      lane.mode == EQVLPTSimLaneMode::kTouch || lane.mode == EQVLPTSimLaneMode::kWrite;
  // Touch and write modes act alike: a point is kept only while the control is touched. During a
  // render position_ is still the block's start, so all writes in one block get the same time.
  if (recording && raw_->GetTouchCount(index) > 0)
    lane.recorded.push_back(SQVLPTSimPoint{position_, value});
}

void CQVLPTSimInstance::ApplyLanes() {
  for (auto& entry : lanes_) {
    SLane& lane = entry.second;
    if (lane.mode != EQVLPTSimLaneMode::kRead || lane.points.empty()) continue;
    // The last point at or before the block start holds for the block.
    const SQVLPTSimPoint* current = nullptr;
    // The points are sorted, so the last match is the latest. With points at 0 and 512 and blocks
    // of 256, the first point holds for the blocks at 0 and 256 and the second from 512 on.
    for (const SQVLPTSimPoint& p : lane.points)
      if (p.time <= position_) current = &p;
    // A value is sent only when it differs from the last one this lane sent. A control moved by
    // other means therefore stays moved until the lane reaches a different value.
    if (!current || (lane.applied && lane.lastApplied == current->value)) continue;
    lane.applied = true;
    lane.lastApplied = current->value;
    SetValue(entry.first, current->value);
  }
}

int32_t CQVLPTSimInstance::Render(float** inputs, float** outputs, int32_t frames) {
  ApplyLanes();
  if (tempoMap_) host_.SetHostTempo(tempoMap_(position_));
  const int32_t result = raw_->RenderAudio(inputs, outputs, frames);
  // The position advances even when the render reports an error, and a negative frame count does
  // not move it back.
  position_ += frames > 0 ? frames : 0;
  return result;
}

int32_t CQVLPTSimInstance::RenderSignal(const std::vector<std::vector<float>>& inputs,
                                        std::vector<std::vector<float>>& outputs,
                                        const std::vector<int32_t>& blocks, bool inPlace) {
  const size_t channels = inputs.size();
  // The first channel sets the length, so the other channels must be at least as long.
  const size_t length = channels ? inputs[0].size() : 0;
  outputs.assign(channels, std::vector<float>(length, 0.0f));
  // In-place rendering works on this copy, which keeps the caller's inputs unchanged.
  if (inPlace) outputs = inputs;
  if (blocks.empty()) return 0;
  size_t done = 0;
  size_t b = 0;
  int32_t status = 0;
  std::vector<float*> in(channels), out(channels);
  while (done < length) {
    // Block sizes are used in turn and the last block is cut to fit: 1000 samples with sizes 256
    // and 512 give blocks of 256, 512 and 232. A size below 1 counts as 1, so the loop always
    // moves on.
    const size_t n = std::min(length - done, static_cast<size_t>(std::max(blocks[b], 1)));
    b = (b + 1) % blocks.size();
    for (size_t c = 0; c < channels; ++c) {
      in[c] = inPlace ? outputs[c].data() + done : const_cast<float*>(inputs[c].data()) + done;
      out[c] = outputs[c].data() + done;
    }
    const int32_t r = Render(in.data(), out.data(), static_cast<int32_t>(n));
    // An error does not stop the run; the last nonzero status is the one returned.
    if (r != 0) status = r;
    done += n;
  }
  return status;
}

int32_t CQVLPTSimInstance::ProcessAudioSuite(SQVLPTSimPort inputs[2], SQVLPTSimPort outputs[2],
                                             int32_t* processed) {
  QVLDigiPort in[2], out[2];
  // A port that is not connected reaches the plug-in as a null pointer.
  QVLDigiPort* inPtr[2] = {nullptr, nullptr};
  QVLDigiPort* outPtr[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    if (inputs[i].connected) {
      in[i] = QVLDigiPort{inputs[i].buffer, inputs[i].count};
      inPtr[i] = &in[i];
    }
    if (outputs[i].connected) {
      out[i] = QVLDigiPort{outputs[i].buffer, outputs[i].count};
      outPtr[i] = &out[i];
    }
  }
  const int32_t status = raw_->ProcessAudioSuite(inPtr, outPtr, processed);
  for (int i = 0; i < 2; ++i) {
    // The sample counts go both ways: the plug-in may change them, and the caller gets the new
    // ones back.
    if (inPtr[i]) inputs[i].count = in[i].sampleCount;
    if (outPtr[i]) outputs[i].count = out[i].sampleCount;
  }
  return status;
}

int32_t CQVLPTSimInstance::ProcessRegion(const std::vector<SQVLPTSimRegionChannel>& inputs,
                                         std::vector<SQVLPTSimRegionChannel>& outputs,
                                         int32_t length, const std::vector<int32_t>& callSizes,
                                         std::vector<int32_t>* returned) {
  // Connected outputs start as silence at full length, so whatever an early stop leaves unwritten
  // stays zero.
  for (auto& channel : outputs)
    if (channel.connected) channel.samples.assign(static_cast<size_t>(std::max(length, 0)), 0.0f);
  int32_t done = 0;
  size_t call = 0;
  int32_t status = 0;
  while (done < length && !callSizes.empty()) {
    const int32_t size = std::min(length - done, std::max(callSizes[call], 1));
    call = (call + 1) % callSizes.size();
    SQVLPTSimPort in[2], out[2];
    for (size_t i = 0; i < 2; ++i) {
      if (i < inputs.size() && inputs[i].connected) {
        // An input may be shorter than the region. With 700 samples, a length of 1000 and full
        // calls of 512, the second call asks for 488 but offers 188.
        const int32_t available =
            std::min<int32_t>(size, static_cast<int32_t>(inputs[i].samples.size()) - done);
        in[i] = SQVLPTSimPort{true, const_cast<float*>(inputs[i].samples.data()) + done,
                              std::max(available, 0)};
      }
      if (i < outputs.size() && outputs[i].connected)
        out[i] = SQVLPTSimPort{true, outputs[i].samples.data() + done, size};
    }
    int32_t processed = 0;
    status = ProcessAudioSuite(in, out, &processed);
    if (returned) returned->push_back(processed);
    // A call that processes nothing ends the loop, which would otherwise repeat forever. Its count
    // is already in the returned list.
    if (status != 0 || processed <= 0) break;
    // Moves on by what was processed, not by what was offered, so samples left over are offered
    // again.
    done += processed;
  }
  return status;
}

std::vector<std::pair<int32_t, bool>> CQVLPTSimInstance::PullMeters() {
  int32_t values[48] = {};
  bool clipped[48] = {};
  int32_t count = 0;
  // The capacity passed here must match the size of both arrays.
  raw_->GetMeters(values, clipped, 48, &count);
  std::vector<std::pair<int32_t, bool>> meters;
  for (int32_t i = 0; i < count; ++i) meters.emplace_back(values[i], clipped[i]);
  return meters;
}

std::vector<unsigned char> CQVLPTSimInstance::SaveChunk(uint32_t chunkID) {
  int32_t size = 0;
  // An empty result covers a failed size query, a size of zero and, below, a failed read.
  if (raw_->GetChunkSize(chunkID, &size) != 0 || size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (raw_->GetChunk(chunkID, bytes.data(), size) != 0) return {};
  return bytes;
}

int32_t CQVLPTSimInstance::RestoreChunk(const std::vector<unsigned char>& bytes,
                                        uint32_t chunkID) {
  // Empty data is passed as a null pointer with size 0, whatever data() would return.
  return raw_->SetChunk(chunkID, bytes.empty() ? nullptr : bytes.data(),
                        static_cast<int32_t>(bytes.size()));
}
