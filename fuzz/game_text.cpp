// game_text.cpp - arbitrary bytes as a game file, then the same bytes typed
// at the interactive prompt.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setup_once();
  fuzzing::write_file("game.vl", data, size);
  fuzzing::run_system({"vosas", "-gc", "0", "game.vl"}, data, 0);
  fuzzing::run_system({"vosas"}, data, size);
  return 0;
}
