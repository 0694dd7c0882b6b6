// UIDamageNumArea: copying the number's template and the random variation of the shown damage.
#include "game/ui/UIDamageNumArea.h"

#include <cmath>
#include <limits>

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/ui/UIDamageNum.h"

namespace rw::game {

// Turns a hit into a damage number object under this component. The jittered Add draws one random
// value, lets Jittered work out the shown number and passes it to the plain Add, which copies the
// template, finds its UIDamageNum and calls Set to place and throw it. Failures are logged and
// come back as null, so callers must check the result.
RW_REGISTER_COMPONENT(UIDamageNumArea);

void UIDamageNumArea::Reflect(Fields& f) {
  f("damageNumPrefab", damageNumPrefab);
}

int UIDamageNumArea::Jittered(int damage, float jitter, float r) {
  // The middle of r changes nothing and the ends give the full spread: damage 100 with jitter 0.2
  // shows 80 at r = 0, 100 at 0.5 and 120 at 1.
  const float spread = static_cast<float>(damage) * jitter * 2.0f * (r - 0.5f);
  // rint rounds exact halves to the even neighbour in the default rounding mode.
  const double shown = static_cast<double>(damage) + std::rint(static_cast<double>(spread));
  if (!(shown == shown)) return damage;  // a NaN jitter leaves the damage as it is
  // The limits are tested in double before the cast, since converting an out-of-range double to
  // int is undefined behaviour.
  if (shown >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (shown <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(shown);
}

UIDamageNum* UIDamageNumArea::Add(int damage, const glm::vec3& worldPos, bool critical) {
  if (!damageNumPrefab) {
    log::warn("UIDamageNumArea on \"{}\": no damageNumPrefab", Owner().Name());
    return nullptr;
  }
  SceneObject* copy = nullptr;
  try {
    copy = Instantiate(damageNumPrefab, &GetTransform(), GetScene());
  } catch (const ContentError& e) {
    log::error("UIDamageNumArea on \"{}\": {}", Owner().Name(), e.what());
    return nullptr;
  }
  UIDamageNum* num = copy->GetComponent<UIDamageNum>();
  if (!num) {
    log::error("UIDamageNumArea on \"{}\": the template {} carries no UIDamageNum", Owner().Name(),
               damageNumPrefab.path);
    // The copy is already in the scene, so without this a failed Add would leave a stray object
    // behind.
    GetScene().Destroy(copy);
    return nullptr;
  }
  num->Set(damage, worldPos, critical);
  return num;
}

UIDamageNum* UIDamageNumArea::Add(int damage, float jitter, const glm::vec3& worldPos,
                                  bool critical) {
  return Add(Jittered(damage, jitter, Random::Value()), worldPos, critical);
}

}  // namespace rw::game
