// Writes trace lines; cheap to call when nobody listens.
#include "engine/core/Trace.h"

#include <map>

namespace rw {
namespace {
struct TraceState {
  std::FILE* file = nullptr;
  bool ownsFile = false;
  long long frame = 0;
  double time = 0.0;
  int nextId = 1;
  std::map<int, Trace::Listener> listeners;
};
TraceState& State() {
  static TraceState s;
  return s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  auto& s = State();
  if (path.empty()) return true;
  if (path == "-") {
    s.file = stdout;
    s.ownsFile = false;
    return true;
  }
  s.file = std::fopen(path.c_str(), "w");
  s.ownsFile = s.file != nullptr;
  return s.file != nullptr;
}

void Trace::Close() {
  auto& s = State();
  if (s.file) {
    std::fflush(s.file);
    if (s.ownsFile) std::fclose(s.file);
  }
  s.file = nullptr;
  s.ownsFile = false;
}

bool Trace::Enabled() {
  auto& s = State();
  return s.file != nullptr || !s.listeners.empty();
}

void Trace::Emit(std::string_view event, const nlohmann::json& fields) {
  auto& s = State();
  if (!s.file && s.listeners.empty()) return;
  if (s.file) {
    nlohmann::json line = {{"frame", s.frame}, {"t", s.time}, {"event", event}};
    if (fields.is_object()) line.update(fields);
    const std::string text = line.dump();
    std::fputs(text.c_str(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  // Copy so a listener may add or remove listeners while it runs.
  auto listeners = s.listeners;
  for (auto& [id, l] : listeners) l(event, fields);
}

int Trace::AddListener(Listener listener) {
  auto& s = State();
  const int id = s.nextId++;
  s.listeners.emplace(id, std::move(listener));
  return id;
}

void Trace::RemoveListener(int id) { State().listeners.erase(id); }

void Trace::SetStamp(long long frame, double time) {
  State().frame = frame;
  State().time = time;
}

}  // namespace rw
