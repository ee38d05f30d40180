// Blocks of float data exchanged with the processing side by ID. Threads: main thread.
#pragma once

class CQVLCustomFloatDataInterface {
 public:
  // Asks for count floats of block id. *buffer is the caller's array (array new, or null) of
  // size floats; it may be replaced by a larger one. Answers the number of floats received.
  virtual long GetCustomFloatData(long id, float** buffer, long& size, long count) = 0;
  // Sends count floats as block id: 0 when sent, 1 when not.
  virtual long SetCustomFloatData(long id, float* data, long count) = 0;

 protected:
  ~CQVLCustomFloatDataInterface() = default;
};
