// libFuzzer entry point for the save reader.
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return rw::fuzz::FuzzSave(data, size);
}
