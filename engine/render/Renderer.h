// The base of drawable components: per-renderer property overrides and the visible flag.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace rw {

class Renderer : public Component {
 public:
  // Overrides are applied on top of the shared materials without changing them.
  void GetPropertyBlock(PropertySet& out) const { out = block_; }
  void SetPropertyBlock(const PropertySet& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.Empty(); }
  const PropertySet& PropertyBlock() const { return block_; }

  // True when the renderer was drawn in the last frame and lay in the main camera's view.
  bool IsVisible() const { return visible_; }
  void SetVisibleFlag(bool visible) { visible_ = visible; }

 private:
  PropertySet block_;
  bool visible_ = false;
};

}  // namespace rw
