// Copies a live scene object and its children, with the authored fields of their components as
// they are now. A reference into the copied tree points at the copy's counterpart; a reference
// out of it keeps its target.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"

namespace rw::game {

// The object as template JSON (the scene file's object format).
json ObjectToJson(const SceneObject& object);
// A copy under `parent` (or at the scene root), built and woken like a template copy.
SceneObject* CopyObject(const SceneObject& object, Transform* parent);

}  // namespace rw::game
