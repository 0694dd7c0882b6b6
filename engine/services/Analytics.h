// Progression analytics: one JSON line per event in analytics.jsonl beside the save file.
#pragma once

#include <filesystem>
#include <string_view>

namespace rw {

enum class ProgressionStatus { Start, Fail, Complete };

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Events go to the save store's folder; `Initialize` fixes the folder at the time of the call.
  static void Initialize();
  static bool IsInitialized();
  static std::filesystem::path FilePath();

  // Appends {"time", "event":"progression", "status", "name"} and emits the trace event
  // `analytics` {status, name}. An event before `Initialize` initialises first, with a warning.
  static void ProgressionEvent(ProgressionStatus status, std::string_view name);

  static const char* StatusName(ProgressionStatus status);

  // Forgets the initialisation, for tests and restarts.
  static void Shutdown();
};

}  // namespace rw
