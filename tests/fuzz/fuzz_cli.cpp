// libFuzzer entry point for the command line.
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return rw::fuzz::FuzzCli(data, size);
}
