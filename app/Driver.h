// Runs the game: sets up services, loads the first scene and drives the frame loop.
#pragma once

#include "app/Options.h"

namespace rw::app {

// Returns the process exit code: 0 for a normal end, 2 for bad content or a bad input script.
int Run(const Options& options);

}  // namespace rw::app
