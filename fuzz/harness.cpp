// harness.cpp - runs the whole system once per fuzz input, bounded, and
// resets it afterwards.
#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "interpreter/interpreter.h"

namespace fuzzing {

namespace {
// Evaluations allowed per run: enough for real work, small enough that an
// endless loop in the input ends in a fraction of a second.
constexpr std::uint64_t WORK_PER_RUN = 50000;
// The fuzzer runs on the main thread's ordinary stack.
constexpr std::uintptr_t STACK_BUDGET = std::uintptr_t{2} << 20;
}  // namespace

void setup_once() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/vosas-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr || chdir(dir) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  vosas::recursion_limit = 20000;
}

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void write_file(const char* name, const std::string& text) {
  write_file(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void run_system(const std::vector<const char*>& args, const std::uint8_t* input, std::size_t size) {
  write_file(".stdin", input, size);
  std::FILE* saved_stdin = stdin;
  stdin = std::fopen(".stdin", "rb");
  if (stdin == nullptr) std::abort();
  char here;
  vosas::stack_floor = reinterpret_cast<std::uintptr_t>(&here) - STACK_BUDGET;
  vosas::stack_top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  vosas::work_budget = WORK_PER_RUN;
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  try {
    vosas::vosas_main(static_cast<int>(args.size()), argv.data());
  } catch (const vosas::WorkLimit&) {
  }
  vosas::work_budget = 0;
  vosas::stack_top = 0;
  std::fflush(stdout);
  std::fclose(stdin);
  stdin = saved_stdin;
  vosas::reset_system();
  // Files the input asked the system to write stay in the scratch directory;
  // remove them so that one input cannot feed the next.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name != "game.vl" && name != "objects.vl") std::filesystem::remove_all(entry.path());
  }
}

}  // namespace fuzzing
