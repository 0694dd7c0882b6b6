// An authoring holder for a list of toy models and prices; it has no behaviour.
#pragma once

#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

namespace rw::game {

class test : public Component {
 public:
  struct LevelToy {
    TemplateRef toy;
    float toyPrice = 0.0f;
    void Reflect(Fields& f) {
      f("toy", toy);
      f("toyPrice", toyPrice);
    }
  };

  std::vector<LevelToy> s;

  void Reflect(Fields& f) override { f("s", s); }
};

}  // namespace rw::game
