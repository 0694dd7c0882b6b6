// Log set-up.
#include "engine/core/Log.h"

#include <filesystem>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace rw::log {

// Builds one logger over a stderr sink and, when a path is given and opens, a file sink, then
// makes it spdlog's default. A refused or failed file is reported straight through the console
// sink, since the logger does not exist yet, and logging carries on without it.
void Init(const std::string& filePath, bool verbose) {
  std::vector<spdlog::sink_ptr> sinks;
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  console->set_level(verbose ? spdlog::level::debug : spdlog::level::warn);
  sinks.push_back(console);
  std::error_code ec;
  if (!filePath.empty() && std::filesystem::is_symlink(filePath, ec)) {
    // The log is truncated on open: a link in its place would truncate whatever it points to.
    console->log(spdlog::details::log_msg("rungway", spdlog::level::warn,
                                          "not writing the log through a link: " + filePath));
  } else if (!filePath.empty()) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true));
    } catch (const spdlog::spdlog_ex& e) {
      console->log(spdlog::details::log_msg("rungway", spdlog::level::warn,
                                            std::string("cannot open log file: ") + e.what()));
    }
  }
  auto logger = std::make_shared<spdlog::logger>("rungway", sinks.begin(), sinks.end());
  // The logger lets debug through and the console sink filters again: without verbose, an info
  // line reaches the file but not stderr.
  logger->set_level(spdlog::level::debug);
  logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
  spdlog::set_default_logger(logger);
}

}  // namespace rw::log
