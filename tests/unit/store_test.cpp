// Unit tests of the runtime store: node counts, allocation order after a
// collection, the identifier table, the built-in table, running out of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "store/store.h"

using namespace vosas;

namespace {
class Store : public ::testing::Test {
 protected:
  void SetUp() override { initialize_memory(); }
};
}  // namespace

TEST_F(Store, StartUpCountsAndSecondBlock) {
  EXPECT_EQ(totalnodes, 64);
  EXPECT_EQ(nodetally, 53);
  for (int i = 0; i < 53; ++i) EXPECT_TRUE(in_use(&firstblock->nodes[i])) << i;
  EXPECT_FALSE(in_use(&firstblock->nodes[53]));
  Node* last = nullptr;
  for (int i = 0; i < 12; ++i) last = new_node();
  ASSERT_NE(firstblock->next, nullptr);
  EXPECT_EQ(last, &firstblock->next->nodes[0]);
  EXPECT_EQ(count_total_nodes(), 128);
}

TEST_F(Store, CollectionHandsOutLowestFreeSlotFirst) {
  for (int i = 0; i < 100; ++i) new_number(i);  // garbage, spilling into a second block
  collect_garbage(0);
  EXPECT_EQ(totalused, 53);
  EXPECT_EQ(nodetally, 0);
  EXPECT_EQ(new_node(), &firstblock->nodes[53]);
}

TEST_F(Store, MarksSurviveTheWrapOfMarkValues) {
  Node* kept = new_list(new_number(7), nil);
  assign_global(find_idstring("kept"), kept);
  for (int i = 0; i < 600; ++i) {
    new_number(i);  // garbage between collections
    note_rewrite();  // each collection a full one, with a new mark value
    collect_garbage(0);
    ASSERT_EQ(totalused, 53 + 3 + 2) << i;
  }
  EXPECT_TRUE(in_use(kept));
  EXPECT_EQ(new_node(), &firstblock->nodes[58]);
}

TEST_F(Store, CollectionKeepsWhatRootsReachAndSurvivesCycles) {
  Node* a = new_list(new_number(1), nil);
  Node* b = new_list(new_number(2), a);
  a->next = b;  // a cycle of list cells
  assign_global(find_idstring("cyclic"), a);
  collect_garbage(0);
  EXPECT_EQ(totalused, 53 + 3 + 4);  // the binding's three nodes, two cells, two numbers
  EXPECT_TRUE(in_use(a));
  EXPECT_TRUE(in_use(b->value.list));
}

// A collection after the store only grew marks only the fresh nodes; one
// after a rewrite marks everything again.  Both find exactly the nodes that
// the roots reach.
TEST_F(Store, CollectionAfterGrowthOnlyAndAfterRewrite) {
  Node* kept = new_list(new_number(1), nil);
  assign_global(find_idstring("kept"), kept);
  collect_garbage(0);
  EXPECT_EQ(totalused, 53 + 5);  // the binding's three nodes, a cell and a number
  Node* more = new_list(new_number(2), nil);
  assign_global(find_idstring("more"), more);
  for (int i = 0; i < 80; ++i) new_number(i);  // garbage, spilling into a second block
  collect_garbage(0);
  EXPECT_EQ(totalused, 53 + 10);
  EXPECT_TRUE(in_use(kept));
  EXPECT_TRUE(in_use(more->value.list));
  EXPECT_EQ(new_node(), &firstblock->nodes[63]);  // the lowest free slot
  EXPECT_EQ(new_node(), &firstblock->next->nodes[0]);

  Node* binding = find_binding(find_idstring("kept"));
  note_rewrite();
  binding->next = nil;
  collect_garbage(0);
  EXPECT_EQ(totalused, 53 + 8);
  EXPECT_FALSE(in_use(kept));
  EXPECT_EQ(new_node(), kept < kept->value.list ? kept : kept->value.list);
}

