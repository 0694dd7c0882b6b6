// Swaps its object's mesh-renderer material between an out and an in material on command.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace rw::game {

class TweenMaterial : public Component {
 public:
  std::shared_ptr<Material> valueIn;
  std::shared_ptr<Material> valueOut;
  bool startState = true;
  bool state = false;

  void Start() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  bool State() const { return state; }
  void SetState(bool value);
  void In();
  void Out();
  void ForceIn();
  void ForceOut();
  void ForceSetState(bool s);
  void Switch() { SetState(!state); }

 private:
  MeshRenderer* Target();
  void Show(bool in);

  Ref<MeshRenderer> renderer;
};

}  // namespace rw::game
