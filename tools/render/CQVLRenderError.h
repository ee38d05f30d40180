// Errors of the offline renderer. Each carries the one line the program prints before it exits;
// usage errors (bad options) exit with a different code from failures while rendering.
#pragma once

#include <stdexcept>
#include <string>

class CQVLRenderError : public std::runtime_error {
 public:
  explicit CQVLRenderError(const std::string& message) : std::runtime_error(message) {}
};

class CQVLUsageError : public CQVLRenderError {
 public:
  explicit CQVLUsageError(const std::string& message) : CQVLRenderError(message) {}
};
