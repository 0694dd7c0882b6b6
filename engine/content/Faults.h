// Faults found while loading content. A load goes on past a fault to find the others, so an
// author fixes a file in one run, and still starts nothing of a file that has any.
#pragma once

#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace rw {

class Faults {
 public:
  // Keeps a fault; an aggregate (ContentErrors) adds each of its own.
  void Add(const ContentError& e);
  bool Empty() const { return list_.empty(); }
  size_t Size() const { return list_.size(); }
  const std::vector<ContentError>& List() const { return list_; }
  // Throws ContentErrors when any fault was kept.
  void ThrowIfAny() const;

 private:
  std::vector<ContentError> list_;
};

// Every fault of one load. File(), Pointer() and Message() are the first fault's; what() lists
// them all, one line each.
class ContentErrors : public ContentError {
 public:
  explicit ContentErrors(std::vector<ContentError> all);
  const std::vector<ContentError>& All() const { return all_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::vector<ContentError> all_;
  std::string text_;
};

}  // namespace rw
