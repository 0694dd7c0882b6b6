// libFuzzer entry point for the PNG and WAV readers.
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return rw::fuzz::FuzzMedia(data, size);
}
