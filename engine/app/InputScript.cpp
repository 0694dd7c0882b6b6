// Reading and replaying input scripts.
#include "engine/app/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rw {

namespace {
// Turns a text of JSON lines into timed input events and hands them out as the clock passes them.
// Load checks and reads the file, Parse validates each line and builds one event from it, and
// errors in a line go through Fail, which puts file and line number in front. Parse leaves the
// events sorted by time; Dispatch depends on that, as it walks them with a cursor that only moves
// forward and stops at the first event not yet due.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& msg) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + msg);
}

float Coord(const nlohmann::json& j, const char* key, const std::string& file, int line) {
  auto it = j.find(key);
  if (it == j.end()) Fail(file, line, std::string("missing \"") + key + "\"");
  if (!it->is_number()) Fail(file, line, std::string("\"") + key + "\" must be a number");
  const double v = it->get<double>();
  // Both limits are allowed, and the check is made on the double before it is narrowed.
  if (!(v >= -100000 && v <= 100000))
    Fail(file, line, std::string("\"") + key + "\" is out of range");
  return static_cast<float>(v);
}
}  // namespace

InputScript InputScript::Load(const std::string& path) {
  // Read whole: only a regular file of a bounded size (not /dev/zero, not a pipe).
  std::error_code ec;
  // The error_code form does not throw, so a missing file passes on to the open below and gets its
  // message there.
  const auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw std::runtime_error(path + ": the input script must be a regular file");
  }
  // On failure file_size returns the largest possible value, which would look like a huge file.
  // The ec test has to stand on the right of &&, after the call has set it.
  if (std::filesystem::file_size(path, ec) > kMaxBytes && !ec) {
    throw std::runtime_error(path + ": the input script is larger than " +
                             std::to_string(kMaxBytes >> 20) + " MB");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the input script");
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path);
}

InputScript InputScript::Parse(const std::string& text, const std::string& file) {
  InputScript script;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++lineNo;
    // Counting \r as blank lets empty lines in files with CRLF endings be skipped too.
    const auto first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    // The JSON reader would take a NUL byte for the end of the line and ignore the rest.
    if (raw.find('\0') != std::string::npos) Fail(file, lineNo, "a NUL byte");
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(raw);
    } catch (const nlohmann::json::exception& e) {
      // Syntax errors, and numbers too large for a double.
      Fail(file, lineNo, std::string("not a JSON line: ") + e.what());
    }
    if (!j.is_object()) Fail(file, lineNo, "expected a JSON object");
    ScriptEvent ev;
    ev.line = lineNo;
    auto t = j.find("t");
    if (t == j.end() || !t->is_number()) Fail(file, lineNo, "missing number \"t\" (seconds)");
    ev.t = t->get<double>();
    // Zero is allowed, 1e7 is not.
    if (!(ev.t >= 0 && ev.t < 1e7)) Fail(file, lineNo, "\"t\" must be a time in seconds from 0");
    int kinds = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "pointer" || k == "press" || k == "app" || k == "stick" || k == "submit" ||
          k == "key") {
        ++kinds;
      } else if (k != "t" && k != "x" && k != "y") {
        Fail(file, lineNo, "unknown field \"" + k + "\"");
      }
    }
    // A line holding both "pointer" and "key" counts 2 and one with only "t" counts 0; both are
    // refused. The branches below rely on this: their order does not matter, and the last one can
    // take "app" as present.
    if (kinds != 1) {
      Fail(file, lineNo,
           "expected exactly one of \"pointer\", \"press\", \"stick\", \"submit\", \"key\" or "
           "\"app\"");
    }
    if (auto p = j.find("pointer"); p != j.end()) {
      // A value that is not a string becomes empty and falls into the same error as an unknown
      // word.
      const std::string v = p->is_string() ? p->get<std::string>() : "";
      if (v == "down") {
        ev.kind = ScriptEvent::Kind::PointerDown;
      } else if (v == "move") {
        ev.kind = ScriptEvent::Kind::PointerMove;
      } else if (v == "up") {
        ev.kind = ScriptEvent::Kind::PointerUp;
      } else {
        Fail(file, lineNo, "\"pointer\" must be \"down\", \"move\" or \"up\"");
      }
      // "up" may leave out its position, but not half of it: with "x" alone, Coord fails on the
      // missing "y".
      if (ev.kind != ScriptEvent::Kind::PointerUp || j.contains("x") || j.contains("y")) {
        ev.x = Coord(j, "x", file, lineNo);
        ev.y = Coord(j, "y", file, lineNo);
      }
    } else if (auto st = j.find("stick"); st != j.end()) {
      // The gamepad's left stick, held where it is put until the next "stick" line.
      if (!st->is_number() || !(st->get<double>() >= -1 && st->get<double>() <= 1))
        Fail(file, lineNo, "\"stick\" must be a number from -1 (left) to 1 (right)");
      ev.kind = ScriptEvent::Kind::Stick;
      // The stick has no field of its own; its position travels in x.
      ev.x = st->get<float>();
    } else if (auto sb = j.find("submit"); sb != j.end()) {
      // An explicit false is an error, not a line without effect.
      if (!sb->is_boolean() || !sb->get<bool>()) Fail(file, lineNo, "\"submit\" must be true");
      ev.kind = ScriptEvent::Kind::Submit;
    } else if (auto b = j.find("press"); b != j.end()) {
      if (!b->is_string() || b->get<std::string>().empty())
        Fail(file, lineNo, "\"press\" must be a button name");
      ev.kind = ScriptEvent::Kind::Press;
      ev.name = b->get<std::string>();
    } else if (auto key = j.find("key"); key != j.end()) {
      static constexpr const char* kKeys[] = {"escape", "p",    "start", "up",
                                              "down",   "left", "right"};
      const std::string v = key->is_string() ? key->get<std::string>() : "";
      // The match is exact and case-sensitive, so "Escape" is refused.
      if (std::find(std::begin(kKeys), std::end(kKeys), v) == std::end(kKeys))
        Fail(file, lineNo,
             "\"key\" must be \"escape\", \"p\", \"start\", \"up\", \"down\", \"left\" or "
             "\"right\"");
      ev.kind = ScriptEvent::Kind::Key;
      ev.name = v;
    } else {
      const auto& a = j["app"];
      const std::string v = a.is_string() ? a.get<std::string>() : "";
      if (v == "hide") {
        ev.kind = ScriptEvent::Kind::AppHide;
      } else if (v == "show") {
        ev.kind = ScriptEvent::Kind::AppShow;
      } else if (v == "blur") {
        ev.kind = ScriptEvent::Kind::AppBlur;
      } else {
        Fail(file, lineNo, "\"app\" must be \"hide\", \"show\" or \"blur\"");
      }
    }
    script.events_.push_back(ev);
  }
  // Lines may be written in any time order. Stable sorting keeps events with equal times in file
  // order, so a "down" and an "up" both at 1.0 are not swapped.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
  return script;
}

void InputScript::Dispatch(double now, const std::function<void(const ScriptEvent&)>& sink) {
  // The small tolerance absorbs rounding in a summed clock: ten steps of 0.1 add up to just under
  // 1, and an event at 1 still fires on that step. Every event due by now goes out in one call, so
  // a long frame skips none.
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    sink(events_[next_]);
    // Advances only after the sink returns, so if it throws, the same event is next again.
    ++next_;
  }
}

}  // namespace rw