// Holes left in many blocks, some of them full: after every collection,
// full or of fresh nodes only, the store hands out its free slots in chain
// order, block by block, and its count is the number of nodes in use.
TEST_F(Store, FreeSlotsHandedOutInChainOrderAcrossBlocks) {
  auto free_in_chain_order = [] {
    std::vector<Node*> found;
    for (block* b = firstblock; b != nullptr; b = b->next)
      for (Node& n : b->nodes)
        if (!in_use(&n)) found.push_back(&n);
    return found;
  };
  auto in_use_count = [] {
    std::int32_t count = 0;
    for (block* b = firstblock; b != nullptr; b = b->next)
      for (Node& n : b->nodes) count += in_use(&n) ? 1 : 0;
    return count;
  };
  Node* kept = nil;
  for (int i = 0; i < 1500; ++i) {
    kept = new_list(new_number(i), kept);
    if (i % 9 == 0) new_number(i);  // garbage between kept nodes
  }
  assign_global(find_idstring("kept"), kept);
  collect_garbage(0);
  ASSERT_EQ(totalused, in_use_count());
  for (int round = 0; round < 4; ++round) {
    std::vector<Node*> expected = free_in_chain_order();
    std::size_t take = std::min<std::size_t>(expected.size(), 90 + 40 * static_cast<std::size_t>(round));
    std::vector<Node*> handed;
    for (std::size_t k = 0; k < take; ++k) {
      handed.push_back(new_number(static_cast<std::int32_t>(k)));
      ASSERT_EQ(handed.back(), expected[k]) << "round " << round << ", node " << k;
    }
    Node* more = nil;
    for (std::size_t k = 0; k < handed.size(); k += 3) more = new_list(handed[k], more);
    // A new binding, not a rewrite: the collection marks fresh nodes only
    // when the round is even.
    assign_global(find_idstring("more" + std::to_string(round)), more);
    if (round % 2 == 1) note_rewrite();
    collect_garbage(0);
    ASSERT_EQ(totalused, in_use_count()) << "round " << round;
  }
}

// A node handed out again must not carry the stamp of its earlier life,
// and the wrap of the epoch clears every stamp instead of letting an old
// one match again.
TEST_F(Store, ArityStampsClearedOnReuseAndOnEpochWrap) {
  Node* form = new_list(nil, nil);
  form->flags = FORM_LINK;
  form->tag = arity_epoch;
  collect_garbage(0);  // form was garbage
  Node* again = new_node();
  EXPECT_EQ(again, form);
  EXPECT_EQ(again->flags, 0);
  EXPECT_EQ(again->tag, 0u);

  Node* kept = new_list(nil, nil);
  arity_epoch = ARITY_EPOCH_LIMIT - 1;
  kept->tag = arity_epoch;
  kept->flags = FORM_LINK;
  relink(kept, nil);
  EXPECT_EQ(arity_epoch, 1u);
  EXPECT_EQ(kept->tag, 0u);
}

namespace {
int count_blocks() {
  int n = 0;
  for (block* b = firstblock; b != nullptr; b = b->next) ++n;
  return n;
}
}  // namespace

// A reclaim keeps what a local variable or a hold points at, hands the rest
// out again before the store grows, and changes none of the counts.
TEST_F(Store, ReclaimKeepsWhatTheStackAndHoldsReach) {
  struct StackTop {
    StackTop() { stack_top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }
    ~StackTop() { stack_top = 0; }
  } scan_from_here;
  Node* volatile on_stack = new_list(new_number(7), nil);
  std::vector<Node*> held{new_list(new_number(8), nil)};
  HoldNodes hold(mark_node_vector, &held);
  for (int i = 0; i < 1000; ++i) new_number(i);
  const std::int32_t tally = nodetally;
  const std::int32_t total = count_total_nodes();
  const int blocks = count_blocks();
  reclaim_garbage();
  EXPECT_EQ(nodetally, tally);
  EXPECT_EQ(count_total_nodes(), total);
  for (int i = 0; i < 900; ++i) new_number(-1);
  EXPECT_EQ(count_blocks(), blocks);
  EXPECT_EQ(on_stack->value.list->value.number, 7);
  EXPECT_EQ(held[0]->value.list->value.number, 8);
  EXPECT_EQ(count_total_nodes(), 31 * 64);  // 53 + 4 + 1000 + 900 nodes, 64 at a time
}

