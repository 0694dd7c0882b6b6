// Relays trigger contacts of chosen layers to authored handlers and to code listeners.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerMaskField.h"

namespace rw::game {

class ColliderTriggerEventReceiver : public Component {
 public:
  // An event that carries the other collider. Authored handlers are called without it (content
  // cannot name a collider); code listeners receive it.
  class TriggerEvent {
   public:
    SceneEvent authored;
    int AddListener(std::function<void(Collider&)> listener);
    void RemoveListener(int id);
    void Invoke(Collider& other);

   private:
    struct Entry {
      int id;
      std::function<void(Collider&)> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
  };

  // Empty: nothing passes until layers are authored.
  LayerMask layerMask{0u};
  TriggerEvent onTriggerEnter;
  TriggerEvent onTriggerExit;

  void Reflect(Fields& f) override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace rw::game

template <>
struct rw::ValueIO<rw::game::ColliderTriggerEventReceiver::TriggerEvent> {
  static void Read(const json& j, game::ColliderTriggerEventReceiver::TriggerEvent& v,
                   const std::string& p, const LoadContext& c) {
    ValueIO<SceneEvent>::Read(j, v.authored, p, c);
  }
  static json Write(const game::ColliderTriggerEventReceiver::TriggerEvent&) {
    return json::array();
  }
};
