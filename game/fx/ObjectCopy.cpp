// Copying live objects through the template format.
#include "game/fx/ObjectCopy.h"

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw::game {

json ObjectToJson(const SceneObject& object) {
  const Transform& t = object.GetTransform();
  json j = {{"name", object.Name()},
            {"tag", object.Tag()},
            {"layer", object.Layer()},
            {"position", WriteValue(t.LocalPosition())},
            {"rotation", WriteValue(t.LocalRotation())},
            {"scale", WriteValue(t.LocalScale())}};
  if (!object.ActiveSelf()) j["active"] = false;
  json comps = json::array();
  for (const auto& c : object.Components()) {
    if (SceneObject::IsComponentDead(c.get())) continue;
    const std::string& type = c->TypeName().empty() ? ComponentRegistry::NameOf(*c) : c->TypeName();
    if (type.empty()) continue;
    json cj = json::object();
    Fields f(cj);
    c->Reflect(f);
    // A reference writes as null, which reads back as empty.
    cj["type"] = type;
    if (!c->Enabled()) cj["enabled"] = false;
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  json children = json::array();
  for (const Transform* child : t.Children()) {
    if (!child->Owner().DestroyRequested()) children.push_back(ObjectToJson(child->Owner()));
  }
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

SceneObject* CopyObject(const SceneObject& object, Transform* parent) {
  Template tmpl{"copy of " + object.Name(), ObjectToJson(object)};
  return Instantiate(tmpl, parent, object.GetScene());
}

}  // namespace rw::game
