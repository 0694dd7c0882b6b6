// Transform tweens the toys need beyond the library's: a local rotation to an orientation and a
// hop in local space.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace rw::game {

// Local rotation to `end`, the shortest way round.
Tween LocalRotateTo(Transform& t, glm::quat end, float duration,
                    TweenManager& m = TweenManager::Main());
// Moves the local position to `end` in `jumps` hops of `height`, landing on `end`.
Tween LocalJumpTo(Transform& t, glm::vec3 end, float height, int jumps, float duration,
                  TweenManager& m = TweenManager::Main());

}  // namespace rw::game
