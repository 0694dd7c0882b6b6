// Keeping the faults of one load together.
#include "engine/content/Faults.h"

namespace rw {

// Gathers the faults of a load into one flat list, then throws them together.
void Faults::Add(const ContentError& e) {
  if (auto* many = dynamic_cast<const ContentErrors*>(&e)) {
    for (const auto& one : many->All()) list_.push_back(one);
    return;
  }
  list_.push_back(ContentError(e.File(), e.Pointer(), e.Message()));
}

void Faults::ThrowIfAny() const {
  if (list_.empty()) return;
  // A lone fault leaves as a plain ContentError; the aggregate is thrown from two up.
  if (list_.size() == 1) throw list_.front();
  throw ContentErrors(list_);
}

// `all` must not be empty: the base copies its first entry before the move empties it.
ContentErrors::ContentErrors(std::vector<ContentError> all)
    : ContentError(all.front().File(), all.front().Pointer(), all.front().Message()),
      all_(std::move(all)) {
  for (const auto& e : all_) text_ += (text_.empty() ? "" : "\n") + std::string(e.what());
}

}  // namespace rw