TEST_F(Store, IdentifierTable) {
  idnode* lamp = find_idstring("lamp");
  EXPECT_EQ(find_idstring("lamp"), lamp);
  EXPECT_NE(find_idstring("Lamp"), lamp);
  EXPECT_STREQ(idtree->text, "megaverse***");
  // New texts hang where the search ends: "a" sorts below the root's left
  // subtree, so the root keeps its place.
  find_idstring("a");
  EXPECT_STREQ(idtree->text, "megaverse***");
}

// The tree must have the shape that entering each text by walking down from
// the root gives, whatever the order: sorted, reversed, shuffled, with texts
// that are prefixes of others, long texts that share their first bytes, and
// texts entered twice.
TEST_F(Store, IdentifierTreeShapeFollowsTheOrderOfEntry) {
  struct Ref {
    std::string text;
    int left = -1, right = -1;
  };
  auto same_shape = [](const std::vector<Ref>& ref, int r, const idnode* e, auto& self) -> bool {
    if (r < 0 || e == nullptr) return r < 0 && e == nullptr;
    return ref[r].text == e->text && self(ref, ref[r].left, e->left, self) && self(ref, ref[r].right, e->right, self);
  };
  std::vector<std::vector<std::string>> orders;
  std::vector<std::string> sorted;
  for (int i = 0; i < 300; ++i) sorted.push_back("o" + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i));
  orders.push_back(sorted);
  orders.emplace_back(sorted.rbegin(), sorted.rend());
  std::uint32_t seed = 12345;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> mixed;
    for (int i = 0; i < 200; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::string t(1 + (seed >> 16) % 4, 'a');
      for (char& c : t) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>("ab\xe9~ "[(seed >> 16) % 5]);
      }
      mixed.push_back(t);
    }
    orders.push_back(mixed);
  }
  // Texts that agree in their first 7, 8 or 9 bytes, where comparing their
  // leading bytes as one number no longer decides.
  const char* prefixes[] = {"", "abcdefg", "abcdefgh", "abcdefghi", "abcdefg\xe9"};
  for (int round = 0; round < 10; ++round) {
    std::vector<std::string> mixed;
    for (int i = 0; i < 200; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::string t = prefixes[(seed >> 16) % 5];
      seed = seed * 1103515245u + 12345u;
      for (std::uint32_t n = (seed >> 16) % 4; n > 0; --n) {
        seed = seed * 1103515245u + 12345u;
        t += "ah\xe9~"[(seed >> 16) % 4];
      }
      if (t.empty()) t = "h";
      mixed.push_back(t);
    }
    orders.push_back(mixed);
  }
  for (const auto& order : orders) {
    initialize_memory();
    // The reference is walked from the start-up table's own texts, in the
    // order the start-up environment entered them, then the test's texts.
    std::vector<Ref> ref;
    std::vector<std::string> entered;
    std::vector<const idnode*> stack{idtree};
    std::vector<std::pair<std::uint32_t, std::string>> startup;
    while (!stack.empty()) {
      const idnode* e = stack.back();
      stack.pop_back();
      if (e == nullptr) continue;
      startup.emplace_back(e->serial, e->text);
      stack.push_back(e->left);
      stack.push_back(e->right);
    }
    std::sort(startup.begin(), startup.end());
    for (auto& s : startup) entered.push_back(s.second);
    entered.insert(entered.end(), order.begin(), order.end());
    for (const std::string& t : entered) {
      if (ref.empty()) {
        ref.push_back({t});
        continue;
      }
      int at = 0;
      for (;;) {
        int c = std::strcmp(t.c_str(), ref[at].text.c_str());
        if (c == 0) break;
        int& link = c < 0 ? ref[at].left : ref[at].right;
        if (link < 0) {
          link = static_cast<int>(ref.size());
          ref.push_back({t});
          break;
        }
        at = link;
      }
    }
    for (const std::string& t : order) find_idstring(t.c_str());
    EXPECT_TRUE(same_shape(ref, 0, idtree, same_shape));
  }
}

