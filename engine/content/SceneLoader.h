// Building scene objects from authored JSON: template instantiation and scene files.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Content.h"

namespace rw {

class Scene;
class SceneObject;
class Transform;

// Creates a copy of a template under `parent` (or as a root) and runs its components' Awake and
// OnEnable. References inside the template point into the copy. On a ContentError nothing of
// the copy remains.
SceneObject* Instantiate(const Template& tmpl, Transform* parent, Scene& scene);
SceneObject* Instantiate(const TemplateRef& ref, Transform* parent, Scene& scene);
// The named resource's template, instantiated as a root object.
SceneObject* InstantiateResource(std::string_view name, Scene& scene);

struct SceneFile {
  std::string name;
  std::vector<SceneObject*> roots;
};
// Builds every object of a scene file into `scene`. A broken file leaves nothing behind.
SceneFile LoadSceneObjects(std::string_view relPath, Scene& scene);
// The same from a parsed scene; `file` names it in errors.
SceneFile LoadSceneJson(const json& scene, const std::string& file, Scene& into);
// Reads a scene file as a load would (objects, fields, templates, references) into a scratch
// scene that is thrown away at once: no component wakes up, nothing is drawn or heard. Throws
// the ContentError the real load would, so a broken later level stops the game at launch.
void CheckSceneFile(std::string_view relPath);

}  // namespace rw
