// Tweens of a transform: move, scale, rotate, look at, jump and punch. Each dies with its
// transform.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace rw {

// Every function returns a tween already running on `m`, with the transform as its target.
// `snapping` rounds positions to whole units.

Tween MoveTo(Transform& t, glm::vec3 end, float duration, bool snapping = false,
             TweenManager& m = TweenManager::Main());
Tween LocalMoveTo(Transform& t, glm::vec3 end, float duration, bool snapping = false,
                  TweenManager& m = TweenManager::Main());
Tween LocalMoveXTo(Transform& t, float x, float duration, bool snapping = false,
                   TweenManager& m = TweenManager::Main());
Tween LocalMoveYTo(Transform& t, float y, float duration, bool snapping = false,
                   TweenManager& m = TweenManager::Main());
Tween MoveYTo(Transform& t, float y, float duration, bool snapping = false,
              TweenManager& m = TweenManager::Main());

Tween ScaleTo(Transform& t, glm::vec3 end, float duration, TweenManager& m = TweenManager::Main());
Tween ScaleTo(Transform& t, float end, float duration, TweenManager& m = TweenManager::Main());
// Adds `by` to the local scale over the duration, on top of whatever else changes it (punches
// and other relative tweens add up with it; an absolute tween overrides it while it runs).
Tween ScaleBy(Transform& t, glm::vec3 by, float duration, TweenManager& m = TweenManager::Main());

// World rotation, the shortest way round.
Tween RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration,
               TweenManager& m = TweenManager::Main());
Tween RotateTo(Transform& t, glm::quat end, float duration, TweenManager& m = TweenManager::Main());
// Adds Euler angles about the object's own axes; 360 about y is one full turn.
Tween RotateByLocal(Transform& t, glm::vec3 eulerDegrees, float duration,
                    TweenManager& m = TweenManager::Main());
// Turns to face a world point when it runs (it has no duration).
Tween LookAtPoint(Transform& t, glm::vec3 worldPoint, TweenManager& m = TweenManager::Main());

// Moves to `end` in `jumps` hops of `height` above the straight path, landing on `end`.
Tween JumpTo(Transform& t, glm::vec3 end, float height, int jumps, float duration,
             bool snapping = false, TweenManager& m = TweenManager::Main());

// Shakes away from the start value by `punch` and back: `vibrato` swings over the duration,
// `elasticity` (0..1) how far each swing goes past the start the other way. The swing is an
// offset added to the value, so it ends where it began plus whatever other tweens changed
// meanwhile.
Tween PunchPosition(Transform& t, glm::vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f, bool snapping = false,
                    TweenManager& m = TweenManager::Main());
Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f, TweenManager& m = TweenManager::Main());
Tween PunchRotation(Transform& t, glm::vec3 punchDegrees, float duration, int vibrato = 10,
                    float elasticity = 1.0f, TweenManager& m = TweenManager::Main());

// The punch curve: 0 at both ends, swinging `vibrato` times with a linearly fading amplitude.
float PunchWave(float progress, int vibrato, float elasticity);

}  // namespace rw
