// The error thrown when a sound file or mixer description cannot be used.
#pragma once

#include <stdexcept>
#include <string>

namespace rw {

class AudioError : public std::runtime_error {
 public:
  explicit AudioError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace rw
