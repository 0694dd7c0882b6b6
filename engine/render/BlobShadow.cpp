// The blob shadow component.
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"
#include "engine/render/MeshRenderer.h"

namespace rw {

RW_REGISTER_COMPONENT(BlobShadow);

namespace {

// Grows lo/hi by the world bounds of every shadow-casting opaque mesh in the subtree.
void GrowBy(const Transform& t, glm::vec3& lo, glm::vec3& hi) {
  const SceneObject& o = t.Owner();
  if (!o.ActiveSelf()) return;
  if (const MeshRenderer* r = o.GetComponent<MeshRenderer>();
      r && r->Enabled() && r->castShadows && r->GetMesh()) {
    const Material* m = r->MaterialFor(0);
    if (!m || !m->Transparent()) {
      const Bounds& b = r->GetMesh()->GetBounds();
      const glm::mat4 model = t.LocalToWorldMatrix();
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                               (k & 4) ? b.max.z : b.min.z);
        const glm::vec3 w(model * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
  }
  for (const Transform* child : t.Children()) GrowBy(*child, lo, hi);
}

}  // namespace

void BlobShadow::Reflect(Fields& f) {
  f("size", size);
}

void BlobShadow::OnEnable() {
  ActiveList<BlobShadow>::Add(this);
}
void BlobShadow::OnDisable() {
  ActiveList<BlobShadow>::Remove(this);
}

bool BlobShadow::Footprint(glm::vec3& centre, glm::vec2& halfSize) const {
  glm::vec3 lo(1e30f), hi(-1e30f);
  GrowBy(GetTransform(), lo, hi);
  if (lo.x > hi.x) return false;
  // A little past the footprint so the soft edge shows around it, and never a sliver.
  const float k = 0.75f * std::max(0.0f, size);
  const float least = 0.15f * std::max(hi.x - lo.x, hi.z - lo.z);
  // Parts dip a little into the ground to hide the seam (a ball's cap sinks 5 cm into the
  // track): the disc lies just above that, not under the ground where it would be hidden.
  centre = {(lo.x + hi.x) * 0.5f, lo.y + 0.06f, (lo.z + hi.z) * 0.5f};
  halfSize = {std::max(hi.x - lo.x, least) * k, std::max(hi.z - lo.z, least) * k};
  return true;
}

}  // namespace rw
