// Dispatches named events over snapshots, so listeners may change the bus while it runs.
#include "engine/services/EventBus.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace rw {
namespace {

// Keeps listeners by event name and calls them in order of subscription, next to a separate store
// of one JSON value per name. Emitting walks a copied list of shared entries, so listeners may
// subscribe, unsubscribe, clear or emit again meanwhile. Removal marks an entry dead as well as
// erasing it, which is how running emits learn of it. The state is shared and has no lock, so
// callers must not use it from several threads at once.
struct Entry {
  int id = 0;
  bool live = true;
  EventBus::Listener listener;
};

// Deep enough for any real chain of events; a listener that re-emits its own event forever stops
// here instead of overflowing the stack.
constexpr int kMaxEmitDepth = 64;

struct BusState {
  int nextId = 1;
  int depth = 0;
  std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> listeners;
  // Lets Unsubscribe go from an id straight to the one list that holds it.
  std::map<int, std::string> nameOf;
  std::map<std::string, nlohmann::json, std::less<>> data;
};

BusState& State() {
  static BusState s;
  return s;
}

}  // namespace

int EventBus::Subscribe(std::string_view name, Listener listener) {
  BusState& s = State();
  // Ids start at 1, so 0 is free to mean "no subscription" in Subscription.
  const int id = s.nextId++;
  auto entry = std::make_shared<Entry>(Entry{id, true, std::move(listener)});
  auto it = s.listeners.find(name);
  if (it == s.listeners.end())
    it = s.listeners.emplace(std::string(name), decltype(it->second){}).first;
  it->second.push_back(std::move(entry));
  s.nameOf.emplace(id, std::string(name));
  return id;
}

void EventBus::Unsubscribe(int id) {
  BusState& s = State();
  const auto name = s.nameOf.find(id);
  // An unknown or already removed id does nothing, so unsubscribing after Clear is harmless.
  if (name == s.nameOf.end()) return;
  const auto list = s.listeners.find(name->second);
  if (list != s.listeners.end()) {
    auto& entries = list->second;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if ((*it)->id != id) continue;
      (*it)->live = false;  // an emit holding a snapshot skips it from now on
      entries.erase(it);
      break;
    }
    if (entries.empty()) s.listeners.erase(list);
  }
  s.nameOf.erase(name);
}

void EventBus::Emit(std::string_view name) {
  BusState& s = State();
  const auto list = s.listeners.find(name);
  if (list == s.listeners.end()) return;
  // The 64th nested emit still runs, at depth 63; the 65th finds depth 64 and is dropped.
  if (s.depth >= kMaxEmitDepth) {
    log::error("event bus: \"{}\" emitted {} levels deep inside other emits; dropped", name,
               s.depth);
    return;
  }
  const std::vector<std::shared_ptr<Entry>> snapshot = list->second;
  // Copied because the caller's view may point into text that a listener frees.
  const std::string eventName(name);
  ++s.depth;
  // Restores the depth even if a listener throws.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{s.depth};
  for (const auto& entry : snapshot) {
    if (entry->live && entry->listener) entry->listener(eventName);
  }
}

void EventBus::SetData(std::string_view name, nlohmann::json value) {
  State().data.insert_or_assign(std::string(name), std::move(value));
}

nlohmann::json EventBus::GetData(std::string_view name) {
  const auto& data = State().data;
  const auto it = data.find(name);
  return it == data.end() ? nlohmann::json() : it->second;
}

void EventBus::Clear() {
  BusState& s = State();
  // Marking entries dead stops emits already under way. The id counter is kept, so an old
  // Subscription cannot remove a newer listener.
  for (auto& [name, entries] : s.listeners)
    for (auto& entry : entries) entry->live = false;
  s.listeners.clear();
  s.nameOf.clear();
  s.data.clear();
}

}  // namespace rw