TEST(Builtins, TableIsSortedAndComplete) {
  for (int i = 1; i < FUNCLIST_SIZE; ++i) EXPECT_LT(std::strcmp(funclist[i - 1].name, funclist[i].name), 0) << i;
  EXPECT_EQ(find_function_num("!="), 0);
  EXPECT_EQ(find_function_num("vosalisp"), FUNCLIST_SIZE - 1);
  EXPECT_EQ(find_function_num("bogus"), -1);
  EXPECT_EQ(find_function_num("lis"), -1);
  EXPECT_STREQ(funclist[FN_QUOTE].name, "quote");
  EXPECT_STREQ(funclist[FN_FINDOBJECT].name, "findobject");
}

TEST(TextHelpers, Table) {
  struct { const char* text; int integer; std::int32_t value; } cases[] = {
      {"-12", 1, -12}, {"007", 1, 7}, {"-", 0, 0}, {"+5", 0, 0}, {"12a", 0, 12},
      {"", 0, 0},      {"  -42abc", 0, -42}, {"2147483648", 1, -2147483647 - 1}, {"abc", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_integer(c.text), c.integer) << c.text;
    EXPECT_EQ(str2int(c.text), c.value) << c.text;
  }
  EXPECT_EQ(same_string("LAMP", "lamp"), 1);
  EXPECT_EQ(same_string("lamp", "lamps"), 0);
  EXPECT_EQ(same_string("", ""), 1);
}

// Running out of memory ends the program with the message of the pool that
// ran dry and exit status 1, whether the record itself or the pool's own
// bookkeeping could not be allocated.  Each case runs in a child process
// whose address space is capped a little above what it already uses.  The
// address sanitizer reserves far more address space than any cap allows.
#if defined(__SANITIZE_ADDRESS__)
#define VOSAS_NO_MEMORY_CAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOSAS_NO_MEMORY_CAP 1
#endif
#endif

namespace {
// Runs the program on `input` in a child with `headroom_kib` more address
// space than it has; gives its exit status and what it wrote.
[[maybe_unused]] int run_with_memory_cap(const char* input, long headroom_kib, std::string& output) {
  char in_name[] = "/tmp/vosas-oom-inXXXXXX";
  char out_name[] = "/tmp/vosas-oom-outXXXXXX";
  int in_fd = mkstemp(in_name);
  int out_fd = mkstemp(out_name);
  if (in_fd < 0 || out_fd < 0) return -1;
  if (write(in_fd, input, std::strlen(input)) < 0) return -1;
  close(in_fd);
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                                  static_cast<rlim_t>(headroom_kib) * 1024;
    if (!std::freopen(in_name, "r", stdin) || dup2(out_fd, 1) < 0) _exit(99);
    setrlimit(RLIMIT_AS, &cap);
    char program[] = "vosas";
    char* argv[] = {program, nullptr};
    int status = vosas_main(1, argv);
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  output.clear();
  if (std::FILE* written = std::fopen(out_name, "r")) {
    for (int c; (c = std::fgetc(written)) != EOF;) output.push_back(static_cast<char>(c));
    std::fclose(written);
  }
  close(out_fd);
  unlink(in_name);
  unlink(out_name);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

TEST(Memory, RunningOutEndsWithThePoolsMessage) {
#ifdef VOSAS_NO_MEMORY_CAP
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
#else
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"(function d () 1)\n(loop (spawn nil d))\n", "Error: new_daemon(): failure to allocate enough memory\n"},
      {"(loop (object o nil nil nil nil))\n", "Error: new_object(): memory allocation failure\n"},
      {"(loop (action a nil nil nil))\n", "Error: new_action(): failure to allocate enough memory\n"},
  };
  for (const Case& c : cases) {
    for (long headroom : {20000L, 45000L, 70000L}) {
      std::string output;
      EXPECT_EQ(run_with_memory_cap(c.input, headroom, output), 1) << c.input << headroom;
      std::size_t at = output.rfind("Error: ");
      ASSERT_NE(at, std::string::npos) << c.input << headroom;
      EXPECT_EQ(output.substr(at), c.message) << c.input << headroom;
    }
  }
#endif
}
