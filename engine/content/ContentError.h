// A fault in authored content, naming the file and the JSON pointer where it is.
#pragma once

#include <stdexcept>
#include <string>

namespace rw {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, std::string message)
      : std::runtime_error(Format(file, pointer, message)),
        file_(std::move(file)),
        pointer_(std::move(pointer)),
        message_(std::move(message)) {}

  const std::string& File() const { return file_; }
  const std::string& Pointer() const { return pointer_; }
  const std::string& Message() const { return message_; }

 private:
  static std::string Format(const std::string& f, const std::string& p, const std::string& m) {
    std::string s = f;
    if (!p.empty()) s += ": " + p;
    return s + ": " + m;
  }
  std::string file_, pointer_, message_;
};

}  // namespace rw
