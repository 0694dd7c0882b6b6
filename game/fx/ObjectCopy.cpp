// Copying live objects through the template format.
#include "game/fx/ObjectCopy.h"

#include <map>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw::game {

// Copies a live object tree by writing it as template JSON, instantiating that, and then restoring
// the references, which the JSON holds only as nulls. CopyObject runs the steps: ObjectToJson
// saves the tree, CopyMap::Walk pairs originals with their copies, and CarryReferences sets the
// copy's references through those pairs. Pairing goes by position, so ObjectToJson,
// CopiedComponents and both walks must skip the same things: dead components, components without a
// type name, and children marked for destruction.
json ObjectToJson(const SceneObject& object) {
  const Transform& t = object.GetTransform();
  // The pose is local, so a copy placed under a different parent, or at the root, may land
  // elsewhere until the caller moves it.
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
    // Without a type name the component could not be built again from the JSON, so it is left out.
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

namespace {

// The components a copy carries, in the order ObjectToJson writes them.
std::vector<Component*> CopiedComponents(const SceneObject& o) {
  std::vector<Component*> out;
  for (const auto& c : o.Components()) {
    if (SceneObject::IsComponentDead(c.get())) continue;
    const std::string& type = c->TypeName().empty() ? ComponentRegistry::NameOf(*c) : c->TypeName();
    if (!type.empty()) out.push_back(c.get());
  }
  return out;
}

// Original -> copy, for every object and component of the copied tree.
struct CopyMap {
  std::map<const Object*, Object*> to;

  void Walk(const SceneObject& from, SceneObject& into) {
    to[&from] = &into;
    // The transform gets its own entry because a reference to it holds the Transform, not the
    // object that owns it.
    to[&from.GetTransform()] = &into.GetTransform();
    const auto a = CopiedComponents(from), b = CopiedComponents(into);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) to[a[i]] = b[i];
    std::vector<const SceneObject*> kids;
    for (const Transform* child : from.GetTransform().Children()) {
      // With children A, B and C, and B awaiting destruction, the JSON holds A and C, so C must
      // pair with the copy's child 1.
      if (!child->Owner().DestroyRequested()) kids.push_back(&child->Owner());
    }
    const auto& copies = into.GetTransform().Children();
    for (size_t i = 0; i < kids.size() && i < copies.size(); ++i)
      Walk(*kids[i], copies[i]->Owner());
  }
  Object* Map(Object* o) const {
    auto it = to.find(o);
    return it == to.end() ? o : it->second;
  }
};

// References into the copied tree point into the copy; references out of it stay as they are.
void CarryReferences(const SceneObject& from, SceneObject& into, const CopyMap& map) {
  const auto a = CopiedComponents(from), b = CopiedComponents(into);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    std::vector<RefSlot> source, target;
    // Built over a RefSlot list, Fields gathers the references that Reflect visits instead of
    // writing values to JSON.
    Fields fa(source), fb(target);
    a[i]->Reflect(fa);
    b[i]->Reflect(fb);
    // Both lists come from the same Reflect code, so slot k stands for the same field on both
    // sides. An empty source slot leaves the copy's slot alone.
    for (size_t k = 0; k < source.size() && k < target.size(); ++k) {
      if (source[k].target) target[k].set(map.Map(source[k].target));
    }
  }
  std::vector<const SceneObject*> kids;
  for (const Transform* child : from.GetTransform().Children()) {
    if (!child->Owner().DestroyRequested()) kids.push_back(&child->Owner());
  }
  const auto& copies = into.GetTransform().Children();
  for (size_t i = 0; i < kids.size() && i < copies.size(); ++i)
    CarryReferences(*kids[i], copies[i]->Owner(), map);
}

}  // namespace

SceneObject* CopyObject(const SceneObject& object, Transform* parent) {
  Template tmpl{"copy of " + object.Name(), ObjectToJson(object)};
  return Instantiate(tmpl, parent, object.GetScene(), [&object](SceneObject* copy) {
    CopyMap map;
    map.Walk(object, *copy);
    // Needs the finished map, since a reference may point to an object that comes later in the
    // tree than its holder.
    CarryReferences(object, *copy, map);
  });
}

}  // namespace rw::game
