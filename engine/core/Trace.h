// The game-event trace: JSON lines of {"frame":N,"t":T,"event":"NAME",...} for tests and tools.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rw {

class Trace {
 public:
  // Starts writing to a file path, or to standard output for "-". An empty path turns it off.
  static bool Open(const std::string& path);
  // False when any line could not be written in full (a full disk): the trace is cut short.
  static bool Close();
  // What went wrong with the last failed write.
  static const std::string& LastError();
  static bool Enabled();

  // Writes one event line, stamped with the current frame and game time. Fields are merged in.
  static void Emit(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());

  // Tests can listen to events without a file.
  using Listener = std::function<void(std::string_view event, const nlohmann::json& fields)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // The frame loop keeps the stamp current.
  static void SetStamp(long long frame, double time);
};

}  // namespace rw
