// Object trees from JSON: staged creation, deferred references, then the lifecycle calls.
#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw {
namespace {

// One build: everything it creates, its contexts and its pending references.
struct Build {
  Scene& scene;
  // A deque, because BuildTemplateCopy and BuildScene keep a reference to the context they add
  // while nested template copies add more; a vector could move the elements and leave those
  // references dangling.
  std::deque<LoadContext> contexts;
  std::vector<std::function<void()>> fixups;
  // Filled in creation order, so a parent stands before its children, and Activate wakes
  // components in that same order.
  std::vector<SceneObject*> created;
  // Only the objects made without a parent. The scene's reference resolver reads this list through
  // a pointer, so it also sees roots added after the resolver was set up.
  std::vector<SceneObject*> roots;
  // The template files being copied, outermost first: a file met again includes itself.
  std::vector<std::string> templates;
  // Counts open BuildObject calls, not hierarchy levels: a template copy takes two, one for the
  // object naming the template and one for the template's own root.
  int depth = 0;

  explicit Build(Scene& s) : scene(s) {}

  void RunFixups() {
    // Fix-ups may add more (nested templates); run until none are left.
    for (size_t i = 0; i < fixups.size(); ++i) {
      // Moved out before the call, since a fix-up that adds another can make the vector
      // reallocate, which would destroy the function while it runs.
      auto fn = std::move(fixups[i]);
      fn();
    }
    fixups.clear();
  }
  // Undoes a failed build. An object is a top if it has no parent or its parent was not created by
  // this build, so a copy placed under an existing object is removed without touching that object.
  // All tops are found before the first is destroyed, because the search reads parents.
  void Abort() {
    // Only the tops: each takes its subtree with it, and a large build is undone in one pass.
    const std::unordered_set<const SceneObject*> mine(created.begin(), created.end());
    std::vector<SceneObject*> tops;
    for (SceneObject* o : created) {
      const Transform* parent = o->GetTransform().Parent();
      if (!parent || !mine.count(&parent->Owner())) tops.push_back(o);
    }
    for (SceneObject* o : tops) scene.DestroyImmediate(o);
  }
  // Runs after every object exists and references are resolved, so a waking component finds the
  // whole tree in place. An earlier component may have asked for an object's destruction or
  // switched it off, hence the test for each object just before its turn.
  void Activate() {
    for (SceneObject* o : created) {
      if (o->DestroyRequested() || !o->ActiveInHierarchy()) continue;
      // Activation can run component code that attaches further components to the same object, so
      // the loop goes over a copy of the pointers rather than the live list.
      std::vector<Component*> comps;
      for (auto& c : o->Components()) comps.push_back(c.get());
      for (Component* c : comps) Scene::Activate(c);
    }
  }
};

SceneObject* BuildObject(Build& b, const json& j, const std::string& ptr, Transform* parent,
                         LoadContext& ctx);

// Each key is optional and an absent one leaves the current value alone. This matters for template
// copies, where the header is read a second time over the finished copy and should change only
// what the copying object states.
void ReadTransform(const json& j, const std::string& ptr, SceneObject& o, const LoadContext& ctx) {
  Transform& t = o.GetTransform();
  if (auto it = j.find("position"); it != j.end()) {
    glm::vec3 v = t.LocalPosition();
    ReadValue(*it, v, ptr + "/position", ctx);
    t.SetLocalPosition(v);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    glm::quat q = t.LocalRotation();
    ReadValue(*it, q, ptr + "/rotation", ctx);
    t.SetLocalRotation(q);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    glm::vec3 v = t.LocalScale();
    ReadValue(*it, v, ptr + "/scale", ctx);
    t.SetLocalScale(v);
  }
  if (auto it = j.find("rectTransform"); it != j.end()) {
    // Null for an object created without a rect. Fail has to leave by exception here, as rt is
    // dereferenced right after.
    RectTransform* rt = o.GetRectTransform();
    if (!rt)
      ctx.Fail(ptr + "/rectTransform",
               "only an interface element (\"rect\": true) has a rectTransform");
    // Gives the RectTransform the Reflect method that ReadRecord works through. It holds a
    // pointer, so the values land directly in the object's own transform.
    struct RectFields {
      RectTransform* rt;
      void Reflect(Fields& f) {
        f("anchorMin", rt->anchorMin);
        f("anchorMax", rt->anchorMax);
        f("pivot", rt->pivot);
        f("anchoredPosition", rt->anchoredPosition);
        f("sizeDelta", rt->sizeDelta);
      }
    } rf{rt};
    ReadRecord(*it, rf, ptr + "/rectTransform", ctx);
  }
}

// Shared by new objects, by the object naming a template, and by the "SceneObject" section of
// overrides. It doesn't handle "active"; each caller reads that itself after the header.
void ReadObjectHeader(const json& j, const std::string& ptr, SceneObject& o,
                      const LoadContext& ctx) {
  if (auto it = j.find("name"); it != j.end()) {
    std::string name;
    ReadValue(*it, name, ptr + "/name", ctx);
    o.SetName(name);
  }
  if (auto it = j.find("tag"); it != j.end()) {
    std::string tag;
    ReadValue(*it, tag, ptr + "/tag", ctx);
    o.SetTag(tag);
  }
  // A layer is given by name or by number. A negative result from the name lookup means unknown,
  // and a number must lie in 0 to 31, so 32 is refused.
  if (auto it = j.find("layer"); it != j.end()) {
    int layer = 0;
    if (it->is_string()) {
      layer = Content::LayerFromName(it->get<std::string>());
      if (layer < 0) ctx.Fail(ptr + "/layer", "unknown layer \"" + it->get<std::string>() + "\"");
    } else {
      ReadValue(*it, layer, ptr + "/layer", ctx);
      if (layer < 0 || layer > 31) ctx.Fail(ptr + "/layer", "a layer is 0 to 31");
    }
    o.SetLayer(layer);
  }
  if (auto it = j.find("surviveLoad"); it != j.end()) {
    bool s = false;
    ReadValue(*it, s, ptr + "/surviveLoad", ctx);
    // Marking works one way: false leaves an object that its template already marked as it was.
    if (s) o.MarkSurviveLoad();
  }
  ReadTransform(j, ptr, o, ctx);
}

void ReadComponents(Build& b, const json& arr, const std::string& ptr, SceneObject& o,
                    LoadContext& ctx) {
  if (!arr.is_array())
    ctx.Fail(ptr, "expected an array of components, got " + fields_detail::TypeOf(arr));
  for (size_t i = 0; i < arr.size(); ++i) {
    const std::string p = ptr + "/" + std::to_string(i);
    const json& cj = arr[i];
    if (!cj.is_object()) ctx.Fail(p, "expected a component object");
    if (!cj.contains("type") || !cj["type"].is_string())
      ctx.Fail(p + "/type", "missing component \"type\"");
    const std::string type = cj["type"].get<std::string>();
    auto comp = ComponentRegistry::Create(type);
    if (!comp) ctx.Fail(p + "/type", "unknown component type \"" + type + "\"");
    if (auto it = cj.find("enabled"); it != cj.end()) {
      bool e = true;
      ReadValue(*it, e, p + "/enabled", ctx);
      comp->SetEnabledSilently(e);
    }
    // The object takes ownership here, before the fields are read, so if ReadRecord throws, the
    // component goes away with its object in Abort. The raw pointer is kept because comp is empty
    // after the move.
    Component* raw = o.Attach(std::move(comp), false);
    ReadRecord(cj, *raw, p, ctx, {"type", "enabled"});
  }
  (void)b;
}

// Field overrides on a template copy: {"<path or .>": {"<ComponentType>": {fields}}}.
void ApplyOverrides(const json& ov, const std::string& ptr, SceneObject& root, LoadContext& ctx) {
  if (!ov.is_object()) ctx.Fail(ptr, "expected an object of overrides");
  for (auto it = ov.begin(); it != ov.end(); ++it) {
    const std::string p = ptr + "/" + it.key();
    SceneObject* target = &root;
    // Both "." and an empty key mean the root of the copy; any other key is a path below it.
    if (it.key() != "." && !it.key().empty()) {
      Transform* t = root.GetTransform().FindPath(it.key());
      if (!t) ctx.Fail(p, "the template has no object \"" + it.key() + "\"");
      target = &t->Owner();
    }
    if (!it->is_object()) ctx.Fail(p, "expected an object of component fields");
    for (auto ct = it->begin(); ct != it->end(); ++ct) {
      const std::string cp = p + "/" + ct.key();
      // This key addresses the object itself rather than a component, so the component search
      // below is skipped.
      if (ct.key() == "SceneObject") {
        ReadObjectHeader(*ct, cp, *target, ctx);
        if (auto a = ct->find("active"); a != ct->end()) {
          bool on = true;
          ReadValue(*a, on, cp + "/active", ctx);
          target->SetActive(on);
        }
        continue;
      }
      Component* comp = nullptr;
      // The first component of the type is taken, so when an object carries two of the same type,
      // overrides reach only the earlier one.
      for (auto& c : target->Components()) {
        if (c->TypeName() == ct.key()) {
          comp = c.get();
          break;
        }
      }
      if (!comp) ctx.Fail(cp, "\"" + target->Name() + "\" has no " + ct.key());
      if (auto e = ct->find("enabled"); e != ct->end()) {
        bool on = true;
        ReadValue(*e, on, cp + "/enabled", ctx);
        comp->SetEnabledSilently(on);
      }
      ReadRecord(*ct, *comp, cp, ctx, {"enabled"});
    }
  }
}

// Keeps the walk bounded: no template inside itself, no hierarchy deeper or larger than the limits.
struct Nesting {
  Build& b;
  Nesting(Build& build, const std::string& ptr, const LoadContext& ctx) : b(build) {
    // If this throws, the destructor does not run and the count stays raised, which no longer
    // matters because the exception ends the whole build.
    if (++b.depth > ContentLimits::kMaxObjectDepth) {
      ctx.Fail(ptr.empty() ? "/" : ptr, "objects nested deeper than " +
                                            std::to_string(ContentLimits::kMaxObjectDepth) +
                                            " levels");
    }
    // Tested before the object is created: with a limit of N, the Nth object still passes at a
    // count of N - 1 and the next one is refused.
    if (b.created.size() >= ContentLimits::kMaxObjectsPerBuild) {
      ctx.Fail(ptr.empty() ? "/" : ptr,
               "more than " + std::to_string(ContentLimits::kMaxObjectsPerBuild) + " objects");
    }
  }
  ~Nesting() { --b.depth; }
};

// The list holds only the templates still being copied, so using one file twice side by side is
// allowed. If A contains B and B contains A, the list is A, B when A is met again, and the message
// shows A -> B -> A.
void CheckNotIncluded(const Build& b, const std::string& file, const std::string& ptr,
                      const LoadContext& ctx) {
  if (std::find(b.templates.begin(), b.templates.end(), file) == b.templates.end()) return;
  std::string chain;
  for (const auto& t : b.templates) chain += t + " -> ";
  ctx.Fail(ptr, "template \"" + file + "\" includes itself (" + chain + file + ")");
}

SceneObject* BuildTemplateCopy(Build& b, const Template& tmpl, Transform* parent) {
  b.templates.push_back(tmpl.file);
  b.contexts.push_back(LoadContext{tmpl.file, nullptr, &b.fixups});
  LoadContext& tctx = b.contexts.back();
  // The resolver is needed before the root exists, so it looks through this shared holder, which
  // is filled once BuildObject returns. Sharing keeps the holder alive as long as the context that
  // stores the resolver.
  auto rootHolder = std::make_shared<SceneObject*>(nullptr);
  tctx.resolve = [rootHolder](std::string_view path) -> SceneObject* {
    SceneObject* root = *rootHolder;
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->GetTransform().FindPath(path);
    return t ? &t->Owner() : nullptr;
  };
  // The template's own references resolve inside the copy, before any override applies.
  std::vector<std::function<void()>> outer;
  // Sets the caller's pending fix-ups aside so that RunFixups below runs only this template's. The
  // swap exchanges contents, so the address of b.fixups held by every context stays valid. The
  // caller's entries return afterwards and wait for their own objects to be complete.
  outer.swap(b.fixups);
  SceneObject* root = BuildObject(b, tmpl.root, "", parent, tctx);
  *rootHolder = root;
  b.RunFixups();
  b.fixups.swap(outer);
  b.templates.pop_back();
  return root;
}

// Builds one object and, by recursion, its children or template. `ptr` grows with each step, as in
// /objects/0/children/2, so an error names the exact place in the file that ctx stands for.
SceneObject* BuildObject(Build& b, const json& j, const std::string& ptr, Transform* parent,
                         LoadContext& ctx) {
  if (!j.is_object())
    ctx.Fail(ptr.empty() ? "/" : ptr, "expected an object, got " + fields_detail::TypeOf(j));
  const Nesting nesting(b, ptr, ctx);
  static const std::initializer_list<std::string_view> kKeys = {
      "name",  "tag",           "layer",       "active",     "rect",     "position", "rotation",
      "scale", "rectTransform", "surviveLoad", "components", "children", "template", "overrides"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(kKeys.begin(), kKeys.end(), it.key()) == kKeys.end())
      ctx.Fail(ptr + "/" + it.key(), "unknown field");
  }

