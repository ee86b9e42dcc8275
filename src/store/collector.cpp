// collector.cpp - mark-and-sweep without a sweep: clear every mark, mark what
// the roots reach, rewind the allocator.  Runs only at safe points, between
// top-level forms and between daemon cycles.  When nothing that the last
// collection found in use has changed since, only the nodes handed out since
// are marked: the same nodes end up in use, at a cost that follows what was
// added, not the size of the world (loading a game file is such a run).
#include <vector>

#include "store/store.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOSAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOSAS_ASAN 1
#endif
#endif

#ifdef VOSAS_ASAN
// The scan of the machine stack needs every local variable on the machine
// stack; AddressSanitizer's detection of use after return moves them to
// frames of its own.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
extern "C" void* __asan_get_current_fake_stack();
#define VOSAS_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define VOSAS_NO_ASAN
#endif

namespace vosas {

namespace {
// Pending structures to mark.  Kept as an explicit stack so that lists nested
// as deep as author code likes cannot exhaust the machine stack.  The vector
// is only the stack's storage, of the size it has grown to (kept from one
// collection to the next); pending_count says how much of it is in use.
std::vector<Node*> mark_stack;
std::size_t pending_count = 0;

// Makes room for at least one more pending structure.
[[gnu::noinline]] void grow_mark_stack() { mark_stack.resize(mark_stack.empty() ? 1024 : 2 * mark_stack.size()); }

#ifdef VOSAS_CHECK_COLLECTOR
constexpr std::uint8_t SPOILED_NODE = 0xEE;  // see spoil_free_nodes
bool reclaiming = false;
// A collection that reaches a spoiled node found one that a reclaim took
// although it was still in use.
void check_not_spoiled(const Node* n) {
  if (n->type == SPOILED_NODE && !reclaiming)
    fatal("Error: collector check: a reclaim gave back a node still in use\n");
}
#else
void check_not_spoiled(const Node*) {}
#endif

// Marks everything reachable from the pending structures.  The mark value is
// kept in a local: stores through node pointers could otherwise alias it and
// force a reload at every node.  Each block counts its marked nodes; the
// total is summed from the blocks afterwards.
void mark_pending() {
  const std::uint8_t live = live_mark;
  // The stack is worked in locals: a store of a mark, a byte, could alias
  // anything, and would make the compiler load the stack's fields again.
  std::size_t top = pending_count;
  Node** pending = mark_stack.data();
  std::size_t room = mark_stack.size();
  while (top != 0) {
    Node* n = pending[--top];
    // A list cell already marked has had its structure walked (or is on the
    // stack to be walked): stopping there ends cycles and gives the same
    // marks and counts as walking it again.
    while (n != nil && n->mark != live) {
      check_not_spoiled(n);
      n->mark = live;
      ++block_of(n)->used;
      if (n->type != LIST_NODE) break;
      Node* element = n->value.list;
      if (element != nil && element->mark != live) {
        if (element->type == LIST_NODE) {
          if (top == room) {
            grow_mark_stack();
            pending = mark_stack.data();
            room = mark_stack.size();
          }
          pending[top++] = element;
        } else {
          check_not_spoiled(element);
          element->mark = live;
          ++block_of(element)->used;
        }
      }
      n = n->next;
    }
  }
  pending_count = 0;
}

[[gnu::always_inline]] inline void push_pending(Node* n) {
  if (n == nil) return;
  if (pending_count == mark_stack.size()) grow_mark_stack();
  mark_stack[pending_count++] = n;
}

// What the last count found in use: the sum of every block's count.
std::uint32_t counted_used = 0;

// After a collection, where the allocator starts: the first block with a
// free slot, or the last block when every one is full.  Only the blocks it
// enters from here on can hold fresh nodes.
void start_scan() {
  entered_blocks.clear();
  if (blocks_in_order.empty()) {
    freeblock = nullptr;
    return;
  }
  block* b = first_open_block(0);
  freeblock = b != nullptr ? b : blocks_in_order.back();
  entered_blocks.push_back(freeblock);
}

// A block that the collection found full gets its scan cursor set to its
// end, where the allocator's scan from slot 0 would arrive, and is closed, so
// that the allocator passes over it; every other block is open.  Gives the
// block's count.
std::uint32_t settle_block(block* b) {
  bool full = b->used == NODES_PER_BLOCK;
  if (full) b->cursor = b->end();
  set_block_open(b, !full);
  return static_cast<std::uint32_t>(b->used);
}

// Sums the blocks' counts into totalused, settling each block.
void count_used_slots() {
  std::uint32_t used = 0;
  for (block* b = firstblock; b != nullptr; b = b->next) used += settle_block(b);
  counted_used = used;
  totalused = static_cast<std::int32_t>(used);
  start_scan();
}

// The same after a collection that marked only fresh nodes: those lie in the
// blocks the allocator entered, and no other block's count, cursor or
// openness can have changed.  `before` is what those blocks counted before
// the marking.
void count_fresh_slots(std::uint32_t before) {
  std::uint32_t after = 0;
  for (block* b : entered_blocks) after += settle_block(b);
  counted_used = counted_used - before + after;
  totalused = static_cast<std::int32_t>(counted_used);
  start_scan();
}
}  // namespace

void mark_list(Node* n) {
  push_pending(n);
  mark_pending();
}

// The lists of a whole subtree are gathered first and marked in one pass.
void mark_object(object* o) {
  std::vector<object*> chains{o};
  while (!chains.empty()) {
    object* r = chains.back();
    chains.pop_back();
    for (; r != nullptr; r = r->sibling) {
      push_pending(r->classes);
      push_pending(r->properties);
      push_pending(r->methods);
      if (r->child != nullptr) chains.push_back(r->child);
    }
  }
  mark_pending();
}

void mark_action(action* a) {
  for (; a != nullptr; a = a->next) {
    mark_list(a->patterns);
    mark_list(a->condition);
    mark_list(a->code);
  }
}

void mark_daemon(daemon* d) {
  for (; d != nullptr; d = d->next) mark_list(d->bindings);
}

bool nodes_rewritten = true;

namespace {
Node* locals_at_last_collection = nil;

// Marks what the roots reach.  A node that already carries the mark is not
// walked again: in a full collection that ends cycles and shared structure,
// in one that follows an unchanged collection it is everything the last one
// found, whose structure cannot have changed.
void mark_roots() {
  mark_list(global);
  mark_list(locals);
  mark_list(functions);
  mark_object(objectroot);
  mark_object(classlist);
  mark_action(actionlist);
  mark_daemon(daemonlist);
}

// A full collection: a new mark value makes every node free at once; when
// the values wrap around, old marks could equal the new one, so they are
// cleared.
void mark_all() {
  live_mark = static_cast<std::uint8_t>(live_mark >= FRESH_MARK - 1 ? 1 : live_mark + 1);
  for (block* b = firstblock; b != nullptr; b = b->next) {
    b->cursor = b->nodes;
    b->used = 0;
    if (live_mark == 1)
      for (Node& n : b->nodes) n.mark = 0;
  }
  mark_roots();
}

// Nothing in use at the last collection changed: only the fresh nodes that
// the roots reach are marked, and each block's count grows by those.  Of the
// objects and classes, only those made or given a new list since can reach
// fresh nodes; a destroyed one is not part of the world.
void mark_fresh() {
  mark_list(global);
  mark_list(locals);
  mark_list(functions);
  for (object* r : changed_records) {
    if (r->is_free) continue;
    push_pending(r->classes);
    push_pending(r->properties);
    push_pending(r->methods);
  }
  mark_pending();
  mark_action(actionlist);
  mark_daemon(daemonlist);
}

#ifdef VOSAS_CHECK_COLLECTOR
// Builds made for testing follow every collection that marked only fresh
// nodes with a full one, and stop if the two found different nodes in use,
// or left the allocator a different cursor, openness or starting block.
void check_against_full_collection() {
  struct Seen {
    std::uint64_t marks;
    const Node* cursor;
    bool open;
  };
  auto seen = [](block* b) {
    Seen s{0, b->cursor, first_open_block(b->position) == b};
    for (int i = 0; i < NODES_PER_BLOCK; ++i)
      if (b->nodes[i].mark == live_mark) s.marks |= std::uint64_t{1} << i;
    return s;
  };
  std::vector<Seen> found;
  for (block* b = firstblock; b != nullptr; b = b->next) found.push_back(seen(b));
  std::int32_t counted = totalused;
  block* start = freeblock;
  mark_all();
  count_used_slots();
  std::size_t k = 0;
  for (block* b = firstblock; b != nullptr; b = b->next, ++k) {
    Seen now = seen(b);
    if (now.marks != found[k].marks) fatal("Error: collector check: a collection of fresh nodes marked other nodes\n");
    if (now.cursor != found[k].cursor || now.open != found[k].open)
      fatal("Error: collector check: a collection of fresh nodes left a block's cursor or openness wrong\n");
  }
  if (counted != totalused) fatal("Error: collector check: a collection of fresh nodes counted other nodes\n");
  if (start != freeblock) fatal("Error: collector check: a collection of fresh nodes starts the allocator elsewhere\n");
}
#endif
}  // namespace

namespace {
// The store's size as reported: its size at the last collection, the free
// slots it had then, and how far nodetally was moved by request_collection.
std::int64_t reported_base = 0;
std::int64_t free_base = 0;
std::uint32_t tally_shift = 0;
// The nodes handed out since the last collection when the last collection
// or reclaim ran, and how many it found in use.
std::uint32_t handed_at_reclaim = 0;
std::uint32_t found_at_reclaim = 0;

std::uint32_t handed_since_collection() { return static_cast<std::uint32_t>(nodetally) - tally_shift; }
}  // namespace

void reset_store_counts() {
  reported_base = NODES_PER_BLOCK;
  free_base = NODES_PER_BLOCK;
  totalnodes = NODES_PER_BLOCK;
  tally_shift = 0;
  handed_at_reclaim = 0;
  found_at_reclaim = 0;
  held_nodes_top = nullptr;
}

// A store that never reclaimed would hold as many blocks as it could not
// avoid; a count beyond 32 bits would long have exhausted the memory of
// such a store, so the figure stops there.
std::int32_t count_total_nodes() {
  std::int64_t handed = handed_since_collection();
  std::int64_t total = reported_base;
  if (handed > free_base) total += (handed - free_base + NODES_PER_BLOCK - 1) / NODES_PER_BLOCK * NODES_PER_BLOCK;
  return total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
}

void request_collection() {
  tally_shift += static_cast<std::uint32_t>(gcsize) - static_cast<std::uint32_t>(nodetally);
  nodetally = gcsize;
}

std::uintptr_t stack_top = 0;
held_nodes* held_nodes_top = nullptr;

void mark_node_vector(const void* nodes) {
  for (Node* n : *static_cast<const std::vector<Node*>*>(nodes)) mark_list(n);
}

bool reclaim_due() {
  if (stack_top == 0) return false;
#ifdef VOSAS_ASAN
  if (__asan_get_current_fake_stack() != nullptr) return false;
#endif
  std::uint32_t since = handed_since_collection() - handed_at_reclaim;
  return since >= RECLAIM_MINIMUM && since >= found_at_reclaim;
}

namespace {
// Every word from the running frame up to stack_top that points into a
// block keeps its node, whatever the word really is: a node pointer in a
// local variable or a saved register, or a number that happens to look like
// one (which only keeps a node longer than needed).
VOSAS_NO_ASAN __attribute__((noinline)) void mark_stack_words() {
  char here;
  std::uintptr_t word_size = sizeof(std::uintptr_t);
  std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(&here) + word_size - 1) & ~(word_size - 1);
  for (std::uintptr_t p = from; p + word_size <= stack_top; p += word_size) {
    std::uintptr_t word;
    __builtin_memcpy(&word, reinterpret_cast<const void*>(p), sizeof word);
    Node* n = node_at(word);
    if (n != nil && n->mark != live_mark) {
      push_pending(n);
      mark_pending();  // one at a time, so that the pending stack stays small
    }
  }
}

// The callee-saved registers are stored in this frame, below which the scan
// starts, so a node pointer that lives only in a register is seen too.
__attribute__((noinline)) void mark_machine_stack() {
  __builtin_unwind_init();
  mark_stack_words();
}

#ifdef VOSAS_CHECK_COLLECTOR
// Builds made for testing spoil every free node after a reclaim, so that
// code still reading one it should not meets an impossible node.
void spoil_free_nodes() {
  for (block* b = firstblock; b != nullptr; b = b->next)
    for (Node& n : b->nodes)
      if (n.mark != live_mark) {
        n.type = SPOILED_NODE;
        n.value.raw = reinterpret_cast<void*>(std::uintptr_t{16});
        n.next = reinterpret_cast<Node*>(std::uintptr_t{16});
      }
}
#endif
}  // namespace

