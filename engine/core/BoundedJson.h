// JSON parsing that refuses what would cost the rest of the program its stack: nesting deeper than
// a limit, and NUL bytes (which the parser would read as the end of the text).
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace rw {

// A value nested too deeply or a NUL byte; `Pointer()` is the JSON pointer of the offending value
// (empty for a NUL byte), `Message()` says what is wrong and where in the text.
class JsonLimitError : public std::runtime_error {
 public:
  JsonLimitError(std::string pointer, std::string message)
      : std::runtime_error(message), pointer_(std::move(pointer)), message_(std::move(message)) {}
  const std::string& Pointer() const { return pointer_; }
  const std::string& Message() const { return message_; }

 private:
  std::string pointer_, message_;
};

// Parses `text`, throwing JsonLimitError beyond `maxDepth` nested arrays/objects or at a NUL
// byte, and nlohmann's own exceptions for syntax errors.
nlohmann::json ParseBoundedJson(const std::string& text, int maxDepth);

// Nesting depth of a value (a scalar is 0), counted without recursion.
int JsonDepth(const nlohmann::json& value);

// "line L, column C" of a byte offset.
std::string TextPosition(const std::string& text, size_t byte);

}  // namespace rw
