// What the renderer runs its audio through, one host block at a time: the product engine, or a
// plain copy where a dry signal is wanted.
#pragma once

class IQVLBlockProcessor {
 public:
  virtual ~IQVLBlockProcessor() = default;
  // Set-up before the first block, as a host does it: channel count (1 or 2), rate, block size.
  // Throws CQVLRenderError when the processor's settings cannot be applied.
  virtual void Prepare(double sampleRate, int channels, long blockSize) = 0;
  // Processes frames (at most the block size) from inputs into outputs, one buffer per channel.
  virtual void Process(float* const* inputs, float* const* outputs, long frames) = 0;
};

// Copies input to output: the dry signal.
class CQVLPassThroughProcessor final : public IQVLBlockProcessor {
 public:
  void Prepare(double, int channels, long) override { channels_ = channels; }
  void Process(float* const* inputs, float* const* outputs, long frames) override {
    for (int c = 0; c < channels_; ++c)
      for (long i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i];
  }

 private:
  int channels_ = 0;
};
