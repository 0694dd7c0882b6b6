// Writes trace lines; cheap to call when nobody listens.
#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>
#include <map>

namespace rw {
namespace {
// Sends each event to an optional output file and to the registered listeners, all kept in one
// process-wide state made on first use. SetStamp sets the frame and time that later lines carry,
// and Emit writes the line before it calls the listeners. A failed write does not stop the trace;
// it is remembered until Close reports it. There is no locking, so calls belong on one thread.
struct TraceState {
  std::FILE* file = nullptr;
  bool ownsFile = false;
  bool failed = false;
  std::string error;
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
  // The result for the previous file is dropped here; call Close first to learn whether that file
  // was complete.
  Close();
  auto& s = State();
  s.failed = false;
  s.error.clear();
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

namespace {
void NoteFailure(TraceState& s) {
  // The first failure is kept, as later ones may only follow from it.
  if (s.failed) return;
  s.failed = true;
  s.error = std::strerror(errno);
}
}  // namespace

bool Trace::Close() {
  auto& s = State();
  if (s.file) {
    if (std::fflush(s.file) != 0) NoteFailure(s);
    // Standard output is flushed but not closed, since the trace does not own it.
    if (s.ownsFile && std::fclose(s.file) != 0) NoteFailure(s);
  }
  s.file = nullptr;
  s.ownsFile = false;
  const bool ok = !s.failed;
  // The error text stays readable through LastError until the next Open.
  s.failed = false;
  return ok;
}

const std::string& Trace::LastError() {
  return State().error;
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
    // A field with the same name replaces the stamp: passing "t" overwrites the time. Listeners
    // get only the fields, without the stamp.
    if (fields.is_object()) line.update(fields);
    // Names come from files and content: bytes that are not UTF-8 are written as U+FFFD.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (std::fputs(text.c_str(), s.file) < 0 || std::fputc('\n', s.file) == EOF ||
        std::fflush(s.file) != 0) {
      NoteFailure(s);
    }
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

void Trace::RemoveListener(int id) {
  State().listeners.erase(id);
}

void Trace::SetStamp(long long frame, double time) {
  State().frame = frame;
  State().time = time;
}

}  // namespace rw
