// collector.cpp - mark-and-sweep without a sweep: clear every mark, mark what
// the roots reach, rewind the allocator.  Runs only at safe points, between
// top-level forms and between daemon cycles.  When nothing that the last
// collection found in use has changed since, only the nodes handed out since
// are marked: the same nodes end up in use, at a cost that follows what was
// added, not the size of the world (loading a game file is such a run).
#include <vector>

#include "store/store.h"

namespace vosas {

namespace {
// Pending structures to mark.  Kept as an explicit stack so that lists nested
// as deep as author code likes cannot exhaust the machine stack; the vector
// keeps its capacity from one collection to the next.
std::vector<Node*> mark_stack;

// Marks everything reachable from the pending structures.  The mark value is
// kept in a local: stores through node pointers could otherwise alias it and
// force a reload at every node.  Each block counts its marked nodes; the
// total is summed from the blocks afterwards.
void mark_pending() {
  const std::uint8_t live = live_mark;
  while (!mark_stack.empty()) {
    Node* n = mark_stack.back();
    mark_stack.pop_back();
    // A list cell already marked has had its structure walked (or is on the
    // stack to be walked): stopping there ends cycles and gives the same
    // marks and counts as walking it again.
    while (n != nil && n->mark != live) {
      n->mark = live;
      ++block_of(n)->used;
      if (n->type != LIST_NODE) break;
      Node* element = n->value.list;
      if (element != nil && element->mark != live) {
        if (element->type == LIST_NODE) {
          mark_stack.push_back(element);
        } else {
          element->mark = live;
          ++block_of(element)->used;
        }
      }
      n = n->next;
    }
  }
}

void push_pending(Node* n) {
  if (n != nil) mark_stack.push_back(n);
}

// Sums the blocks' counts into totalused, and sets the scan cursor of every
// block that the collection found full to its end, where the allocator's
// scan from slot 0 would arrive: full blocks are then passed over at once
// instead of slot by slot.
void count_used_slots() {
  std::uint32_t used = 0;
  for (block* b = firstblock; b != nullptr; b = b->next) {
    used += static_cast<std::uint32_t>(b->used);
    if (b->used == NODES_PER_BLOCK) b->nextfree = NODES_PER_BLOCK;
  }
  totalused = static_cast<std::int32_t>(used);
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
    b->nextfree = 0;
    b->used = 0;
    if (live_mark == 1)
      for (Node& n : b->nodes) n.mark = 0;
  }
  mark_roots();
}

// Nothing in use at the last collection changed: only the fresh nodes that
// the roots reach are marked, and each block's count grows by those.
void mark_fresh() {
  for (block* b = firstblock; b != nullptr; b = b->next) b->nextfree = 0;
  mark_roots();
}

#ifdef VOSAS_CHECK_COLLECTOR
// Builds made for testing follow every collection that marked only fresh
// nodes with a full one, and stop if the two found different nodes in use.
void check_against_full_collection() {
  std::vector<std::uint64_t> found;
  for (block* b = firstblock; b != nullptr; b = b->next) {
    std::uint64_t bits = 0;
    for (int i = 0; i < NODES_PER_BLOCK; ++i)
      if (b->nodes[i].mark == live_mark) bits |= std::uint64_t{1} << i;
    found.push_back(bits);
  }
  std::int32_t counted = totalused;
  mark_all();
  count_used_slots();
  std::size_t k = 0;
  for (block* b = firstblock; b != nullptr; b = b->next, ++k) {
    std::uint64_t bits = 0;
    for (int i = 0; i < NODES_PER_BLOCK; ++i)
      if (b->nodes[i].mark == live_mark) bits |= std::uint64_t{1} << i;
    if (bits != found[k]) fatal("Error: collector check: a collection of fresh nodes marked other nodes\n");
  }
  if (counted != totalused) fatal("Error: collector check: a collection of fresh nodes counted other nodes\n");
}
#endif
}  // namespace

void collect_garbage(int verbose) {
  nodetally = 0;
  if (verbose) out("Collecting Garbage\n");
  bool only_fresh = !nodes_rewritten && locals == locals_at_last_collection;
  if (only_fresh) mark_fresh();
  else mark_all();
  count_used_slots();
#ifdef VOSAS_CHECK_COLLECTOR
  if (only_fresh) check_against_full_collection();
#endif
  freeblock = firstblock;
  nodes_rewritten = false;
  locals_at_last_collection = locals;
  if (verbose) {
    std::fprintf(stdout, "Total nodes: %d, Used: %d, Free: %d, Usage: %f\n", totalnodes, totalused,
                 totalnodes - totalused,
                 totalnodes == 0 ? 0.0 : static_cast<double>(totalused) / totalnodes);
  }
}

}  // namespace vosas
