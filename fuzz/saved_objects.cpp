// saved_objects.cpp - arbitrary bytes loaded back as a saved-objects file,
// then the world written out again.
#include "harness.h"

namespace {
const char* const driver =
    "(class thing () () ())\n"
    "(object room nil nil nil nil)\n"
    "(loadobjects (findobject 'room) \"objects.vl\")\n"
    "(saveobjects (findobject 'room) \"again.vl\")\n"
    "(dumpstate \"dump.vl\")\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setup_once();
  fuzzing::write_file("objects.vl", data, size);
  fuzzing::run_system({"vosas"}, reinterpret_cast<const std::uint8_t*>(driver), std::char_traits<char>::length(driver));
  return 0;
}
