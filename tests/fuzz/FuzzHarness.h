// The fuzzed readers: each takes arbitrary bytes and must end in a clean error, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rw::fuzz {

// Scene, template and data-asset loading from JSON text.
int FuzzContent(const uint8_t* data, size_t size);
// The save store reading its file.
int FuzzSave(const uint8_t* data, size_t size);
// The input-script reader.
int FuzzInput(const uint8_t* data, size_t size);
// The command line: the bytes are the arguments, one per line.
int FuzzCli(const uint8_t* data, size_t size);
// The PNG and WAV readers, on the same bytes written to a file.
int FuzzMedia(const uint8_t* data, size_t size);

}  // namespace rw::fuzz