  SceneObject* o = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) ctx.Fail(ptr + "/template", "expected a template path");
    if (j.contains("components") || j.contains("children")) {
      ctx.Fail(ptr + "/template",
               "a template copy takes \"overrides\", not components or children");
    }
    auto tmpl = Content::LoadTemplate(t->get<std::string>(), ctx.file, ptr + "/template");
    CheckNotIncluded(b, tmpl->file, ptr + "/template", ctx);
    // The nested BuildObject call records the copy in created and, without a parent, in roots, so
    // neither is done here. The header and then the overrides follow, read with the outer ctx, so
    // their references resolve in the surrounding file and later values win.
    o = BuildTemplateCopy(b, *tmpl, parent);
    ReadObjectHeader(j, ptr, *o, ctx);
    if (auto ov = j.find("overrides"); ov != j.end())
      ApplyOverrides(*ov, ptr + "/overrides", *o, ctx);
  } else {
    if (j.contains("overrides"))
      ctx.Fail(ptr + "/overrides", "overrides apply to template copies only");
    // The presence of "rectTransform" implies a rect, and an explicit "rect" has the last word:
    // "rect": false together with "rectTransform" ends in the error raised by ReadTransform.
    bool rect = j.contains("rectTransform");
    if (auto r = j.find("rect"); r != j.end()) ReadValue(*r, rect, ptr + "/rect", ctx);
    o = b.scene.CreateObject("Object", parent, rect);
    // Recorded before anything else is read, so that a failure in the header, components or
    // children still lets Abort find the object.
    b.created.push_back(o);
    if (!parent) b.roots.push_back(o);
    ReadObjectHeader(j, ptr, *o, ctx);
    if (auto c = j.find("components"); c != j.end())
      ReadComponents(b, *c, ptr + "/components", *o, ctx);
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) ctx.Fail(ptr + "/children", "expected an array of objects");
      for (size_t i = 0; i < ch->size(); ++i) {
        BuildObject(b, (*ch)[i], ptr + "/children/" + std::to_string(i), &o->GetTransform(), ctx);
      }
    }
  }
  if (auto a = j.find("active"); a != j.end()) {
    bool on = true;
    ReadValue(*a, on, ptr + "/active", ctx);
    // No lifecycle has run yet, so this only records the flag.
    if (!on) o->SetActive(false);
  }
  return o;
}

}  // namespace

