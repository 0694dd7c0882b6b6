// The engine log, on spdlog: one logger, to stderr and optionally to a file in the data folder.
#pragma once

#include <string>

#include <spdlog/spdlog.h>

namespace rw::log {

// Sets up the default logger. An empty file path logs to stderr only.
void Init(const std::string& filePath = {}, bool verbose = false);

using spdlog::debug;
using spdlog::error;
using spdlog::info;
using spdlog::warn;

}  // namespace rw::log
