// fatal.cpp - the one fatal path and the one recursion guard.
#include "store/store.h"

namespace vosas {

int recursion_depth = 0;
int recursion_limit = DEFAULT_RECURSION_LIMIT;
std::uintptr_t stack_floor = 0;

void end_program(int status) {
  std::fflush(stdout);
  throw Exit{status};
}

void fatal(const char* message) {
  out(message);
  end_program(1);
}

void recursion_overflow() { throw RecursionLimit{}; }

std::uint64_t work_budget = 0;

void work_exhausted() { throw WorkLimit{}; }


}  // namespace vosas
