// Unit tests of writing saves: a write that fails part-way reports the
// failure and leaves the previous file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "interpreter/interpreter.h"
#include "objects/objects.h"
#include "store/store.h"

using namespace vosas;

namespace {
std::string read_file(const std::string& name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether a temporary file of a save is left in the working directory.
bool has_temporary_file() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().find(".vosas-") != std::string::npos) return true;
  return false;
}

// Runs `write` with files limited to `bytes`, so that writing past them fails.
bool with_file_size_limit(rlim_t bytes, bool (*write)()) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
  bool ok = write();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
  return ok;
}

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = std::filesystem::temp_directory_path() / "vosas-files-test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    initialize_memory();
    // A world whose written form is far longer than the limit below.
    for (int i = 0; i < 200; ++i) assign_global(find_idstring("variable" + std::to_string(i)), new_number(i));
    std::ofstream("save.vl") << "previous save";
  }
  void TearDown() override {
    std::fflush(stdout);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }
  std::filesystem::path directory;
  std::filesystem::path previous;
};
}  // namespace

TEST_F(Saving, FailedWriteKeepsThePreviousFile) {
  EXPECT_FALSE(with_file_size_limit(512, [] { return dump_state("save.vl"); }));
  EXPECT_EQ(read_file("save.vl"), "previous save");
  EXPECT_FALSE(has_temporary_file());
  EXPECT_FALSE(with_file_size_limit(16, [] { return save_objects(objectroot, "save.vl"); }));
  EXPECT_EQ(read_file("save.vl"), "previous save");
}

TEST_F(Saving, SuccessfulWriteReplacesTheFile) {
  EXPECT_TRUE(dump_state("save.vl"));
  std::string written = read_file("save.vl");
  EXPECT_EQ(written.rfind("(set variable199 (quote 199))", 0), 0u);
  EXPECT_FALSE(has_temporary_file());
}

// A save through a symbolic link replaces the file the link names and keeps
// the link; where no temporary file can be made beside the target, the
// target is written in place rather than the save refused; files that bear
// names like the temporary file's are never touched.
TEST_F(Saving, LinksAreKeptAndABlockedTemporaryFallsBackToWritingInPlace) {
  std::filesystem::create_directory("saves");
  std::ofstream("saves/real.vl") << "previous save";
  std::filesystem::create_symlink("saves/real.vl", "link.vl");
  EXPECT_TRUE(dump_state("link.vl"));
  EXPECT_TRUE(std::filesystem::is_symlink("link.vl"));
  EXPECT_EQ(read_file("saves/real.vl").rfind("(set variable199 (quote 199))", 0), 0u);

  // A name too long to take the temporary file's suffix.
  std::string longest(250, 's');
  std::ofstream(longest) << "previous save";
  EXPECT_TRUE(dump_state(longest.c_str()));
  EXPECT_EQ(read_file(longest).rfind("(set variable199 (quote 199))", 0), 0u);

  // A file that happens to bear a temporary file's name is left alone.
  std::ofstream("save.vl.vosas-new") << "somebody's file";
  std::ofstream("save.vl.vosas-XXXXXX") << "somebody else's file";
  EXPECT_TRUE(dump_state("save.vl"));
  EXPECT_EQ(read_file("save.vl.vosas-new"), "somebody's file");
  EXPECT_EQ(read_file("save.vl.vosas-XXXXXX"), "somebody else's file");
}

// A replaced file keeps what its users know it by: its mode, and the other
// names of a hard-linked file; a pipe is written to, not replaced.
TEST_F(Saving, ReplacingKeepsModeHardLinksAndPipes) {
  std::filesystem::permissions("save.vl", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(dump_state("save.vl"));
  EXPECT_EQ(std::filesystem::status("save.vl").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::filesystem::create_hard_link("save.vl", "other-name.vl");
  EXPECT_TRUE(save_objects(objectroot, "save.vl"));
  EXPECT_EQ(read_file("other-name.vl"), read_file("save.vl"));
  EXPECT_EQ(read_file("other-name.vl").rfind("(object megaverse***", 0), 0u);

  ASSERT_EQ(mkfifo("pipe.vl", 0600), 0);
  std::string received;
  std::thread reader([&received] { received = read_file("pipe.vl"); });
  EXPECT_TRUE(dump_state("pipe.vl"));
  reader.join();
  EXPECT_EQ(received.rfind("(set variable199 (quote 199))", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_fifo("pipe.vl"));
}

// A file written in place (here, one with a second name) is only touched
// once the text is complete: a save abandoned part-way leaves it as it was,
// and one that would have created the file leaves none.
TEST_F(Saving, AbandonedSaveInPlaceLeavesTheFile) {
  std::filesystem::create_hard_link("save.vl", "other-name.vl");
  Node* deep = nil;
  for (int i = 0; i < 100; ++i) deep = new_list(deep, nil);
  assign_global(find_idstring("deep"), deep);
  int saved_limit = recursion_limit;
  recursion_limit = recursion_depth + 20;
  EXPECT_THROW(dump_state("save.vl"), RecursionLimit);
  EXPECT_THROW(dump_state("new.vl"), RecursionLimit);
  recursion_limit = saved_limit;
  recursion_depth = 0;
  EXPECT_EQ(read_file("other-name.vl"), "previous save");
  EXPECT_FALSE(std::filesystem::exists("new.vl"));
}

// Every nested load keeps its file open, so a file that loads itself runs
// out of descriptors long before the depth limit; that is still a recursion
// too deep, not a file that cannot be opened (which would end the program).
TEST_F(Saving, RunawayNestedLoadsAreTooDeep) {
  std::ofstream("self.vl") << "(load \"self.vl\")\n";
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit few = saved;
  few.rlim_cur = 64;
  setrlimit(RLIMIT_NOFILE, &few);
  std::fflush(stdout);
  std::FILE* real_stdout = stdout;
  char* buffer = nullptr;
  std::size_t size = 0;
  stdout = open_memstream(&buffer, &size);
  vosa_lisp("self.vl", 0);
  std::fclose(stdout);
  stdout = real_stdout;
  setrlimit(RLIMIT_NOFILE, &saved);
  std::string text(buffer, size);
  free(buffer);
  EXPECT_NE(text.find("Error: recursion too deep, evaluation abandoned"), std::string::npos);
  EXPECT_EQ(text.find("unable to open"), std::string::npos);
}
