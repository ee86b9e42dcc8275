// main.cpp - starts the interpreter on a thread with a large stack of its
// own, so that the depth author code may reach does not depend on the stack
// size the shell gives the main thread.
#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

#include "interpreter/interpreter.h"

namespace {
struct Run {
  int argc;
  char** argv;
  int status;
};

void* run_interpreter(void* arg) {
  char here;
  vosas::stack_floor =
      reinterpret_cast<std::uintptr_t>(&here) - vosas::RECURSION_STACK_BYTES;
  vosas::stack_top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  Run* run = static_cast<Run*>(arg);
  run->status = vosas::vosas_main(run->argc, run->argv);
  return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  Run run{argc, argv, 0};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, vosas::INTERPRETER_STACK_BYTES) == 0 &&
      pthread_create(&thread, &attr, run_interpreter, &run) == 0) {
    pthread_join(thread, nullptr);
    return run.status;
  }
  // No thread to be had: run here, guarding the stack the main thread has.
  char here;
  rlimit limit{};
  std::size_t size = 8u << 20;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) size = limit.rlim_cur;
  std::uintptr_t top = reinterpret_cast<std::uintptr_t>(&here);
  vosas::stack_top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  vosas::stack_floor = size > 2 * vosas::STACK_SAFETY_MARGIN ? top - (size - vosas::STACK_SAFETY_MARGIN) : top - size / 2;
  return vosas::vosas_main(argc, argv);
}