SceneObject* Instantiate(const Template& tmpl, Transform* parent, Scene& scene) {
  Build b(scene);
  SceneObject* root = nullptr;
  try {
    root = BuildTemplateCopy(b, tmpl, parent);
  } catch (...) {
    b.Abort();
    throw;
  }
  // Outside the try block: an exception from a waking component passes on without undoing the
  // copy.
  b.Activate();
  return root;
}

SceneObject* Instantiate(const TemplateRef& ref, Transform* parent, Scene& scene) {
  if (!ref.tmpl) return nullptr;
  return Instantiate(*ref.tmpl, parent, scene);
}

SceneObject* InstantiateResource(std::string_view name, Scene& scene) {
  return Instantiate(*Content::LoadResource(name), nullptr, scene);
}

SceneFile LoadSceneObjects(std::string_view relPath, Scene& scene) {
  auto j = Content::LoadJson(relPath);
  return LoadSceneJson(*j, std::string(relPath), scene);
}

namespace {
SceneFile BuildScene(const json& sceneJson, const std::string& file, Scene& scene, bool activate);
}

SceneFile LoadSceneJson(const json& sceneJson, const std::string& file, Scene& scene) {
  return BuildScene(sceneJson, file, scene, true);
}

// The returned SceneFile is dropped because its roots point into the scratch scene. The inner
// block makes that scene end before the former current scene is set again.
void CheckSceneFile(std::string_view relPath) {
  auto j = Content::LoadJson(relPath);
  Scene* current = Scene::Current();
  {
    Scene scratch;
    BuildScene(*j, std::string(relPath), scratch, false);
  }
  Scene::SetCurrent(current);
}

