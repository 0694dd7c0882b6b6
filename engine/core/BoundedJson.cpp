// The depth limit is checked while parsing, so a hostile file never builds a deep tree at all.
#include "engine/core/BoundedJson.h"

#include <vector>

namespace rw {
namespace {

// Parses JSON under a depth limit and measures the depth of values already built. While the parser
// runs, its callback keeps a stack with one frame for each open array or object, holding the
// current index or key. At the limit that stack is turned into a pointer to the offending value
// and thrown with the error.
struct Frame {
  bool array = false;
  size_t index = 0;
  std::string key;
};

// An object at key "objects" followed by an array at index 2 gives /objects/2.
std::string PointerOf(const std::vector<Frame>& stack) {
  nlohmann::json::json_pointer p;
  for (const Frame& f : stack) p /= f.array ? std::to_string(f.index) : f.key;
  return p.to_string();
}

}  // namespace

std::string TextPosition(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

nlohmann::json ParseBoundedJson(const std::string& text, int maxDepth) {
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    throw JsonLimitError("", "a NUL byte at " + TextPosition(text, nul));
  }
  using Event = nlohmann::json::parse_event_t;
  std::vector<Frame> stack;
  // The pointer is built only when the limit is hit, so nothing here grows with depth squared.
  auto step = [&stack] {
    if (!stack.empty() && stack.back().array) ++stack.back().index;
  };
  nlohmann::json::parser_callback_t cb = [&](int depth, Event event, nlohmann::json& parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // The outermost container arrives with depth 0, so a limit of 2 accepts [[1]] and stops at
        // the third bracket of [[[1]]].
        if (depth >= maxDepth) {
          throw JsonLimitError(PointerOf(stack),
                               "nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        stack.push_back(Frame{event == Event::array_start, 0, {}});
        break;
      case Event::key:
        if (!stack.empty()) stack.back().key = parsed.get<std::string>();
        break;
      case Event::object_end:
      case Event::array_end:
        // Popped before the step, so that the index that advances belongs to the enclosing array,
        // not the container just closed.
        if (!stack.empty()) stack.pop_back();
        step();
        break;
      case Event::value:
        step();
        break;
    }
    return true;
  };
  return nlohmann::json::parse(text, cb);
}

// For {"a": [1]} the object gives 1, the array 2, and the number adds nothing, so the result is 2.
int JsonDepth(const nlohmann::json& value) {
  int deepest = 0;
  std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    auto [v, d] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, d + 1);
    for (const auto& child : *v) todo.emplace_back(&child, d + 1);
  }
  return deepest;
}

}  // namespace rw