void reclaim_garbage() {
  std::int32_t reported_used = totalused;
#ifdef VOSAS_CHECK_COLLECTOR
  reclaiming = true;
#endif
  mark_all();
  mark_records();
  mark_id_bindings();
  for (Node* bind : {warningbind, debugbind, garbmesgbind, selfbind, truebind}) mark_list(bind);
  for (Node* bind : parserbindlist) mark_list(bind);
  for (held_nodes* h = held_nodes_top; h != nullptr; h = h->below) h->mark(h->owner);
  mark_machine_stack();
  count_used_slots();
#ifdef VOSAS_CHECK_COLLECTOR
  spoil_free_nodes();
  reclaiming = false;
#endif
  handed_at_reclaim = handed_since_collection();
  found_at_reclaim = static_cast<std::uint32_t>(totalused);
  totalused = reported_used;
  // The next collection cannot trust the marks of the last one.
  nodes_rewritten = true;
}

void collect_garbage(int verbose) {
  totalnodes = count_total_nodes();
  nodetally = 0;
  if (verbose) out("Collecting Garbage\n");
  bool only_fresh = !nodes_rewritten && locals == locals_at_last_collection;
  if (only_fresh) {
    // The entered blocks are scanned again from their first slot.
    std::uint32_t before = 0;
    for (block* b : entered_blocks) {
      b->cursor = b->nodes;
      before += static_cast<std::uint32_t>(b->used);
    }
    mark_fresh();
    count_fresh_slots(before);
  } else {
    mark_all();
    count_used_slots();
  }
#ifdef VOSAS_CHECK_COLLECTOR
  if (only_fresh) check_against_full_collection();
#endif
  drop_destroyed_lists();
  forget_record_changes();
  nodes_rewritten = false;
  locals_at_last_collection = locals;
  reported_base = totalnodes;
  free_base = totalnodes - totalused;
  tally_shift = 0;
  handed_at_reclaim = 0;
  found_at_reclaim = static_cast<std::uint32_t>(totalused);
  if (verbose) {
    std::fprintf(stdout, "Total nodes: %d, Used: %d, Free: %d, Usage: %f\n", totalnodes, totalused,
                 totalnodes - totalused,
                 totalnodes == 0 ? 0.0 : static_cast<double>(totalused) / totalnodes);
  }
}

}  // namespace vosas