namespace {
SceneFile BuildScene(const json& sceneJson, const std::string& file, Scene& scene, bool activate) {
  const json* j = &sceneJson;
  Build b(scene);
  b.contexts.push_back(LoadContext{file, nullptr, &b.fixups});
  LoadContext& ctx = b.contexts.back();
  SceneFile out;
  try {
    if (!j->is_object()) ctx.Fail("", "a scene file must be one object");
    for (auto it = j->begin(); it != j->end(); ++it) {
      if (it.key() != "name" && it.key() != "objects") ctx.Fail("/" + it.key(), "unknown field");
    }
    // The file's stem is the default name, so scenes/level_01.json gives "level_01" unless "name"
    // says otherwise.
    out.name = std::filesystem::path(file).stem().string();
    if (auto n = j->find("name"); n != j->end()) ReadValue(*n, out.name, "/name", ctx);
    std::vector<SceneObject*>* roots = &b.roots;
    // For "Canvas/Panel/Title" the root name is "Canvas" and the rest, "Panel/Title", is searched
    // below it. Roots may share a name: if the path is not found under one, the search goes on to
    // the next. Without a slash the first root of that name is the answer.
    ctx.resolve = [roots](std::string_view path) -> SceneObject* {
      const size_t slash = path.find('/');
      const std::string_view rootName = path.substr(0, slash);
      for (SceneObject* r : *roots) {
        if (r->Name() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->GetTransform().FindPath(path.substr(slash + 1))) return &t->Owner();
      }
      return nullptr;
    };
    if (auto objs = j->find("objects"); objs != j->end()) {
      if (!objs->is_array()) ctx.Fail("/objects", "expected an array of objects");
      for (size_t i = 0; i < objs->size(); ++i) {
        BuildObject(b, (*objs)[i], "/objects/" + std::to_string(i), nullptr, ctx);
      }
    }
    // Waits until every object is built, so a reference may name an object that comes later in the
    // file. Being inside the try block, a failing fix-up also undoes the scene.
    b.RunFixups();
  } catch (...) {
    b.Abort();
    throw;
  }
  out.roots = b.roots;
  if (activate) b.Activate();
  return out;
}
}  // namespace

}  // namespace rw
